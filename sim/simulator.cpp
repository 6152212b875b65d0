// The RQ7100 on the master side of a pseudo-terminal.
//
// One service thread owns the master and the request parser; everything the
// public methods read or change is behind one mutex. Replies are written
// without holding it, so a slow reader (or the paced wire) never blocks the
// caller of a public method.
#include "sim/simulator.h"
#include "sim/generate.h"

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
namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 kLineSettleUs = 5000;     // wait for the second line end of a request
constexpr qint64 kLineIdleUs = 1000000;    // a line that stalls this long is dropped
constexpr qint64 kWriteIdleUs = 3000000;   // the same for a 'W' sequence (it has idle ticks)
constexpr int kMaxLine = 4096;
constexpr int kMaxBlock = 10000;           // entries per 'U' reply
constexpr int kMaxLanguageLines = 1000;
constexpr double kWireBytesPerSecond = 23040.0; // 230400 baud, 10 bits a byte
constexpr int kWireChunk = 16;
constexpr qint64 kStallUs = 2000000;       // nobody reads: the rest of a reply is lost
constexpr int kHangupSleepMs = 20;
constexpr int kDrainQuietMs = 30;          // an unplug waits for the program to read this long
constexpr int kDrainBlindMs = 200;         // the same when the slave cannot be looked at
constexpr int kLogCap = 200000;            // transcript, sent and request entries kept

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

bool isDigitOrBlank(char c) { return (c >= '0' && c <= '9') || c == ' '; }

// Characters that may follow the first byte of a request line.
bool allowedInLine(char kind, char c)
{
    switch (kind) {
    case 'T':
    case 'U':
        return isDigitOrBlank(c);
    case 'G':
        return isDigitOrBlank(c) || c == ':' || c == '*' || c == '.';
    case 'A':
        return true;
    }
    return false;
}

bool allowedInWrite(char c)
{
    return isDigitOrBlank(c) || c == '.' || c == ',' || c == '-' || c == '+' || isLineEnd(c);
}

// Number of line-end bytes at the end of b.
int trailingLineEnds(const QByteArray &b)
{
    int n = 0;
    while (n < b.size() && isLineEnd(b[b.size() - 1 - n]))
        ++n;
    return n;
}

// A request line is complete with two line ends (the program's "...CR LF"
// texts sent by a function that adds CR LF again).
bool hasTwoLineEnds(const QByteArray &b)
{
    int lfs = 0;
    for (int i = b.size() - 1; i >= 0 && isLineEnd(b[i]); --i)
        if (b[i] == '\n')
            ++lfs;
    return lfs >= 2;
}

QByteArray stripLineEnds(QByteArray b)
{
    b.chop(trailingLineEnds(b));
    return b;
}

// Leading decimal number after position from, blanks skipped; -1 when none.
qint64 readNumber(const QByteArray &b, int *pos)
{
    int i = *pos;
    while (i < b.size() && b[i] == ' ')
        ++i;
    qint64 v = 0;
    int digits = 0;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9' && digits < 12) {
        v = v * 10 + (b[i] - '0');
        ++i;
        ++digits;
    }
    *pos = i;
    return digits ? v : -1;
}

bool validClock(const QByteArray &text)
{
    // Ghh:mm:ss**  dd.mm.yy
    if (text.size() != 21 || text[0] != 'G')
        return false;
    static const char pattern[] = "G99:99:99**  99.99.99";
    for (int i = 0; i < 21; ++i) {
        if (pattern[i] == '9') {
            if (text[i] < '0' || text[i] > '9')
                return false;
        } else if (text[i] != pattern[i]) {
            return false;
        }
    }
    auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    return two(1) < 24 && two(4) < 60 && two(7) < 60 && two(13) >= 1 && two(13) <= 31 && two(16) >= 1
        && two(16) <= 12;
}

template <typename T>
void capLog(QList<T> &list)
{
    if (list.size() > kLogCap)
        list.erase(list.begin(), list.begin() + list.size() / 2);
}

} // namespace

struct Simulator::Impl {
    explicit Impl(DeviceModel m) : model(std::move(m)), frameRng(model.seed) {}

