#pragma once
// The record directory: what a table header tells about one list entry,
// as the rows of the Datalogger page's grid show it.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace rq7 {

inline constexpr int kListEntries = 226;      // "Transient 1", "Transient 2", "Record 1" .. "Record 224"
inline constexpr int kTransientEntries = 2;
inline constexpr int kLastViewedEntry = 224;  // the view reads entries 0..224
inline constexpr double kRecordMemoryBytes = 2091007.0; // 0x1FFFFF - 6144
inline constexpr std::size_t kDirectoryTextStart = 9;   // where the header is read again

// The list's text of entry i, and the device table it names (1, 2, 21..244).
QString recordItemText(int i);
int tableNumber(int i);

// Type codes of a table header.
bool isRecordType(int type);    // 20, 21, 22
bool isTransientType(int type); // 30, 31, 32

// The header words of the view: from 7 characters after "UPLD" (at
// markerPos) two words are skipped; an 'N' past the first character of
// either ends the entry. The next word is the type (0 or unreadable ends
// the entry), the one after it the length (unchanged when missing).
// Returns false when the entry ends.
bool parseViewHeader(const char *reply, std::size_t length, int markerPos, int *type, qint64 *recordLength);

// Entries of a table of the given length (its two header entries off),
// and the transient's bytes (two a entry); both saturate, never wrap.
qint64 entriesOf(qint64 length);
qint64 transientBytes(qint64 length);

// One row of the grid: row dirRow + 1 describes entry dirRow.
struct DirectoryRow {
    int row = 0;
    QString cell[6];
    bool set[6] = {};
    int rowCount = 0; // records: the grid grows to this many rows (0: unchanged)
};

// The row for a header of the given type, read while entry `selected` is
// selected. text: the header as kept in the receive buffer, up to its first
// zero byte (size bytes at most); its date and time are read from byte 9.
DirectoryRow ShowDirectoryRow(int dirRow, int selected, int type, qint64 entryLength, const char *text,
                              std::size_t size);

} // namespace rq7
