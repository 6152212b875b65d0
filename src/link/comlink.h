#pragma once
// The one serial port through which the program talks to the RQ7100.
// The device has no framing: a reply ends at the first gap longer than one
// byte time (70 ms, or 670 ms while the language tool is open). Everything
// runs on the user-interface thread.
//
// Bytes are taken off the port as they arrive (readyRead) and queued with
// their arrival time, so an exchange can tell where a reply ended without
// sitting in a blocking wait: see ReplyReader. The blocking reads below
// remain for the port search and for callers that need one byte now.
#include "link/portaccess.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QSerialPort;

namespace rq7 {

inline constexpr int kComEntries = 100;     // "OFF", "COM 1" .. "COM 99"
inline constexpr int kLineMax = 101;        // bytes one line read stores at most
inline constexpr unsigned kBlockMax = 10000; // a block read stores at most this + 1
inline constexpr int kNormalByteWaitMs = 70;
inline constexpr int kSlowByteWaitMs = 670;
inline constexpr int kNormalIntervalWaitMs = 40; // the port's interval time-out, part of a raw read's total
inline constexpr int kSlowIntervalWaitMs = 340;
inline constexpr int kNormalPerByteMs = 30;      // raw read's total time-out per byte
inline constexpr int kSlowPerByteMs = 330;
inline constexpr int kFirstBlockByteMaxMs = 1000; // a raw read waits this long at most for its first byte
inline constexpr int kNoEchoLimit = 150;

// The device path of list entry n (1..99): $RQ7CFG_COM<n> when set, else
// COM 1-32 /dev/ttyS0-31, 33-64 /dev/ttyUSB0-31, 65-96 /dev/ttyACM0-31,
// 97-99 /dev/rfcomm0-2. On Windows "COMn". Empty for 0 and out of range.
QString comPortPath(int n);

enum class EchoState { Unknown, Echo, NoEcho };

class ComLink : public QObject {
    Q_OBJECT
public:
    ComLink();
    ~ComLink() override;

    int selection = 0;          // the COM list entry ComOpen opens; 0 = "OFF"
    bool ComReadOk = false;
    int NoEchoCount = 0;        // 0..151
    bool PortPresent[kComEntries] = {};
    // Why each entry's device did not open the last time it was tried
    // (fault None: it opened, or it was never tried).
    PortRefusal PortRefused[kComEntries];
    EchoState echo = EchoState::Unknown; // which circles show
    bool slowSet = false;       // time-outs chosen at the last open
    qint64 bytesWritten = 0;    // sent by ComWrite; tests match it with the device's count
    qint64 bytesReceived = 0;   // taken off the port

    // Asked at every open: is the language tool visible (slow time-outs)?
    std::function<bool()> slowWanted;

    // Milliseconds on a monotonic clock; tests install one they advance.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock); // nullptr: the real clock
    qint64 now() const;

    int byteWaitMs() const;
    int intervalWaitMs() const;
    // The gap that ends a raw read: as long as a byte read waits, not the
    // port's interval time-out. A USB-serial adapter holds a reply's short
    // last packet for its latency timer (16 ms by default, 40 ms and more
    // on a loaded machine), which the 40 ms interval leaves no room for.
    int blockGapWaitMs() const { return byteWaitMs(); }
    int perByteMs() const;

    // ---- what has arrived --------------------------------------------------
    bool hasByte() const;
    qint64 nextArrival() const;      // arrival time of the next queued byte
    std::size_t queued() const;
    // Takes the next queued byte as it came (no conversion, no counting).
    char takeRaw();
    // Takes whatever the port holds now, without waiting.
    void pump();
    // Waits up to ms for bytes (blocks: only for the port search and tests).
    bool waitForBytes(int ms);

    // The byte and time-out accounting of a byte read: the echo counter and
    // the circles.
    void countByte();
    void countTimeout();

    // ---- the port ---------------------------------------------------------
    bool isOpen() const;
    void open();
    void close();
    bool write(const char *data, std::size_t n);
    void clearQueues(bool output, bool input);

    void setEcho(EchoState s);
    // Back to the state at start: port closed, nothing selected or known.
    void reset();

signals:
    void echoChanged(rq7::EchoState state);
    void portChanged(bool open);
    // The open port went away (adapter pulled, device side closed). It is
    // closed and reported once; the next ComOpen tries the same entry again.
    void portLost(const QString &reason);

private:
    void takeArrived();
    void lose(const QString &reason);

    struct Chunk {
        QByteArray bytes;
        qint64 at = 0;
    };
    std::unique_ptr<QSerialPort> m_port;
    std::deque<Chunk> m_rx;
    int m_rxOffset = 0; // into m_rx.front()
    std::size_t m_queued = 0;
    Clock m_clock;
};

ComLink &link();

void ComOpen();
void ComClose();
bool ComHandle(); // true while a port is open

// One raw read of up to min(n, capacity) bytes: no reopen, no conversion.
// Waits for the first byte up to the total time-out (30 ms a byte + 40 ms)
// or one second, whichever is shorter, then ends at the first gap longer
// than the interval wait (40 ms) or when the total runs out. Blocks.
int ComRead(char *buffer, std::size_t capacity, std::size_t n);
std::uint8_t ComReadByte();
// Bytes up to the first time-out, at most min(101, capacity). Not terminated.
int ComReadLine(char *buffer, std::size_t capacity);
// Bytes up to the first time-out, at most min(n, 10000) + 1 and never more
// than capacity. Returns the count (callers of the device protocol ignore it).
std::size_t ComReadBlock(char *buffer, std::size_t capacity, unsigned n);

bool ComWrite(const char *buffer, std::size_t n);
bool ComWriteByte(std::uint8_t b);
// The text's bytes one by one, then CR and LF; false when any write failed.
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