    // ---- shared, guarded by mu
    mutable std::mutex mu;
    DeviceModel model;
    bool iface = false;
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
    QByteArray clock;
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
    int table = 0;
    QList<QByteArray> tableData;
    Rng frameRng;
    double extreme[4][2] = {{1e9, -1e9}, {1e9, -1e9}, {1e9, -1e9}, {1e9, -1e9}};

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
    QByteArray reply(const QByteArray &request);
    QByteArray lineReply(const QByteArray &request);
    QByteArray uploadReply(const QByteArray &request);
    QByteArray writeReply(const QByteArray &request);
    QByteArray frame();
    void send(const QByteArray &whole);
    void writePaced(const QByteArray &bytes, bool pace, int burst, int burstLatency);
    bool writeOut(const char *data, int len);
    bool sleepUntil(Clock::time_point t);
    void publishBusy();
};

// ------------------------------------------------------------------ thread

void Simulator::Impl::run()
{
    char rb[4096];
    while (!quit.load()) {
        qint64 now = nowUs();
        bool back;
        {
            std::lock_guard<std::mutex> lk(mu);
            back = cutState == CutState::Cut && (backNow || (backAtUs >= 0 && now >= backAtUs));
        }
        if (back)
            comeBack();
        now = nowUs();
        int timeout = 100;
        if (settleUntil >= 0)
            timeout = int(std::clamp<qint64>((settleUntil - now + 999) / 1000, 0, 100));
        {
            std::lock_guard<std::mutex> lk(mu);
            if (cutState == CutState::Cut && backAtUs >= 0)
                timeout = int(std::clamp<qint64>((backAtUs - now + 999) / 1000, 0, timeout));
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int r = ::poll(fds, 2, timeout);
        if (r < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (quit.load())
            break;
        QByteArray raw;
        {
            std::lock_guard<std::mutex> lk(mu);
            raw.swap(rawQueue);
            busy = busy || !raw.isEmpty();
        }
        send(raw);
        bool gone = false;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(master, rb, sizeof rb);
            if (n > 0) {
                const qint64 at = nowUs();
                {
                    std::lock_guard<std::mutex> lk(mu);
                    transcript.append(Received{at, QByteArray(rb, int(n))});
                    capLog(transcript);
                    receivedCount += n;
                    busy = true; // until the bytes are acted on
                }
                for (ssize_t i = 0; i < n && !quit.load(); ++i)
                    feed(rb[i], at);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                gone = true; // EIO: nobody holds the slave side
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            gone = true;
        }
        if (gone) {
            hangup();
            publishBusy();
            continue;
        }
        // A line that got its first line end and then nothing more is answered.
        const qint64 later = nowUs();
        if (collect == Collect::Line && settleUntil >= 0 && later >= settleUntil)
            finishLine();
        else if (collect == Collect::Line && later - lastByteUs > kLineIdleUs)
            collect = Collect::None, buf.clear(), settleUntil = -1;
        else if (collect == Collect::Write && later - lastByteUs > kWriteIdleUs)
            collect = Collect::None, buf.clear();
        publishBusy();
    }
}

// Called when the thread has acted on everything it read: only a line that
// still waits for its second line end has a reply to come.
void Simulator::Impl::publishBusy()
{
    {
        std::lock_guard<std::mutex> lk(mu);
        busy = settleUntil >= 0;
    }
    changed.notify_all();
}

// The program closed the port. The device keeps its mode (it never knows),
// but a half-received request is gone with the line.
void Simulator::Impl::hangup()
{
    collect = Collect::None;
    buf.clear();
    settleUntil = -1;
    {
        std::lock_guard<std::mutex> lk(mu);
        lastLineRequest = -1;
        ++hangupCount;
    }
    // The master keeps reporting the hang-up until the slave is opened
    // again, and nothing signals that: look again shortly.
    pollfd p{wake[0], POLLIN, 0};
    ::poll(&p, 1, kHangupSleepMs);
}

void Simulator::Impl::feed(char c, qint64 now)
{
    const qint64 gap = now - lastByteUs;
    lastByteUs = now;
    if (collect == Collect::Line) {
        if (settleUntil >= 0) {
            // First line end seen: more line ends belong to this request.
            if (isLineEnd(c)) {
                buf.append(c);
                if (hasTwoLineEnds(buf) || buf.size() > kMaxLine)
                    finishLine();
                return;
            }
            finishLine();
            startFresh(c, now);
            return;
        }
        if (gap > kLineIdleUs) {
            collect = Collect::None;
            buf.clear();
            startFresh(c, now);
            return;
        }
        if (c == '\n') {
            buf.append(c);
            if (hasTwoLineEnds(buf))
                finishLine();
            else
                settleUntil = now + kLineSettleUs;
            return;
        }
        if (c == '\r' || allowedInLine(buf[0], c)) {
            buf.append(c);
            if (buf.size() > kMaxLine) {
                collect = Collect::None;
                buf.clear();
            }
            return;
        }
        // A letter inside a number line: the line was garbage; start over.
        collect = Collect::None;
        buf.clear();
        startFresh(c, now);
        return;
    }
    if (collect == Collect::Write) {
        if (!allowedInWrite(c) || gap > kWriteIdleUs) {
            collect = Collect::None;
            buf.clear();
            startFresh(c, now);
            return;
        }
        buf.append(c);
        if (c == '\n')
            finishWrite();
        else if (buf.size() > kMaxLine)
            collect = Collect::None, buf.clear();
        return;
    }
    startFresh(c, now);
}

void Simulator::Impl::startFresh(char c, qint64 now)
{
    Q_UNUSED(now);
    bool inIface;
    {
        std::lock_guard<std::mutex> lk(mu);
        inIface = iface;
        if (isLineEnd(c)) {
            // The second CR LF of a line that was already answered.
            if (lastLineRequest >= 0 && lastLineRequest < requests.size()
                && trailingLineEnds(requests[lastLineRequest]) < 4)
                requests[lastLineRequest].append(c);
            return;
        }
        lastLineRequest = -1;
    }
    if (inIface && (c == 'T' || c == 'U' || c == 'G' || c == 'A')) {
        collect = Collect::Line;
        buf = QByteArray(1, c);
        settleUntil = -1;
        return;
    }
    if (inIface && c == 'W') {
        collect = Collect::Write;
        buf = QByteArray(1, c);
        return;
    }
    const bool measCmd = c == 0x02 || c == 'D';
    const bool ifaceCmd = c == 'C';
    if (c == 'P' || c == 'E' || (measCmd && !inIface) || (ifaceCmd && inIface))
        command(c);
    // Anything else is noise on the line.
}

void Simulator::Impl::finishLine()
{
    const QByteArray line = buf;
    collect = Collect::None;
    buf.clear();
    settleUntil = -1;
    if (stripLineEnds(line).isEmpty())
        return;
    complete(line, true);
}

void Simulator::Impl::finishWrite()
{
    const QByteArray seq = buf;
    collect = Collect::None;
    buf.clear();
    complete(seq, false);
}

void Simulator::Impl::command(char c)
{
    complete(QByteArray(1, c), false);
}

// One complete request: log it, let the device act, answer.
void Simulator::Impl::complete(const QByteArray &request, bool isLine)
{
    std::function<std::optional<QByteArray>(const QByteArray &)> ovr;
    bool mute;
    int latency;
    {
        std::lock_guard<std::mutex> lk(mu);
        requests.append(request);
        if (requests.size() > kLogCap) {
            const int drop = int(requests.size() / 2);
            requests.erase(requests.begin(), requests.begin() + drop);
        }
        lastLineRequest = isLine ? int(requests.size()) - 1 : -1;
        if (cutState == CutState::Armed && request.startsWith(cut.from)) {
            cutState = CutState::Counting;
            cutSent = 0;
        }
        mute = silent || cutState == CutState::Cut || cutState == CutState::Unplugging;
        ovr = replyOverride;
        latency = latencyMs;
    }
    if (mute)
        return; // a dead device: it neither answers nor changes its mode
    QByteArray out = reply(request);
    if (ovr) {
        if (std::optional<QByteArray> o = ovr(request))
            out = *o;
    }
    if (out.isEmpty())
        return;
    if (latency > 0 && !sleepUntil(Clock::now() + std::chrono::milliseconds(latency)))
        return;
    send(out);
}

// ------------------------------------------------------------------ replies

QByteArray Simulator::Impl::reply(const QByteArray &request)
{
    const char c = request[0];
    if (request.size() == 1) {
        std::lock_guard<std::mutex> lk(mu);
        switch (c) {
        case 0x02:
            return model.identification + "\r\n";
        case 'D':
            return frame();
        case 'P':
            iface = true;
            table = 0;
            tableData.clear();
            return "IFACE#12\r\n";
        case 'E':
            // Short on purpose: the program reads the menu values from byte 9
            // of the buffer this reply is written over.
            iface = false;
            return "MEAS\r\n";
        case 'C': {
            QByteArray out;
            for (const QByteArray &l : model.languageTable)
                out += l + "\r\n";
            return out.isEmpty() ? QByteArray("\r\n") : out;
        }
        }
        return {};
    }
    if (c == 'W')
        return writeReply(request);
    return lineReply(request);
}

QByteArray Simulator::Impl::lineReply(const QByteArray &request)
{
    const QByteArray text = stripLineEnds(request);
    switch (text[0]) {
    case 'T': {
        int pos = 1;
        const qint64 n = readNumber(text, &pos);
        table = n < 0 || n > 999 ? 0 : int(n);
        {
            std::lock_guard<std::mutex> lk(mu);
            tableData = tableEntries(model, table);
        }
        return "TBLB " + QByteArray::number(table).rightJustified(3, '0') + "\r\n";
    }
    case 'U':
        return uploadReply(text);
    case 'G': {
        if (!validClock(text))
            return "TIMBAD\r\n";
        std::lock_guard<std::mutex> lk(mu);
        clock = text;
        return "TIMRD\r\n";
    }
    case 'A': {
        std::lock_guard<std::mutex> lk(mu);
        const QByteArray line = text.mid(1);
        if (line.isEmpty()) {
            model.languageTable.clear(); // "A" alone opens a new table
        } else {
            if (model.languageTable.size() >= kMaxLanguageLines)
                return "FULL\r\n";
            model.languageTable.append(line);
        }
        return "ASCI\r\n";
    }
    }
    return {};
}

// "U<first> <count>": the entries first .. first+count-1 of the selected
// table, after "UPLD", the first entry and the count, both five digits wide.
QByteArray Simulator::Impl::uploadReply(const QByteArray &text)
{
    int pos = 1;
    const qint64 first = readNumber(text, &pos);
    qint64 count = readNumber(text, &pos);
    if (first < 0 || count < 0)
        return {};
    count = std::min<qint64>(count, kMaxBlock);
    if (tableData.isEmpty()) {
        std::lock_guard<std::mutex> lk(mu);
        tableData = tableEntries(model, table);
    }
    const qint64 end = std::min<qint64>(first + count, tableData.size());
    QByteArray out = "UPLD " + QByteArray::number(first).rightJustified(5, '0') + ' '
        + QByteArray::number(count).rightJustified(5, '0');
    if (first == 0) {
        // A header request is read as one line of at most 101 bytes: entries
        // that would not fit stay out.
        for (qint64 i = first; i < end; ++i) {
            if (out.size() + 1 + tableData[int(i)].size() + 2 > 101)
                break;
            out += ' ' + tableData[int(i)];
        }
    } else {
        out.reserve(int((end - first) * 8 + 24));
        for (qint64 i = first; i < end; ++i)
            out += ' ' + tableData[int(i)];
    }
    return out + "\r\n";
}

// 'W', "0 ", 22 values, CR LF: menu entries 0 to 21.
QByteArray Simulator::Impl::writeReply(const QByteArray &request)
{
    QByteArray body = request.mid(1);
    body.replace(',', '.');
    const QList<QByteArray> parts = body.simplified().split(' ');
    if (parts.size() != 23 || parts[0] != "0")
        return "WERR\r\n";
    QList<QByteArray> values;
    for (int i = 1; i < parts.size(); ++i) {
        bool ok = false;
        parts[i].toDouble(&ok);
        if (!ok)
            return "WERR\r\n";
        values << parts[i];
    }
    std::lock_guard<std::mutex> lk(mu);
    while (model.menu.size() < 28)
        model.menu << QByteArray("0.0000");
    for (int i = 0; i < 22; ++i)
        model.menu[i] = values[i];
    return "WACK\r\n";
}

// One measurement line: unit, layout, then per channel flag, mode, quantity,
// a spare byte (a blank) and the value. Called with mu held.
QByteArray Simulator::Impl::frame()
{
    static constexpr double kPi = 3.14159265358979323846;
    const double t = nowUs() / 1e6;
    auto noise = [&](double a) { return frameRng.range(-a, a); };
    const double p1 = std::clamp(180 + 90 * std::sin(2 * kPi * t / 7.3) + noise(0.6), 0.0, 400.0);
    const double p2 = std::clamp(0.3 * p1 + 12 + 8 * std::sin(2 * kPi * t / 3.1) + noise(0.3), 0.0, 400.0);
    const double temp = std::clamp(42 + 6 * std::sin(2 * kPi * t / 97) + noise(0.1), 20.0, 80.0);
    const double flow = std::clamp(75 + 40 * std::sin(2 * kPi * t / 11 + 1) + noise(0.4), 0.0, 150.0);
    const double rpm = std::clamp(1450 + 40 * std::sin(2 * kPi * t / 13) + noise(3), 0.0, 6000.0);
    const char unit = model.unitLetter;
    const bool us = unit == 'V', uk = unit == 'W';
    const double psi = (us || uk) ? 14.5038 : 1.0;

    const char layout = model.layoutLetter;
    const bool onePanel = QByteArray("ABCDHIJKLM").contains(layout);
    QByteArray out;
    out += unit;
    out += layout;
    const int channels = std::min<int>(onePanel ? 1 : 4, int(model.frameChannels.size()));
    for (int k = 0; k < channels; ++k) {
        const QByteArray ch = model.frameChannels[k].leftJustified(3, 'N', true);
        double v = 0;
        int dec = 1;
        switch (ch[2]) {
        case 'O': v = p1 * psi; dec = psi > 1 ? 0 : 1; break;
        case 'P': v = p2 * psi; dec = psi > 1 ? 0 : 1; break;
        case 'D': v = (p1 - p2) * psi; dec = psi > 1 ? 0 : 1; break;
        case 'T': v = us ? temp * 9 / 5 + 32 : temp; break;
        case 'Q':
        case 'S': v = us ? flow / 3.78541 : uk ? flow / 4.54609 : flow; dec = (us || uk) ? 2 : 1; break;
        case 'R': v = rpm; dec = 0; break;
        case 'E': v = p1 * flow / 600 * ((us || uk) ? 1.34102 : 1.0); dec = 2; break;
        default: v = 0; break;
        }
        double &lo = extreme[k][0];
        double &hi = extreme[k][1];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        if (ch[1] == 'A')
            v = hi;
        else if (ch[1] == 'I')
            v = lo;
        QByteArray value = ch[0] == 'Y' ? QByteArray::number(v, 'f', dec) : QByteArray("0.0");
        if (model.decimalComma)
            value.replace('.', ',');
        out += ch;
        out += ' ';
        out += value;
    }
    return out + "\r\n";
}

// ------------------------------------------------------------------ writing

bool Simulator::Impl::sleepUntil(Clock::time_point t)
{
    while (!quit.load()) {
        const auto now = Clock::now();
        if (now >= t)
            return true;
        std::this_thread::sleep_for(std::min<Clock::duration>(t - now, std::chrono::milliseconds(5)));
    }
    return false;
}

void Simulator::Impl::send(const QByteArray &whole)
{
    if (whole.isEmpty())
        return;
    bool pace;
    int burst, burstLatency;
    QByteArray bytes = whole;
    QByteArray rest;
    bool cutNow = false;
    {
        std::lock_guard<std::mutex> lk(mu);
        if (cutState == CutState::Cut || cutState == CutState::Unplugging)
            return; // nothing leaves a cut device
        if (cutState == CutState::Counting) {
            const qint64 allowed = std::max<qint64>(0, cut.afterBytes - cutSent);
            if (bytes.size() > allowed) {
                rest = bytes.mid(int(allowed));
                bytes.truncate(int(allowed));
                cutNow = true;
            }
            cutSent += bytes.size();
        }
        pace = wire;
        burst = burstBytes;
        burstLatency = burstLatencyMs;
        if (!bytes.isEmpty()) {
            sentLog.append(Received{nowUs(), bytes});
            capLog(sentLog);
        }
    }
    // The bytes before a cut still go, as the wire carries them.
    writePaced(bytes, pace, burst, burstLatency);
    if (cutNow)
        cutLine(rest);
}

void Simulator::Impl::writePaced(const QByteArray &bytes, bool pace, int burst, int burstLatency)
{
    const auto start = Clock::now();
    // When the wire has carried the bytes before offset off.
    auto carried = [&](int off) {
        return start + std::chrono::microseconds(pace ? qint64(off * 1e6 / kWireBytesPerSecond) : 0);
    };
    int off = 0;
    while (off < bytes.size() && !quit.load()) {
        int len = int(bytes.size()) - off;
        auto due = start;
        if (burst > 0) {
            // A full packet leaves as its last byte comes in, a short one when
            // the latency timer runs out after its first.
            len = std::min(len, burst);
            due = len == burst ? carried(off + len) : carried(off) + std::chrono::milliseconds(burstLatency);
        } else if (pace) {
            // Each chunk leaves when the wire would have carried the bytes before it.
            len = std::min(len, kWireChunk);
            due = carried(off);
        }
        if (!sleepUntil(due) || !writeOut(bytes.constData() + off, len))
            return;
        off += len;
    }
}

// The cut comes: the rest of the reply is lost (or held for a resume).
void Simulator::Impl::cutLine(const QByteArray &rest)
{
    bool unplug;
    QString path;
    {
        std::lock_guard<std::mutex> lk(mu);
        unplug = cut.mode == Cut::Mode::Unplug;
        path = slave;
        if (unplug) {
            // Everything before the cut is on the line: a test may read it.
            cutState = CutState::Unplugging;
            busy = false;
        }
    }
    if (unplug)
        changed.notify_all();
    // Closing the master throws away what the program has not read yet, so
    // the bytes before the cut are left to be read first (a real unplug
    // takes what is on the wire; this keeps the cut at its byte).
    if (unplug)
        drainSlave(path);
    std::lock_guard<std::mutex> lk(mu);
    cutState = CutState::Cut;
    backAtUs = cut.backAfterMs >= 0 ? nowUs() + qint64(cut.backAfterMs) * 1000 : -1;
    heldRest = cut.mode == Cut::Mode::Silent && cut.resume ? rest : QByteArray();
    if (cut.mode != Cut::Mode::Unplug)
        return;
    // Unplugged: the line goes, with whatever request was half in.
    removeLinkLocked();
    ::close(master);
    master = -1;
    collect = Collect::None;
    buf.clear();
    settleUntil = -1;
    lastLineRequest = -1;
}

// Waits (a while at most) until the program has read what it was sent.
void Simulator::Impl::drainSlave(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Held exclusively (TIOCEXCL) and we are not root: a reader on an
        // event loop takes its bytes within a few milliseconds.
        sleepUntil(Clock::now() + std::chrono::milliseconds(kDrainBlindMs));
        return;
    }
    // The terminal moves written bytes to the reading side a moment later,
    // so only a queue empty for a while counts as read.
    const auto until = Clock::now() + std::chrono::microseconds(kStallUs);
    auto emptySince = Clock::now();
    while (!quit.load() && Clock::now() < until) {
        int pending = 0;
        if (::ioctl(fd, FIONREAD, &pending) != 0)
            break;
        const auto now = Clock::now();
        if (pending > 0)
            emptySince = now;
        else if (now - emptySince >= std::chrono::milliseconds(kDrainQuietMs))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
}

void Simulator::Impl::comeBack()
{
    QByteArray owed;
    {
        std::lock_guard<std::mutex> lk(mu);
        if (master < 0) {
            QString err;
            if (!openMaster(&err)) {
                error = err;
                backAtUs = nowUs() + 100000; // try again shortly
                backNow = false;
                return;
            }
            if (!link.isEmpty() && !placeLinkLocked(link))
                link.clear();
        }
        cutState = rearmed ? (cut.from.isEmpty() ? CutState::Counting : CutState::Armed) : CutState::Back;
        rearmed = false;
        backNow = false;
        owed.swap(heldRest);
        busy = busy || !owed.isEmpty(); // until it is on the line
    }
    send(owed);
}

// All len bytes in as few writes as the terminal takes; false when the
// device stops, nobody reads, or the line went away.
bool Simulator::Impl::writeOut(const char *data, int len)
{
    auto progress = Clock::now();
    int off = 0;
    while (off < len) {
        if (quit.load())
            return false;
        const ssize_t n = ::write(master, data + off, size_t(len - off));
        if (n > 0) {
            off += int(n);
            {
                std::lock_guard<std::mutex> lk(mu);
                sentCount += n;
            }
            progress = Clock::now();
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (Clock::now() - progress > std::chrono::microseconds(kStallUs))
                return false; // a real device never waits: the bytes are lost
            pollfd p{master, POLLOUT, 0};
            ::poll(&p, 1, 10);
            continue;
        }
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ public

Simulator::Simulator(DeviceModel model) : d(std::make_unique<Impl>(std::move(model))) {}

Simulator::~Simulator()
{
    stop();
}

// A new pseudo-terminal pair; the master kept, the slave left to the program.
bool Simulator::Impl::openMaster(QString *err)
{
    int m = -1, s = -1;
    char name[256] = {};
    if (::openpty(&m, &s, name, nullptr, nullptr) != 0) {
        *err = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    termios tio{};
    if (::tcgetattr(s, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B230400);
        ::cfsetospeed(&tio, B230400);
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(s, TCSANOW, &tio);
    }
    ::close(s); // the program opens the slave itself
    ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
    ::fcntl(m, F_SETFD, FD_CLOEXEC);
    master = m;
    slave = QString::fromLocal8Bit(name);
    return true;
}

bool Simulator::Impl::placeLinkLocked(const QString &linkPath)
{
    const QFileInfo fi(linkPath);
    if (fi.isSymLink()) {
        if (!QFile::remove(linkPath)) {
            error = QStringLiteral("cannot replace %1").arg(linkPath);
            return false;
        }
    } else if (fi.exists()) {
        error = QStringLiteral("%1 exists and is not a symlink").arg(linkPath);
        return false;
    }
    if (::symlink(QFile::encodeName(slave).constData(), QFile::encodeName(linkPath).constData()) != 0) {
        error = QStringLiteral("symlink %1: %2").arg(linkPath, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    link = linkPath;
    return true;
}

// Only our own link goes, never what someone put there since.
void Simulator::Impl::removeLinkLocked()
{
    if (link.isEmpty())
        return;
    const QFileInfo fi(link);
    if (fi.isSymLink() && fi.symLinkTarget() == slave)
        QFile::remove(link);
}

bool Simulator::start()
{
    if (d->thread.joinable())
        return true;
    int w[2];
    if (::pipe(w) != 0) {
        std::lock_guard<std::mutex> lk(d->mu);
        d->error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    std::unique_lock<std::mutex> lk(d->mu);
    QString err;
    if (!d->openMaster(&err)) {
        ::close(w[0]);
        ::close(w[1]);
        d->error = err;
        return false;
    }
    for (int fd : w) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    d->wake[0] = w[0];
    d->wake[1] = w[1];
    d->quit = false;
    d->collect = Impl::Collect::None;
    d->buf.clear();
    d->settleUntil = -1;
    d->error.clear();
    d->iface = false;
    d->receivedCount = 0;
    d->sentCount = 0;
    d->busy = false;
    d->running = true;
    lk.unlock();
    d->thread = std::thread([impl = d.get()] { impl->run(); });
    return true;
}

void Simulator::stop()
{
    if (!d->thread.joinable())
        return;
    d->quit = true;
    const char q = 'q';
    [[maybe_unused]] ssize_t r = ::write(d->wake[1], &q, 1);
    d->thread.join();
    std::lock_guard<std::mutex> lk(d->mu);
    d->running = false;
    d->busy = false;
    d->changed.notify_all();
    if (d->master >= 0)
        ::close(d->master); // the slave side sees the line go away
    ::close(d->wake[0]);
    ::close(d->wake[1]);
    d->master = d->wake[0] = d->wake[1] = -1;
    d->removeLinkLocked();
    d->link.clear();
}

QString Simulator::slavePath() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->slave;
}

QString Simulator::error() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->error;
}

bool Simulator::placeSymlink(const QString &linkPath)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (d->slave.isEmpty()) {
        d->error = QStringLiteral("not started");
        return false;
    }
    return d->placeLinkLocked(linkPath);
}

void Simulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->silent = silent;
}

void Simulator::setWireRate(bool emulate)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->wire = emulate;
}

void Simulator::setReplyLatency(int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->latencyMs = std::max(0, ms);
}

void Simulator::setBurstDelivery(int bytes, int latencyMs)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->burstBytes = std::max(0, bytes);
    d->burstLatencyMs = std::max(0, latencyMs);
}

void Simulator::setReplyOverride(std::function<std::optional<QByteArray>(const QByteArray &)> f)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->replyOverride = std::move(f);
}

void Simulator::writeRaw(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->rawQueue += bytes;
    if (d->wake[1] >= 0) {
        const char w = 'w';
        [[maybe_unused]] ssize_t r = ::write(d->wake[1], &w, 1);
    }
}

void Simulator::armCut(const Cut &cut)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->cut = cut;
    d->cutSent = 0;
    d->heldRest.clear();
    d->backNow = false;
    if (d->cutState == CutState::Cut || d->cutState == CutState::Unplugging) {
        // Still cut: the new cut counts once the device is back.
        d->rearmed = true;
        return;
    }
    d->cutState = cut.from.isEmpty() ? CutState::Counting : CutState::Armed;
}

