#pragma once
// The device's menu setup as the program keeps it: 28 single-precision
// entries, the .set file that stores entries 0 to 19, and the texts that go
// to and come from the device.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstddef>

namespace rq7 {

inline constexpr int kMenuEntries = 28;
inline constexpr int kSetEntries = 20;
using MenuArray = std::array<float, kMenuEntries>;

// The program-wide parameter set, all 0.0 at start.
MenuArray &MenuParams();

// New device: entries 0 to 19 become 0.0, then 1 to 11 become 1.0.
void newDeviceParams(MenuArray &p);

// Entries 0 to 19, each "%1.3f " (no line end).
QByteArray formatSetFile(const MenuArray &p);

// Reads up to 20 whitespace-separated tokens (49 bytes at most each) from a
// stream of bytes handed over in chunks; entries 0 to 19 become 0.0 and
// then each token read as "%f". Only as much is read as the tokens need.
class SetFileReader {
public:
    // Feeds the next chunk; returns false once 20 tokens are in.
    bool feed(const char *data, std::size_t size);
    // Applies the tokens to entries 0 to 19.
    void apply(MenuArray &p) const;
    int tokenCount() const { return m_count; }

private:
    QByteArray m_tokens[kSetEntries];
    QByteArray m_current;
    int m_count = 0;
    void endToken();
};

// Reads a .set file; false when it cannot be opened (p unchanged then).
bool readSetFile(const QString &path, MenuArray &p);

// Takes the menu values from the uploaded text: the text up to its first
// zero byte (at most size bytes), from position 9 when the first byte is not
// a blank; up to 30 blank-separated numbers, of which the first two are
// dropped and the rest become entries 0 to 27 (others 0.0).
void takeMenuValues(const char *text, std::size_t size, MenuArray &p);

// The line that sets the device clock: G hh:mm:ss**  dd.mm.yy.
QByteArray clockLine(const QDateTime &t);

// One value of the menu write, "%1.4f".
QByteArray writeValueText(float v);

} // namespace rq7
