// The device's line: the pseudo-terminal it serves on, what it writes
// (whole, paced at the wire's rate or in a USB adapter's packets), and the
// cut that silences or unplugs it and brings it back.
#include "sim/simulatorimpl.h"

namespace rq7sim {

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

} // namespace rq7sim
