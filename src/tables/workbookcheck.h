#pragma once
// Reading back a workbook just written. libxlsxwriter keeps a large sheet's
// rows in a temporary file and does not notice when writing it fails (a full
// disk), so a workbook can come out cut short while the library says it is
// whole; this check is what tells.
#include <QString>

namespace rq7 {

// True when every entry of the zip at path inflates to its recorded size and
// checksum, and the worksheet entry's last row is lastRow (1-based; 0 = the
// sheet has no row). *why says what was wrong otherwise.
bool workbookWhole(const QString &path, const char *sheetEntry, unsigned lastRow, QString *why);

// The system's words for a write that failed somewhere unseen in dir: a file
// size limit or a full disk, where either is so; empty otherwise.
QString likelyWriteFailure(const QString &dir);

} // namespace rq7
