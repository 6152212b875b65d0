// The Excel workbook: a data sheet with the table's headers, numbers as
// numbers and date-times as dates, and a chart sheet with a scatter chart
// over it, through libxlsxwriter in its constant-memory mode (rows written
// in order, each flushed to a temporary file).
#include "tables/exportrows.h"
#include "tables/transienttable.h" // kChartPoints
#include "tables/workbookcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <xlsxwriter.h>

namespace rq7::exportrows {

namespace {

constexpr lxw_row_t kHeaderRow = 1; // row 0 holds the title
constexpr lxw_row_t kFirstRow = 2;
// Transients: the long form (time, pressure) the chart plots, right of the
// table with a column between, from column M on.
constexpr int kLongTimeLeast = 12;
constexpr int kLongGap = 1;

// What of the table fits on a sheet (LXW_ROW_MAX rows, LXW_COL_MAX
// columns); the rest is left out and said.
struct Layout {
    int lastRow = 0;    // the table's last row written
    int lastColumn = 0; // and its last column
    lxw_col_t longTime = kLongTimeLeast; // transients
    ExportCut rows, columns;
};

Layout layoutOf(const ExportSource &s)
{
    Layout l;
    // Table row r goes to sheet row r + 1 (the title above its header).
    const int lastRow = int(LXW_ROW_MAX) - 2;
    const int rows = std::max(0, s.rows - 1); // below the header row
    l.rows = ExportCut{std::min(rows, lastRow), rows};
    l.lastRow = int(l.rows.kept);
    if (s.kind == ExportKind::Current) {
        // Date and time become one column: table column c goes to c - 2.
        const int all = std::max(0, s.columns - kCurrentFirstValue) + 1;
        l.columns = ExportCut{std::min(all, int(LXW_COL_MAX)), all};
        l.lastColumn = int(l.columns.kept) + kCurrentFirstValue - 2;
    } else {
        const int lastColumn = int(LXW_COL_MAX) - 1 - 1 - kLongGap - 1; // the long form's two columns after
        l.columns = ExportCut{std::min(s.columns, lastColumn + 1), s.columns};
        l.lastColumn = int(l.columns.kept) - 1;
        l.longTime = lxw_col_t(std::max(kLongTimeLeast, l.lastColumn + 1 + kLongGap));
    }
    return l;
}

enum class Outcome { Done, Cancelled, Failed };

class Sheet {
public:
    Sheet(lxw_workbook *wb, lxw_worksheet *ws) : m_ws(ws)
    {
        header = workbook_add_format(wb);
        format_set_bold(header);
        dateTime = workbook_add_format(wb);
        format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
        date = workbook_add_format(wb);
        format_set_num_format(date, "yyyy-mm-dd");
        time = workbook_add_format(wb);
        format_set_num_format(time, "hh:mm:ss");
        seconds = workbook_add_format(wb);
        format_set_num_format(seconds, "0.000");
    }
    void text(lxw_row_t r, lxw_col_t c, const std::string &s, lxw_format *f = nullptr)
    {
        if (!s.empty()) {
            worksheet_write_string(m_ws, r, c, s.c_str(), f);
            m_rows = r + 1;
        }
    }
    void number(lxw_row_t r, lxw_col_t c, double v, lxw_format *f = nullptr)
    {
        worksheet_write_number(m_ws, r, c, v, f);
        m_rows = r + 1;
    }
    // The 1-based number of the last row holding a cell; 0 for none.
    unsigned lastRow() const { return unsigned(m_rows); }
    // A shown cell: its number when it is one, else its text.
    void shown(lxw_row_t r, lxw_col_t c, Text t)
    {
        if (const auto v = cellNumber(t)) {
            number(r, c, *v);
            return;
        }
        m_scratch.clear();
        appendUtf8(m_scratch, t.data, t.length);
        text(r, c, m_scratch);
    }
    // A date and time as one date-time cell, or their texts when they are no real date.
    void stamp(lxw_row_t r, lxw_col_t c, Text d, Text t)
    {
        if (const auto s = readStamp(d, t))
            number(r, c, excelSerial(*s), dateTime);
        else
            text(r, c, stampTexts(d, t));
    }
    void width(lxw_col_t first, lxw_col_t last, double w) { worksheet_set_column(m_ws, first, last, w, nullptr); }
    void freeze(lxw_row_t rows) { worksheet_freeze_panes(m_ws, rows, 0); }

