// The RQ7100 on the master side of a pseudo-terminal.
//
// One service thread owns the master and the request parser: it puts the
// line's bytes together into requests (which bytes start one is the
// Device's to say, since it depends on the mode; when one ends depends on
// timing, so that stays here) and hands each whole request to the Device.
// Everything the public methods read or change is behind one mutex. Replies
// are written without holding it, so a slow reader (or the paced wire)
// never blocks the caller of a public method.
#include "sim/simulatorimpl.h"

namespace rq7sim {
namespace {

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

} // namespace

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
    Device::Framing framing;
    {
        std::lock_guard<std::mutex> lk(mu);
        if (isLineEnd(c)) {
            // The second CR LF of a line that was already answered.
            if (lastLineRequest >= 0 && lastLineRequest < requests.size()
                && trailingLineEnds(requests[lastLineRequest]) < 4)
                requests[lastLineRequest].append(c);
            return;
        }
        lastLineRequest = -1;
        framing = device.framing(c);
    }
    if (framing == Device::Framing::Line) {
        collect = Collect::Line;
        buf = QByteArray(1, c);
        settleUntil = -1;
        return;
    }
    if (framing == Device::Framing::Write) {
        collect = Collect::Write;
        buf = QByteArray(1, c);
        return;
    }
    if (framing == Device::Framing::Command)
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
    QByteArray out;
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
        // A dead device neither answers nor changes its mode.
        if (silent || cutState == CutState::Cut || cutState == CutState::Unplugging)
            return;
        out = device.reply(request, nowUs());
        ovr = replyOverride;
        latency = latencyMs;
    }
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

} // namespace rq7sim
