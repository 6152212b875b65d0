// The RQ7100 on the master side of a pseudo-terminal.
//
// One service thread owns the master and the request parser; everything the
// public methods read or change is behind one mutex. Replies are written
// without holding it, so a slow reader (or the paced wire) never blocks the
// caller of a public method.
#include "sim/simulatorimpl.h"

namespace rq7sim {
namespace {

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

} // namespace rq7sim
