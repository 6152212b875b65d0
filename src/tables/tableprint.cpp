/*
 * Lays out and runs table printing. Two fixed rule sets size the columns and the pages, and
 * tablePageLayout derives positions from the page scale. drawTablePage draws one page's title,
 * header rows and data rows. printTable walks the table page by page, asks the user before each
 * page, hands the chosen pages to one PageRun and ends that run once.
 */
#include "tables/tableprint.h"

#include "app/messages.h"
#include "app/prompt.h"

#include <QPainter>
#include <algorithm>

namespace rq7 {

const TablePrintRules &transientPrintRules()
{
    static const TablePrintRules rules{12, 40, 4, 4, true};
    return rules;
}

const TablePrintRules &currentPrintRules()
{
    static const TablePrintRules rules{8, 45, 1, 1, false};
    return rules;
}

TablePageLayout tablePageLayout(const PageScale &s, const TablePrintRules &rules)
{
    TablePageLayout l;
    l.x0 = kPageMargin;
    l.y0 = 4 * s.f;
    l.cw = (s.width() - l.x0) / rules.columnDivisor;
    // The row height is a 52nd of the page height: a page 5200 units high gives rows 100 high.
    l.rh = s.height() / 52;
    return l;
}

QString pageLinesText(const TablePrintRules &rules, int start, int n, const QString &linesCaption)
{
    // Transient numbering counts data rows in tens from row 3: start 4 with n 40 asks about
    // 10,400. Current numbering is the row indexes: start 1 with n 45 gives 1,45.
    const qint64 a = rules.transient ? (qint64(start) - 3) * 10 : start;
    const qint64 b = rules.transient ? (qint64(start) + n - 4) * 10 : qint64(start) + n - 1;
    return linesCaption + ' ' + QString::number(a) + ',' + QString::number(b);
}

namespace {

void setPen(QPainter &p, Qt::PenStyle style)
{
    QPen pen(Qt::black);
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    // Dotted lines are drawn as a one-on, one-off dash pattern.
    if (style == Qt::DotLine)
        pen.setDashPattern({1, 1});
    p.setPen(pen);
}

QString cellText(const PrintedTable &t, int column, int row)
{
    return QString::fromLatin1(t.cells->cell(column, row));
}

bool framedHeader(const TablePrintRules &rules, int row, int column)
{
    // Row 0 is always framed. Transient tables also frame column 0 of every header row.
    return row == 0 || (rules.transient && column == 0);
}

} // namespace

void drawTablePage(QPainter &p, const PageScale &s, const TablePrintRules &rules, const PrintedTable &t, int start, int n)
{
    const TablePageLayout l = tablePageLayout(s, rules);
    const int h = s.h;
    int x = l.x0, y = l.y0;
    setPen(p, Qt::SolidLine);
    setPageFont(p, std::max(2 * h, 1));
    drawPageText(p, x, y, t.title);
    y += 2 * l.rh;
    setPageFont(p, std::max(7 * h / 4, 1));
    // Columns whose frame starts past the page's right edge are clipped
    // away whole: a wide table's page costs what fits on it.
    const int columns = l.cw > 0 ? std::min(t.colCount, (s.width() + 3 - l.x0 + l.cw - 1) / l.cw) : t.colCount;
    // Header rows are limited by both the rules and the table's own row count.
    for (int r = 0; r < rules.headerRows && r < t.rowCount; ++r) {
        x = l.x0;
        for (int j = 0; j < columns; ++j) {
            if (framedHeader(rules, r, j)) {
                setPen(p, Qt::DotLine);
                // Header frames are drawn twice, one pixel apart, which gives the header a doubled
                // dotted edge that data rows lack.
                DrawFrame(p, x - 3, y - 3, x + l.cw - 3, y + l.rh - 3);
                DrawFrame(p, x - 2, y - 2, x + l.cw - 2, y + l.rh - 2);
                setPen(p, Qt::SolidLine);
            }
            drawPageText(p, x, y, cellText(t, j, r));
            x += l.cw;
        }
        y += l.rh;
    }
    setPageFont(p, std::max(6 * h / 4, 1));
    for (int i = 0; i < n; ++i) {
        x = l.x0;
        for (int j = 0; j < columns; ++j) {
            setPen(p, Qt::DotLine);
            DrawFrame(p, x - 3, y - 3, x + l.cw - 3, y + l.rh - 3);
            setPen(p, Qt::SolidLine);
            drawPageText(p, x, y, cellText(t, j, start + i));
            x += l.cw;
        }
        y += l.rh;
    }
}

int printTable(const TablePrintRules &rules, const PrintedTable &t, const PageOutput &out, const PageScale &scale)
{
    PageRun run(out, scale);
    int start = rules.firstDataRow;
    for (;;) {
        // The last page takes the rows that remain. With current rules and 100 rows, pages start
        // at 1 (45 rows), 46 (45) and 91 (9).
        const int n = std::min(rules.rowsPerPage, t.rowCount - start);
        if (n <= 0)
            break;
        const Answer a = prompt().message(pageLinesText(rules, start, n, Msg("Msg18")), Msg("Msg17"), Icon::Warning,
                                          Buttons::YesNoCancel);
        // Any answer other than Yes or No ends the run, just as Cancel does.
        if (a == Answer::Cancel || (a != Answer::Yes && a != Answer::No))
            break;
        // No skips the page, but start still moves past its rows.
        if (a == Answer::Yes)
            run.addPage([&](QPainter &p) { drawTablePage(p, scale, rules, t, start, n); });
        start += n;
    }
    // The run is ended even when no page was chosen, and pages() counts only the pages added.
    run.end();
    return run.pages();
}

} // namespace rq7
