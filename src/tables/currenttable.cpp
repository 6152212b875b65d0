/*
 * Builds and maintains the current data table: a header row plus one row per sample, with column 0
 * numbering the rows, columns 1 and 2 holding date and time, and columns 3 to 7 holding values.
 * newCurrentTable gives a single header row, and ParseCurrentText fills the cells from a text
 * image and then restores the row labels and value headers. ComposeCurrentText writes the cells
 * back out. UnitSet and currentChartShown only read the header row and the row count.
 */
#include "tables/currenttable.h"

#include "app/helpers.h"
#include "tables/tabletext.h"

namespace rq7 {

namespace {

const char *const kPlainHeads[5] = {"P1", "P2", "T", "Q/N", "POW"};
const char *const kUnitHeads[3][5] = {{"P1(bar)", "P2(bar)", "T(C)", "Q/N(l/min)", "POW(kW)"},
                                      {"P1(PSI)", "P2(PSI)", "T(F)", "Q/N(GPM)", "POW(HP)"},
                                      {"P1(PSI)", "P2(PSI)", "T(C)", "Q/N(GPM)", "POW(HP)"}};

// Writes row 0 of columns 3 to 7, one head per value column.
void setHeads(CurrentTable &t, const char *const heads[5])
{
    for (int i = 0; i < 5; ++i)
        t.cells.set(3 + i, 0, QByteArray(heads[i]));
}

} // namespace

void newCurrentTable(CurrentTable &t, const TableCaptions &c)
{
    t.cells.clear();
    t.RowCount = 1;
    t.ColCount = kCurrentColumns;
    t.title.clear();
    t.linesLabel.clear();
    LabelCurrentRows(t, c);
    setHeads(t, kPlainHeads);
}

void LabelCurrentRows(CurrentTable &t, const TableCaptions &c)
{
    t.cells.set(0, 0, QByteArray("  #"));
    t.cells.set(1, 0, c.date);
    t.cells.set(2, 0, c.time);
    // Row 0 is the header, so the data rows are numbered from 1, e.g. "  1", "  2".
    for (int r = 1; r < t.RowCount; ++r)
        t.cells.set(0, r, "  " + QByteArray::number(r));
}

bool ParseCurrentText(CurrentTable &t, const QByteArray &image, int typeCode, int rowCount, const TableCaptions &c)
{
    // Set before reading, so a failed read leaves only this field changed.
    t.RowCount = rowCount;
    static constexpr TextReadRules kRules{kCurrentImageMax, kCurrentRowsMax, true, false};
    int columns = t.ColCount;
    const TextReadResult read = readTableText(t.cells, columns, image, kRules);
    if (!read.read)
        return false;
    t.title = read.title;
    t.rowsCut = read.rowsCut;
    // An empty image still keeps the header row.
    t.RowCount = read.rows > 0 ? read.rows : 1;
    // Counts data rows only: 5 rows read gives "4" followed by the lines caption.
    t.linesLabel = QByteArray::number(t.RowCount - 1) + ' ' + c.lines;
    LabelCurrentRows(t, c);
    const QByteArray p1 = t.cells.cell(3, 0);
    // A column 3 head that is not a unit head is replaced by the plain heads.
    if (p1 != "P1(bar)" && p1 != "P1(PSI)")
        setHeads(t, kPlainHeads);
    // Type code 21 picks the second set: PSI, °F, GPM, HP.
    if (typeCode >= 20 && typeCode <= 22)
        setHeads(t, kUnitHeads[typeCode - 20]);
    return true;
}

bool ComposeCurrentText(CurrentTable &t, QByteArray *image, std::size_t capacity)
{
    // Raises the table's own row count, so at least one data row is written.
    if (t.RowCount < 2)
        t.RowCount = 2;
    return writeTableText(t.cells, t.title, t.RowCount, kCurrentWrittenColumn, 0, capacity, image);
}

int UnitSet(const CurrentTable &t)
{
    const QByteArray p1 = t.cells.cell(3, 0);
    const QByteArray temperature = t.cells.cell(5, 0);
    // Only the P1 and T heads are compared, which is enough to tell the three unit sets apart.
    if (p1 == "P1(bar)" && temperature == "T(C)")
        return 1;
    if (p1 == "P1(PSI)" && temperature == "T(F)")
        return 2;
    if (p1 == "P1(PSI)" && temperature == "T(C)")
        return 3;
    return 0;
}

// Three rows means the header plus two data rows.
bool currentChartShown(const CurrentTable &t) { return t.RowCount >= 3; }

float ReadLimitValue(const QByteArray &text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const float v = scanFloat32(text, &ok);
    return ok ? v : 0.0f;
}

void convertCurrentEU(CurrentTable &t) { t.cells.replaceIn(3, t.ColCount - 1, 1, t.RowCount - 1, '.', ','); }

void convertCurrentUS(CurrentTable &t) { t.cells.replaceIn(3, t.ColCount - 1, 1, t.RowCount - 1, ',', '.'); }

} // namespace rq7
