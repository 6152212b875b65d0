#pragma once
// The simulated device's inside, shared by its files: simulator.cpp (the
// service thread and the assembly of requests from the line's bytes),
// simulatorline.cpp (the pseudo-terminal, writing, the cut) and
// simulatorapi.cpp (the public calls). The replies come from the Device.
#include "sim/device.h"
#include "sim/simulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rq7sim {

using Clock = std::chrono::steady_clock;

inline constexpr qint64 kLineSettleUs = 5000;     // wait for the second line end of a request
inline constexpr qint64 kLineIdleUs = 1000000;    // a line that stalls this long is dropped
inline constexpr qint64 kWriteIdleUs = 3000000;   // the same for a 'W' sequence (it has idle ticks)
inline constexpr int kMaxLine = 4096;
inline constexpr double kWireBytesPerSecond = 23040.0; // 230400 baud, 10 bits a byte
inline constexpr int kWireChunk = 16;
inline constexpr qint64 kStallUs = 2000000;       // nobody reads: the rest of a reply is lost
inline constexpr int kHangupSleepMs = 20;
inline constexpr int kDrainQuietMs = 30;          // an unplug waits for the program to read this long
inline constexpr int kDrainBlindMs = 200;         // the same when the slave cannot be looked at
inline constexpr int kLogCap = 200000;            // transcript, sent and request entries kept

template <typename T>
void capLog(QList<T> &list)
{
    if (list.size() > kLogCap)
        list.erase(list.begin(), list.begin() + list.size() / 2);
}

struct Simulator::Impl {
    explicit Impl(DeviceModel m) : device(std::move(m)) {}

    // ---- shared, guarded by mu
    mutable std::mutex mu;
    Device device;
    bool silent = false;
    bool wire = false;
    int latencyMs = 0;
    int burstBytes = 0; // USB-serial packets: 0 off
    int burstLatencyMs = 0;
    std::function<std::optional<QByteArray>(const QByteArray &)> replyOverride;
    QList<Received> transcript;
    QList<Received> sentLog;
    QList<QByteArray> requests;
    int lastLineRequest = -1; // request that may still take late line ends
    int hangupCount = 0;
    QByteArray rawQueue;
    QString slave;
    QString error;
    QString link;
    Cut cut;
    CutState cutState = CutState::None;
    qint64 cutSent = 0;      // reply bytes counted towards the cut
    qint64 backAtUs = -1;    // when a cut device comes back; -1 never
    bool backNow = false;    // endCut() asked for it
    bool rearmed = false;    // armCut() while cut: counting starts when back
    QByteArray heldRest;     // what a resumed device still owes
    qint64 receivedCount = 0;
    qint64 sentCount = 0;
    bool running = false;
    // The service thread holds bytes it has read but not acted on, a reply
    // it has not finished writing, or a line waiting for its second line end.
    bool busy = false;
    mutable std::condition_variable changed; // busy, the counts or running

    bool idle(qint64 receivedAtLeast) const
    {
        return receivedCount >= receivedAtLeast && (!running || (!busy && rawQueue.isEmpty()));
    }

    // ---- set up by start(), used by the service thread
    int master = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> quit{false};
    Clock::time_point t0 = Clock::now();

    // ---- service thread only
    enum class Collect { None, Line, Write };
    Collect collect = Collect::None;
    QByteArray buf;
    qint64 lastByteUs = 0;
    qint64 settleUntil = -1;

    qint64 nowUs() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    }

    bool openMaster(QString *error);
    bool placeLinkLocked(const QString &linkPath);
    void removeLinkLocked();
    void cutLine(const QByteArray &rest);
    void drainSlave(const QString &path);
    void comeBack();
    void run();
    void hangup();
    void feed(char c, qint64 now);
    void startFresh(char c, qint64 now);
    void finishLine();
    void finishWrite();
    void command(char c);
    void complete(const QByteArray &request, bool isLine);
    void send(const QByteArray &whole);
    void writePaced(const QByteArray &bytes, bool pace, int burst, int burstLatency);
    bool writeOut(const char *data, int len);
    bool sleepUntil(Clock::time_point t);
    void publishBusy();
};

} // namespace rq7sim
