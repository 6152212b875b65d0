#pragma once
// The current data table: one logged record, a row a sample (date, time,
// P1, P2, T, Q/N, POW). Read and written with the transient table's text
// rules, except that an empty field overwrites its cell, the table never
// widens (fields past the seventh land in hidden columns; column 8 is
// written back), and it holds 140001 rows.
#include "tables/cellstore.h"
#include "tables/transienttable.h" // TableCaptions

#include <QByteArray>

namespace rq7 {

inline constexpr int kCurrentColumns = 8;
inline constexpr int kCurrentRowsMax = 140000;    // reading stops once the row index passes this
// Characters the reader takes: as many as the writer can give, so that a
// full record saved by the program reads back whole (140000 samples take
// about 7 million characters).
inline constexpr int kCurrentImageMax = 15999999;
inline constexpr int kCurrentWrittenColumn = 8;   // the last column a line carries
inline constexpr std::size_t kCurrentWriteMax = kCurrentImageMax; // a saved table opens again whole

struct CurrentTable {
    CellStore cells;
    int RowCount = 1;
    int ColCount = kCurrentColumns; // never changes
    QByteArray title;
    QByteArray linesLabel;
    bool rowsCut = false; // the last read stopped at the last row, lines left
};

// The table at creation: one row of headers.
void newCurrentTable(CurrentTable &t, const TableCaptions &c);

// Reads the text image (false, only RowCount changed, when it is empty);
// type codes 20, 21, 22 set the unit headers.
bool ParseCurrentText(CurrentTable &t, const QByteArray &image, int typeCode, int rowCount, const TableCaptions &c);
// Columns 1..8 of every row, each followed by TAB, then CR.
bool ComposeCurrentText(CurrentTable &t, QByteArray *image, std::size_t capacity = kCurrentWriteMax);
void LabelCurrentRows(CurrentTable &t, const TableCaptions &c);

// 1 bar, °C, l/min, kW; 2 PSI, °F, GPM, HP; 3 PSI, °C, GPM, HP; 0 none.
int UnitSet(const CurrentTable &t);
// Whether the chart is drawn (two data rows at least) or its window hidden.
bool currentChartShown(const CurrentTable &t);

// The number a Max or Min text holds (a comma reads as a point); 0 for an
// empty text or one without a number.
float ReadLimitValue(const QByteArray &text);

// Decimal comma (EU) or point (US) in the value columns 3.. of rows 1..
void convertCurrentEU(CurrentTable &t);
void convertCurrentUS(CurrentTable &t);

} // namespace rq7
