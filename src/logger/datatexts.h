#pragma once
// The tab-separated texts built from an uploaded table: the current data
// text of a logged record (rq7cfg.tx2, copied to rq7cfg.tx4) and the
// transient text (rq7cfg.tx1, copied to rq7cfg.tx3).
//
// Both builders read the upload text up to its first zero byte, from byte
// 9 on, as blank-separated numbers (the blanks become zero bytes, as the
// upload leaves them for later readers). A number counts only when a
// separator follows it. Numbers print with "%g" and '.', whatever the locale.
#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace rq7 {

inline constexpr std::size_t kTextBufferSize = 4000000;
inline constexpr std::size_t kCurrentTextLimit = 3999000; // a longer text gives up
inline constexpr int kRepeatCode = 65280;                  // raw samples from here on repeat the last
inline constexpr int kSamplesPerLine = 10;

// The program-wide text buffer, allocated once on first use.
char *TextBuffer();

// A builder's result: the text, or the empty result (a single zero byte in
// both files) when it gave up.
struct DataText {
    QByteArray bytes;
    bool empty = false;
    int samples = 0; // transient only: SampleCount
};

// rx: the upload text (size bytes at most; up to its first zero byte).
// Blanks in it become zero bytes. text: where the text is built
// (capacity bytes). dateCaption and timeCaption head the first two columns.
DataText BuildCurrentDataText(char *rx, std::size_t size, char *text, std::size_t capacity,
                              const QByteArray &dateCaption, const QByteArray &timeCaption);
DataText BuildTransientDataText(char *rx, std::size_t size, char *text, std::size_t capacity);

// Writes the result to both files in the current directory, each replaced as
// a whole; returns those that could not be written, each named with the
// system's reason as fileWithError gives it.
QStringList writeDataText(const DataText &t, const char *file, const char *copy);
// "name (reason)", or the name alone without a reason.
QString fileWithError(const QString &name, const QString &error);

// "%1d%1d.%1d%1d.%1d%1d" of a day number and "%1d%1d:%1d%1d:%1d%1d" of
// seconds since midnight.
QByteArray dateText(std::uint32_t day);
QByteArray timeText(std::uint32_t seconds);

} // namespace rq7
