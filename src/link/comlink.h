#pragma once
// The one serial port through which the program talks to the RQ7100.
// Reads are byte by byte with a fixed wait per byte (70 ms, or 670 ms while
// the language tool is open): a reply ends at the first gap longer than that.
// Everything runs on the user-interface thread.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

class QSerialPort;

namespace rq7 {

inline constexpr int kComEntries = 100;     // "OFF", "COM 1" .. "COM 99"
inline constexpr int kLineMax = 101;        // bytes one line read stores at most
inline constexpr unsigned kBlockMax = 10000; // a block read stores at most this + 1
inline constexpr int kNormalByteWaitMs = 70;
inline constexpr int kSlowByteWaitMs = 670;
inline constexpr int kNoEchoLimit = 150;

// The device path of list entry n (1..99): $RQ7CFG_COM<n> when set, else
// COM 1-32 /dev/ttyS0-31, 33-64 /dev/ttyUSB0-31, 65-96 /dev/ttyACM0-31,
// 97-99 /dev/rfcomm0-2. On Windows "COMn". Empty for 0 and out of range.
QString comPortPath(int n);

enum class EchoState { Unknown, Echo, NoEcho };

struct ComLinkState {
    int selection = 0;          // the COM list entry ComOpen opens; 0 = "OFF"
    bool ComReadOk = false;
    int NoEchoCount = 0;        // 0..151
    bool PortPresent[kComEntries] = {};
    EchoState echo = EchoState::Unknown; // which circles show
    bool slowSet = false;       // time-outs chosen at the last open
    qint64 bytesWritten = 0;    // sent by ComWrite; tests match it with the device's count

    // Hooks set by the windows.
    std::function<bool()> slowWanted;               // language tool visible?
    std::function<void(EchoState)> indicatorChanged; // circles
    std::function<void(bool open)> portChanged;      // Baud group enabling
};

ComLinkState &link();

void ComOpen();
void ComClose();
bool ComHandle(); // true while a port is open

// One raw read of up to min(n, capacity) bytes with the port's time-outs;
// no reopen, no conversion. Returns the number of bytes read.
int ComRead(char *buffer, std::size_t capacity, std::size_t n);
std::uint8_t ComReadByte();
// Bytes up to the first time-out, at most min(101, capacity). Not terminated.
int ComReadLine(char *buffer, std::size_t capacity);
// Bytes up to the first time-out, at most min(n, 10000) + 1 and never more
// than capacity. Returns the count (callers of the device protocol ignore it).
std::size_t ComReadBlock(char *buffer, std::size_t capacity, unsigned n);

bool ComWrite(const char *buffer, std::size_t n);
bool ComWriteByte(std::uint8_t b);
// The text's bytes one by one, then CR and LF.
bool ComWriteLine(const QByteArray &text);

bool ComIdentify();
void ShowEcho();
void ShowNoEcho();

enum PurgeFlags { PurgeTxAbort = 1, PurgeRxAbort = 2, PurgeTxClear = 4, PurgeRxClear = 8 };
// Aborts pending I/O; with the clear flags also empties both queues.
void ComPurge(int flags);

// For tests and the search: the per-byte wait in force.
int byteWaitMs();

} // namespace rq7
