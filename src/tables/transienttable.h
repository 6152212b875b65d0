#pragma once
// The transient (peak pressure) table: its cells, its text image and the
// transient chart's points. No widget here: the window shows a model over
// this, and the chart window shows the points.
//
// Rows: 0 headers ("  ms", "Tr.", "+1".."+9"), 1 date, 2 time, 3 interval,
// then data row i = 4 + i with values 10 i .. 10 i + 9 in columns 1..10.
#include "tables/cellstore.h"
#include "tables/tabletext.h" // normalizedLineBreaks

#include <QByteArray>
#include <QList>
#include <QPointF>

namespace rq7 {

inline constexpr int kTransientColumns = 11;
inline constexpr int kTransientHeadRows = 4;
inline constexpr int kFieldMax = 100;            // characters a field keeps
inline constexpr int kTitleMax = 95;             // characters the title keeps
inline constexpr int kTransientRowsMax = 400000; // reading stops past this row index
inline constexpr int kTransientImageMax = 15999999; // characters the reader takes
// What the reader takes is what the writer may give: a saved table opens
// again whole.
inline constexpr std::size_t kTransientWriteMax = kTransientImageMax;
inline constexpr int kChartPoints = 240000;

// Message captions the table shows (Msg15, Msg16, Msg23, Msg14).
struct TableCaptions {
    QByteArray date = "Date";
    QByteArray time = "Time";
    QByteArray interval = "Interval";
    QByteArray lines = "Lines";
};

struct TransientTable {
    CellStore cells;
    int RowCount = kTransientHeadRows;
    int ColCount = kTransientColumns;
    QByteArray title;
    QByteArray linesLabel; // the window's Lines label
    bool rowsCut = false;  // the last read stopped at the last row, lines left
    int fixedRows() const { return RowCount > 1 ? 1 : 0; }
};

// The table at creation: 4 rows, "  ms", "Tr." and the three row captions.
void newTransientTable(TransientTable &t, const TableCaptions &c);

// Reads the text image into the table (cells, title, labels, headers).
// False when the image is empty: then only RowCount changed.
bool ParseTransientText(TransientTable &t, const QByteArray &image, int typeCode, int rowCount,
                        const TableCaptions &c);
void LabelTransientRows(TransientTable &t, const TableCaptions &c);

// The table as text: "#####" title CR, then every row's cells of columns
// 1.. each followed by TAB, one more TAB, CR. False (image untouched) when
// the reader, taking capacity characters, would not get it back whole.
bool ComposeTransientText(TransientTable &t, QByteArray *image, std::size_t capacity = kTransientWriteMax);

// 1 "Tr.(bar)", 2 "Tr.(PSI)", 0 anything else in cell (1, 0).
int PressureUnit(const TransientTable &t);

struct TransientChart {
    QList<QPointF> points; // always kChartPoints
    bool labelsSet = false;
    QByteArray label1, label2; // date and time
    QByteArray axisTitle;      // "bar", "PSI", or empty: left as it was
};
TransientChart FillTransientChart(TransientTable &t, int pressureUnit);

// Decimal comma (EU) or point (US) in rows 3.. of columns 1..
void convertTransientEU(TransientTable &t);
void convertTransientUS(TransientTable &t);

} // namespace rq7
