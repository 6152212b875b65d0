#pragma once
// The text image of a table, shared by the transient and the current data
// table: "#####" and a title, then one line a row, fields ended by TAB.
// Where the two tables differ, the rules say so.
#include "tables/cellstore.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <limits>

class QIODevice;

namespace rq7 {

inline constexpr int kTextFieldMax = 100; // characters a field keeps
inline constexpr int kTextTitleMax = 95;  // characters the title keeps

struct TextReadRules {
    qsizetype imageMax;    // characters the reader takes
    int lastRowIndex;      // reading stops once the row index passes this
    bool emptyOverwrites;  // an empty field empties its cell
    bool widens;           // a long line widens the table (else the fields land in hidden columns)
};

struct TextReadResult {
    bool read = false; // false: the image was empty, nothing changed
    int rows = 0;      // rows read
    bool rowsCut = false; // stopped at the last row while whole lines followed
    QByteArray title;
};

// A file's bytes as the text image keeps them: every line break CR LF. Only
// the first `limit` characters of the image are made (one more when a CR LF
// would be split there), as no reader takes more.
QByteArray normalizedLineBreaks(const QByteArray &file, qsizetype limit = std::numeric_limits<qsizetype>::max());

// The same from an open file, read in pieces: no more of the file is read
// than gives `limit` characters of image, however long the file. False,
// with the device's error, when a read fails. more (optional) tells whether
// the file went on past what the image took.
bool readTextImage(QIODevice &file, qsizetype limit, QByteArray *image, QString *error, bool *more = nullptr);

// Reads the image into the cells from row 0, column 1 on. colCount grows
// when the rules let lines widen the table.
TextReadResult readTableText(CellStore &cells, int &colCount, const QByteArray &image, const TextReadRules &rules);

// "#####" title CR, then for each row the cells of columns 1..lastColumn
// each followed by TAB, then `extraTabs` more TABs, then CR. readLimit is
// what the reader will take of the text once it is opened again, its CRs
// become CR LF: a text that would not come back whole is refused (false,
// image untouched), decided before any of it is built.
bool writeTableText(const CellStore &cells, const QByteArray &title, int rowCount, int lastColumn, int extraTabs,
                    std::size_t readLimit, QByteArray *image);

} // namespace rq7
