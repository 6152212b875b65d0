/*
 * Builds, reads, writes and charts the transient table held in a TransientTable. newTransientTable
 * sets its headers, and ParseTransientText fills the cells from a text image, then relabels the
 * rows and columns. ComposeTransientText writes the table back as text, and FillTransientChart
 * turns the data rows into a fixed-length point list. Column 0 holds the row captions and row 0
 * the column headers. Cell (1, 0) records the pressure unit that PressureUnit and the chart read
 * back.
 */
#include "tables/transienttable.h"

#include "app/helpers.h"
#include "tables/tabletext.h"

#include <algorithm>

namespace rq7 {

void newTransientTable(TransientTable &t, const TableCaptions &c)
{
    t.cells.clear();
    t.RowCount = kTransientHeadRows;
    t.ColCount = kTransientColumns;
    t.title.clear();
    t.linesLabel.clear();
    t.cells.set(1, 0, QByteArray("Tr."));
    LabelTransientRows(t, c);
}

void LabelTransientRows(TransientTable &t, const TableCaptions &c)
{
    if (t.RowCount < kTransientHeadRows)
        t.RowCount = kTransientHeadRows;
    t.cells.set(0, 0, QByteArray("  ms"));
    t.cells.set(0, 1, c.date);
    t.cells.set(0, 2, c.time);
    t.cells.set(0, 3, c.interval);
    // Each data row's caption is its first millisecond: row 6 gets "  20", since (6 - 4) * 10 =
    // 20.
    for (int r = kTransientHeadRows; r < t.RowCount; ++r)
        t.cells.set(0, r, "  " + QByteArray::number(qint64(r - kTransientHeadRows) * 10));
}

bool ParseTransientText(TransientTable &t, const QByteArray &image, int typeCode, int rowCount,
                        const TableCaptions &c)
{
    if (t.RowCount < kTransientHeadRows)
        t.RowCount = kTransientHeadRows;
    // If the read fails, this caller's count is what stays in RowCount.
    t.RowCount = rowCount;
    static constexpr TextReadRules kRules{kTransientImageMax, kTransientRowsMax, false, true};
    const TextReadResult read = readTableText(t.cells, t.ColCount, image, kRules);
    if (!read.read)
        return false;
    t.title = read.title;
    t.rowsCut = read.rowsCut;
    const int r = read.rows;
    // A read that yields no rows leaves only the four head rows; a read of 14 rows gives the label
    // "10 Lines".
    t.RowCount = r > 0 ? r : kTransientHeadRows;
    t.linesLabel = t.RowCount <= 3 ? QByteArray()
                                   : QByteArray::number(t.RowCount - kTransientHeadRows) + ' ' + c.lines;
    LabelTransientRows(t, c);
    // Columns 2..10 are headed "+1".."+9", the millisecond offsets from column 1's value.
    for (int col = 2; col <= 10; ++col)
        t.cells.set(col, 0, "+" + QByteArray::number(col - 1));
    const QByteArray head = t.cells.cell(1, 0);
    // A unit already in the head survives the read; type codes 30 and 31 then force bar or PSI.
    if (head != "Tr.(bar)" && head != "Tr.(PSI)")
        t.cells.set(1, 0, QByteArray("Tr."));
    if (typeCode == 30)
        t.cells.set(1, 0, QByteArray("Tr.(bar)"));
    else if (typeCode == 31)
        t.cells.set(1, 0, QByteArray("Tr.(PSI)"));
    return true;
}

bool ComposeTransientText(TransientTable &t, QByteArray *image, std::size_t capacity)
{
    if (t.RowCount < kTransientHeadRows)
        t.RowCount = kTransientHeadRows;
    // Every cell of columns 1.. followed by TAB, then one more TAB.
    return writeTableText(t.cells, t.title, t.RowCount, t.ColCount - 1, 1, capacity, image);
}

int PressureUnit(const TransientTable &t)
{
    const QByteArray head = t.cells.cell(1, 0);
    if (head == "Tr.(bar)")
        return 1;
    if (head == "Tr.(PSI)")
        return 2;
    return 0;
}

TransientChart FillTransientChart(TransientTable &t, int pressureUnit)
{
    TransientChart chart;
    if (!t.cells.isEmpty(1, 1)) {
        chart.labelsSet = true;
        chart.label1 = t.cells.cell(1, 1);
        chart.label2 = t.cells.cell(1, 2);
    }
    const QByteArray interval = t.cells.cell(1, 3);
    // The interval cell picks the time multiplier; any other text, empty included, counts as 1.
    const int step = interval == "2000" ? 2 : interval == "5000" ? 5 : interval == "10000" ? 10 : 1;
    if (t.RowCount < kTransientHeadRows)
        t.RowCount = kTransientHeadRows;

    chart.points.resize(kChartPoints);
    QPointF last(0, 0);
    int n = 0;
    for (int p = 0; p + kTransientHeadRows < t.RowCount && n < kChartPoints; ++p) {
        // The cells present only: an empty one is a gap in time, and the next
        // value keeps its own.
        t.cells.forEachIn(p + kTransientHeadRows, 1, 10, [&](int column, const char *text, int length) {
            if (n >= kChartPoints)
                return;
            const int k = column - 1;
            bool ok = false;
            const float y = scanFloat32(QByteArray::fromRawData(text, length), &ok);
            // x is in seconds: at step 5, row p = 2 and column 4 give (20 + 3) * 5 * 0.001 =
            // 0.115.
            const float x = float(double(qint64(p) * 10 + k) * step * 0.001);
            // An unparsable cell repeats the previous y, so the trace stays level there.
            last = QPointF(x, ok ? double(y) : last.y());
            chart.points[n++] = last;
        });
    }
    // With no values at all, the chart still gets one point at the origin.
    if (n == 0)
        chart.points[n++] = QPointF(0, 0);
    // The rest of the list repeats the last point, so the length stays kChartPoints and the line
    // ends flat.
    std::fill(chart.points.begin() + n, chart.points.end(), last);
    if (pressureUnit == 1)
        chart.axisTitle = "bar";
    else if (pressureUnit == 2)
        chart.axisTitle = "PSI";
    return chart;
}

// Row 3 is the interval row, so its cells are converted along with the data.
void convertTransientEU(TransientTable &t) { t.cells.replaceIn(1, t.ColCount - 1, 3, t.RowCount - 1, '.', ','); }

void convertTransientUS(TransientTable &t) { t.cells.replaceIn(1, t.ColCount - 1, 3, t.RowCount - 1, ',', '.'); }

} // namespace rq7