void Simulator::endCut()
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (d->cutState != CutState::Cut && d->cutState != CutState::Unplugging)
        return;
    d->backNow = true;
    if (d->wake[1] >= 0) {
        const char w = 'b';
        [[maybe_unused]] ssize_t r = ::write(d->wake[1], &w, 1);
    }
}

void Simulator::disarmCut()
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (d->cutState == CutState::Armed || d->cutState == CutState::Counting)
        d->cutState = CutState::None;
}

CutState Simulator::cutState() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->cutState;
}

qint64 Simulator::cutBytesSent() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->cutSent;
}

qint64 Simulator::receivedTotal() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->receivedCount;
}

qint64 Simulator::sentTotal() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->sentCount;
}

bool Simulator::waitIdle(qint64 receivedAtLeast, int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(d->mu);
    return d->changed.wait_for(lk, std::chrono::milliseconds(std::max(0, timeoutMs)),
                               [&] { return d->idle(receivedAtLeast); });
}

QList<Received> Simulator::transcript() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->transcript;
}

QList<Received> Simulator::sent() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->sentLog;
}

void Simulator::clearTranscript()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->transcript.clear();
    d->sentLog.clear();
    d->requests.clear();
    d->lastLineRequest = -1;
}

QList<QByteArray> Simulator::requests() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->requests;
}

QList<QByteArray> Simulator::menuValues() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->model.menu;
}

QByteArray Simulator::clockLine() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->clock;
}

QList<QByteArray> Simulator::languageTable() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->model.languageTable;
}

int Simulator::hangups() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->hangupCount;
}

bool Simulator::interfaceMode() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->iface;
}

DeviceModel Simulator::model() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->model;
}

} // namespace rq7sim