    lxw_format *header, *dateTime, *date, *time, *seconds;

private:
    lxw_worksheet *m_ws;
    std::string m_scratch;
    lxw_row_t m_rows = 0; // rows come in order: the last one written
};

double headerWidth(const QString &h) { return std::max(10.0, double(h.size()) + 3); }

void writeTitle(Sheet &sheet, const ExportSource &s)
{
    sheet.text(0, 0, utf8(s.title), sheet.header);
}

Outcome writeCurrentSheet(Sheet &sheet, const ExportSource &s, const Layout &l, Ticker &ticker)
{
    const CellStore &cells = *s.cells;
    const int lastColumn = l.lastColumn;
    writeTitle(sheet, s);
    sheet.text(kHeaderRow, 0, utf8(s.dateTimeHeader), sheet.header);
    sheet.width(0, 0, 20);
    for (int c = kCurrentFirstValue; c <= lastColumn; ++c) {
        const QString h = columnHeader(cells.cell(c, 0));
        sheet.text(kHeaderRow, lxw_col_t(c - 2), utf8(h), sheet.header);
        sheet.width(lxw_col_t(c - 2), lxw_col_t(c - 2), headerWidth(h));
    }
    sheet.freeze(kFirstRow);
    for (int r = 1; r <= l.lastRow; ++r) {
        const lxw_row_t row = lxw_row_t(r) + 1;
        sheet.stamp(row, 0, cellText(cells, 1, r), cellText(cells, 2, r));
        cells.forEachIn(r, kCurrentFirstValue, lastColumn,
                        [&](int c, const char *text, int length) { sheet.shown(row, lxw_col_t(c - 2), Text{text, length}); });
        if (!ticker.at(r))
            return Outcome::Cancelled;
    }
    return Outcome::Done;
}

// The samples in time order, the empty cells left out as the chart leaves them.
class Samples {
public:
    Samples(const CellStore &cells, int rows, int step) : m_cells(cells), m_rows(rows), m_step(step) {}
    bool next(qint64 *ms, Text *value)
    {
        while (m_at >= m_count) {
            if (m_row >= m_rows)
                return false;
            m_count = m_at = 0;
            m_cells.forEachIn(m_row, 1, 10, [&](int c, const char *text, int length) {
                m_index[m_count] = qint64(m_row - kTransientHeadRows) * 10 + (c - 1);
                m_text[m_count++] = Text{text, length};
            });
            ++m_row;
        }
        *ms = m_index[m_at] * m_step;
        *value = m_text[m_at++];
        return true;
    }

private:
    const CellStore &m_cells;
    int m_rows, m_step;
    int m_row = kTransientHeadRows;
    qint64 m_index[10] = {};
    Text m_text[10];
    int m_count = 0, m_at = 0;
};

qint64 sampleCount(const CellStore &cells, int rows)
{
    qint64 n = 0;
    for (int r = kTransientHeadRows; r < rows; ++r)
        cells.forEachIn(r, 1, 10, [&](int, const char *, int) { ++n; });
    return n;
}

Outcome writeTransientSheet(Sheet &sheet, const ExportSource &s, const Layout &l, qint64 samples,
                            const ExportProgress &progress)
{
    const CellStore &cells = *s.cells;
    const int lastColumn = l.lastColumn;
    const lxw_col_t longTime = l.longTime, longValue = l.longTime + 1;
    writeTitle(sheet, s);
    // The table's header row, then the long form's.
    sheet.text(kHeaderRow, 0, utf8(QString::fromLatin1(cells.cell(0, 0)).trimmed()), sheet.header);
    for (int c = 1; c <= lastColumn; ++c)
        sheet.text(kHeaderRow, lxw_col_t(c), utf8(columnHeader(cells.cell(c, 0))), sheet.header);
    sheet.text(kHeaderRow, longTime, utf8(s.timeHeader + QLatin1String(" [s]")), sheet.header);
    sheet.text(kHeaderRow, longValue, utf8(columnHeader(cells.cell(1, 0))), sheet.header);
    sheet.width(0, 1, 12);
    sheet.width(2, lxw_col_t(std::max(2, lastColumn)), 8);
    sheet.width(longTime, longValue, 12);
    sheet.freeze(kFirstRow);

    const qint64 tableEnd = qint64(l.lastRow) + 2; // the sheet row after the table's last
    const qint64 longEnd = kFirstRow + samples;
    const qint64 end = std::max(tableEnd, longEnd);
    Ticker ticker(progress, end - kFirstRow);
    Samples next(cells, s.rows, transientStepMs(cells));
    for (qint64 row = kFirstRow; row < end; ++row) {
        const int r = int(row - 1); // the table's row
        const lxw_row_t at = lxw_row_t(row);
        if (row < tableEnd) {
            const Text caption = cellText(cells, 0, r);
            int from = 1;
            if (r == 1) {
                // Date and time: the start as a date cell and a time cell.
                const Text d = cellText(cells, 1, 1);
                if (const auto stamp = readStamp(d, cellText(cells, 1, 2)))
                    sheet.number(at, 1, double(stamp->julianDay - 2415019), sheet.date);
                else
                    sheet.shown(at, 1, d);
                from = 2;
            } else if (r == 2) {
                if (const auto stamp = readStamp(cellText(cells, 1, 1), cellText(cells, 1, 2)))
                    sheet.number(at, 1, double(stamp->ms) / 86400000.0, sheet.time);
                else
                    sheet.shown(at, 1, cellText(cells, 1, 2));
                from = 2;
            }
            sheet.shown(at, 0, caption);
            cells.forEachIn(r, from, lastColumn,
                            [&](int c, const char *text, int length) { sheet.shown(at, lxw_col_t(c), Text{text, length}); });
        }
        qint64 ms = 0;
        Text value;
        if (row < longEnd && next.next(&ms, &value)) {
            sheet.number(at, longTime, double(ms) / 1000.0, sheet.seconds);
            sheet.shown(at, longValue, value);
        }
        if (!ticker.at(row - kFirstRow + 1))
            return Outcome::Cancelled;
    }
    return ticker.done() ? Outcome::Done : Outcome::Cancelled;
}

QString joinedUnits(const ExportSource &s, const QList<int> &columns)
{
    QStringList units;
    for (int c : columns) {
        const QString u = headerUnit(s.cells->cell(c, 0));
        if (!u.isEmpty() && !units.contains(u))
            units << u;
    }
    return units.join(QLatin1String(", "));
}

void addChart(lxw_workbook *wb, const ExportSource &s, const Layout &l, qint64 samples)
{
    const std::string data = utf8(s.dataSheet);
    const bool current = s.kind == ExportKind::Current;
    QList<int> columns;
    if (current && l.lastRow >= 1)
        for (int c : s.chartColumns)
            if (c >= kCurrentFirstValue && c <= l.lastColumn && !columns.contains(c))
                columns << c;
    // No series over empty ranges: without data there is no chart sheet.
    if (current ? columns.isEmpty() : samples == 0)
        return;
    lxw_chart *chart = workbook_add_chart(wb, LXW_CHART_SCATTER_STRAIGHT);
    if (current) {
        const lxw_row_t last = lxw_row_t(l.lastRow) + 1;
        for (int c : columns) {
            lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
            chart_series_set_categories(series, data.c_str(), kFirstRow, 0, last, 0);
            chart_series_set_values(series, data.c_str(), kFirstRow, lxw_col_t(c - 2), last, lxw_col_t(c - 2));
            chart_series_set_name_range(series, data.c_str(), kHeaderRow, lxw_col_t(c - 2));
        }
        chart_axis_set_name(chart->x_axis, utf8(s.dateTimeHeader).c_str());
        chart_axis_set_num_format(chart->x_axis, "yyyy-mm-dd hh:mm:ss");
        chart_axis_set_name(chart->y_axis, utf8(joinedUnits(s, columns)).c_str());
    } else {
        const lxw_row_t last = lxw_row_t(kFirstRow + samples - 1);
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        const lxw_col_t time = l.longTime, value = l.longTime + 1;
        chart_series_set_categories(series, data.c_str(), kFirstRow, time, last, time);
        chart_series_set_values(series, data.c_str(), kFirstRow, value, last, value);
        chart_series_set_name_range(series, data.c_str(), kHeaderRow, value);
        chart_axis_set_name(chart->x_axis, utf8(s.timeHeader + QLatin1String(" [s]")).c_str());
        chart_axis_set_name(chart->y_axis, utf8(columnHeader(s.cells->cell(1, 0))).c_str());
    }
    if (!s.title.isEmpty())
        chart_title_set_name(chart, utf8(s.title).c_str());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    lxw_chartsheet *sheet = workbook_add_chartsheet(wb, utf8(s.chartSheet).c_str());
    if (sheet)
        chartsheet_set_chart(sheet, chart);
}

// The system's words; without an error number the library ran out of memory.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error ? error : ENOMEM)); }

} // namespace

ExportResult writeXlsx(const ExportSource &given, const QString &path, const ExportProgress &progress)
{
    {
        // The target first: its directory or rights give the system's own words.
        QFile target(path);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ExportResult{false, false, target.errorString()};
    }
    QByteArray tmpdir = QDir::toNativeSeparators(QDir::tempPath()).toLocal8Bit();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    errno = 0;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb)
        return ExportResult{false, false, systemError(errno)};
    // A translation may name a sheet as Excel does not allow (a '/', over
    // 31 characters, the other sheet's name): the English name then.
    ExportSource source = given;
    const auto allowed = [wb](const QString &name) {
        return workbook_validate_sheet_name(wb, utf8(name).c_str()) == LXW_NO_ERROR;
    };
    if (!allowed(source.dataSheet))
        source.dataSheet = QStringLiteral("Data");
    if (!allowed(source.chartSheet) || source.chartSheet.compare(source.dataSheet, Qt::CaseInsensitive) == 0)
        source.chartSheet = source.dataSheet.compare(QLatin1String("Chart"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("Chart 2")
                                : QStringLiteral("Chart");
    errno = 0;
    lxw_worksheet *ws = workbook_add_worksheet(wb, utf8(source.dataSheet).c_str());
    if (!ws) {
        const int error = errno;
        lxw_workbook_free(wb);
        return ExportResult{false, false, systemError(error)};
    }

    Sheet sheet(wb, ws);
    const Layout layout = layoutOf(source);
    const bool current = source.kind == ExportKind::Current;
    const qint64 samples = current ? 0 : std::min<qint64>(sampleCount(*source.cells, source.rows), kChartPoints);
    Outcome outcome;
    if (current) {
        Ticker ticker(progress, layout.lastRow);
        outcome = writeCurrentSheet(sheet, source, layout, ticker);
        if (outcome == Outcome::Done && !ticker.done())
            outcome = Outcome::Cancelled;
    } else {
        outcome = writeTransientSheet(sheet, source, layout, samples, progress);
    }
    if (outcome == Outcome::Cancelled) {
        lxw_workbook_free(wb);
        return ExportResult{false, true, QString()};
    }
    addChart(wb, source, layout, samples);
    errno = 0;
    const lxw_error closed = workbook_close(wb);
    // The system's words where there are some: the library's own texts are
    // English whatever the program's language.
    const auto failed = [&](int error) {
        QString text = error ? QString::fromLocal8Bit(std::strerror(error)) : likelyWriteFailure(QDir::tempPath());
        if (text.isEmpty())
            text = likelyWriteFailure(QFileInfo(path).absolutePath());
        return ExportResult{false, false, text.isEmpty() ? source.incompleteText : text};
    };
    if (closed != LXW_NO_ERROR)
        return failed(errno);
    // The library reports success even when its temporary file of rows
    // could not be written; only reading the workbook back tells.
    QString why;
    switch (checkWorkbook(path, "xl/worksheets/sheet1.xml", sheet.lastRow(), &why)) {
    case WorkbookState::Whole:
        break;
    case WorkbookState::Incomplete:
        return failed(0);
    case WorkbookState::NotNumbers:
        return ExportResult{false, false, source.notNumbersText};
    }
    ExportResult done{true, false, QString()};
    done.rows = layout.rows;
    done.columns = layout.columns;
    return done;
}

} // namespace rq7::exportrows
