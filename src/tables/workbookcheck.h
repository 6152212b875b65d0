#pragma once
// Reading back a workbook just written. libxlsxwriter keeps a large sheet's
// rows in a temporary file and does not notice when writing it fails (a full
// disk), so a workbook can come out cut short while the library says it is
// whole; this check is what tells.
#include <QString>

namespace rq7 {

enum class WorkbookState {
    Whole,      // every zip entry inflates to its size and checksum, the sheet ends at its last row
    Incomplete, // cut short or damaged
    NotNumbers, // whole, but a number cell holds no number (a decimal comma)
};

// Reads the zip at path back; the worksheet entry's last row must be
// lastRow (1-based; 0 = the sheet has no row). The sheet is read as a
// stream, however wide its rows. *why says what was wrong.
WorkbookState checkWorkbook(const QString &path, const char *sheetEntry, unsigned lastRow, QString *why);

// The system's words for a write that failed somewhere unseen in dir: a file
// size limit or a full disk, where either is so; empty otherwise.
QString likelyWriteFailure(const QString &dir);

} // namespace rq7
