#pragma once
// The record upload's block loop, apart from the device: the length caps of
// a header, the block request line, the progress text, and the finish that
// turns the received blocks into one text for the data text builders.
#include <QByteArray>
#include <QString>
#include <cstddef>

namespace rq7 {

inline constexpr qint64 kRecordEntriesMax = 518146;    // type codes below 30
inline constexpr qint64 kTransientEntriesMax = 240013; // type codes 30 and up
inline constexpr std::size_t kUploadRxLimit = 3999000; // no block is asked for past this
inline constexpr std::size_t kUploadChunk = 100;       // bytes a block read takes at a time
inline constexpr qint64 kFastBlock = 1000;             // entries a block asks for
inline constexpr qint64 kSlowBlock = 100;
inline constexpr std::size_t kHeaderStart = 6;         // the first block's header stays

// The header's length, held to what the device can hold for its type.
qint64 capRecordLength(int type, qint64 length);

// "U<start> <count>" (the line ends are the writer's).
QByteArray blockRequest(qint64 start, qint64 count);

// "Upload 40012B. (1000 Records)": the received bytes and the entries
// before `next` (the header's two off).
QString uploadProgressText(std::size_t rxLength, qint64 next, const QString &upload, const QString &records);

// The later block headers and the line ends out of the received text
// rx[0..length), which ends at rx[length] = 0 (set here; rx holds length + 1
// bytes). From position 6: every "UPLD", the 3 bytes after it and the two
// words that follow become blanks, and so does every CR or LF looked at.
// Nothing at or past the first zero byte is touched.
void cleanUpBlockHeaders(char *rx, std::size_t length);

} // namespace rq7
