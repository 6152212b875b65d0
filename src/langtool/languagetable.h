#pragma once
// The language table without its window: the table text that files and the
// clipboard carry, the import of the "##" entries of a C source, and the
// length check of the translations.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rq7 {

inline constexpr int kLangColumns = 5;
inline constexpr qsizetype kLangTextMax = 499999;   // characters the table text reader takes
inline constexpr qsizetype kLangFieldMax = 100;     // characters a field keeps
inline constexpr int kLangRowsMax = 300;            // reading stops once the row counter passes this
inline constexpr qsizetype kLangSourceMax = 199999; // characters of a source searched for entries
inline constexpr qsizetype kLangEntryMax = 99;      // characters an entry keeps

// The grid as the text formats see it: cell(c, r), row 0 the headers,
// column 0 the row numbers. Rows past the stored ones read as empty; rowCount
// is the grid's RowCount (may be larger or smaller than what is stored).
struct LanguageGrid {
    int rowCount = 5;
    QList<QStringList> rows; // each stored row has kLangColumns entries
    QString cell(int column, int row) const;                // "" outside
    void setCell(int column, int row, const QString &text); // grows rows as needed
};

// The table text (8-bit, each QString character one byte, Latin-1): grid -> text.
// One line a row 1..rowCount, "/" max English TAB translation TAB mark TAB
// CR LF; the row at rowCount lies past the grid and gives the end line.
QByteArray buildTableText(const LanguageGrid &g);

// text -> grid; returns the status text ("Target EEprom:" + count + " bytes").
// Runs checkTable at the end.
QString parseTableText(LanguageGrid &g, const QByteArray &text);

// "Target EEprom:" + count + " bytes".
QString eepromStatusText(qint64 byteCount);

// Fills columns 0..2 from the "##" entries and returns the source with the
// entries renumbered 000, 001, ... (same length; the caller writes it back).
// *number gets the number after the last entry ("000" when none), *entries
// how many were found. Runs checkTable at the end.
QByteArray importSourceTable(LanguageGrid &g, const QByteArray &source, QString *number, int *entries = nullptr);

// Column 4 gets "+" or "X" per data row; returns TableOk. A maximum length
// that is not an integer ends the check there: the marks written so far
// stay, the rows after it keep theirs, and the table is not ok.
bool checkTable(LanguageGrid &g);
// The same; *error gets the conversion message for such a maximum length,
// and is emptied otherwise.
bool checkTable(LanguageGrid &g, QString *error);

} // namespace rq7
