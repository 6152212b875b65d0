#include "link/exchange.h"

#include "link/comlink.h"
#include "link/interfacemode.h"

#include <QTimer>
#include <cstring>

namespace rq7 {

std::function<void()> Exchange::stopAllHook;

void Exchange::stopAllTransfers()
{
    if (stopAllHook)
        stopAllHook();
}

namespace {
bool g_inTick = false;
bool g_interfaceMode = false;

// A piece of the marker: the reply stops inside it ("IFA" of "IFACE#12",
// begun where the marker may start), or it is the rest of a cut one
// ("ACE#12" and its line end, sent when the device came back). The right
// device answered and the line cut its answer.
bool pieceOfMarker(const char *reply, std::size_t length, const char *marker)
{
    const std::size_t m = std::strlen(marker);
    for (std::size_t k = std::min(length, m - 1); k > 0; --k)
        if (length - k < kMarkerSpan && std::memcmp(reply + length - k, marker, k) == 0)
            return true;
    std::size_t end = length;
    while (end > 0 && (reply[end - 1] == '\r' || reply[end - 1] == '\n'))
        --end;
    return end > 0 && end < m && std::memcmp(reply, marker + m - end, end) == 0;
}
} // namespace

Exchange::Exchange(QTimer *timer, QObject *parent) : QObject(parent), m_timer(timer) {}

bool Exchange::deviceInInterfaceMode() { return g_interfaceMode; }
void Exchange::setDeviceInInterfaceMode(bool on) { g_interfaceMode = on; }
bool Exchange::inTick() { return g_inTick; }

bool Exchange::tick()
{
    if (g_inTick) {
        // A box open from a tick still lets the wait be counted.
        watchSilence();
        return false;
    }
    g_inTick = true;
    struct Reset {
        ~Reset() { g_inTick = false; }
    } reset;
    if (m_running || stepsWhenStopped())
        step();
    // After the step: its reads take in what has arrived.
    watchSilence();
    return true;
}

void Exchange::watchSilence()
{
    if (!m_running)
        return;
    const ComLink &l = link();
    if (m_silence.update(l.now(), l.bytesReceived))
        emit waiting(m_silence.seconds());
}

void Exchange::begin()
{
    m_reader.cancel();
    m_probing = false;
    m_wrongAnswers = 0;
    m_running = true;
    if (m_silence.stop())
        emit waiting(0); // begun again while a wait was told
    m_silence.restart(link().now(), link().bytesReceived);
    if (m_timer)
        m_timer->start();
    emit runningChanged(true);
}

void Exchange::finish()
{
    m_reader.cancel();
    m_probing = false;
    if (m_timer)
        m_timer->stop();
    if (!m_running)
        return;
    m_running = false;
    if (m_silence.stop())
        emit waiting(0);
    emit runningChanged(false);
}

void Exchange::stop()
{
    if (m_timer)
        m_timer->stop();
    if (!m_running)
        return;
    stopped();
    finish();
}

void Exchange::abandon()
{
    const bool wasRunning = m_running;
    stop();
    if (!wasRunning || !g_interfaceMode)
        return;
    // Leaving now, on a user action: one short read of the reply.
    ComWriteByte('E');
    if (transferBeep)
        transferBeep();
    char reply[kLineMax];
    const int n = ComReadLine(reply, sizeof reply);
    if (n >= 4 && std::memcmp(reply, "MEAS", 4) == 0)
        g_interfaceMode = false;
}

StepResult Exchange::collect(std::size_t cut)
{
    const ReplyReader::Status s = m_reader.poll();
    if (s == ReplyReader::Status::Pending)
        return StepResult::Pending;
    // Stored from position 0, as the later parsing expects.
    TransferData &t = transfer();
    const QByteArray &b = m_reader.bytes();
    const std::size_t n = std::min<std::size_t>(std::size_t(b.size()), kReplyMax);
    std::memcpy(t.RxBuffer, b.constData(), n);
    m_replyLength = std::min(n, cut);
    return StepResult::Done;
}

bool Exchange::replyHas(const char *marker)
{
    return markerSearch(transfer().RxBuffer, m_replyLength, marker) >= 0;
}

StepResult Exchange::request(const std::function<void()> &send, std::size_t cut)
{
    if (!m_reader.active()) {
        send();
        m_reader.startLine(kReplyMax, link().byteWaitMs());
        return StepResult::Pending;
    }
    return collect(cut);
}

StepResult Exchange::handshake(const char *marker)
{
    if (!m_reader.active()) {
        // First listen: bytes still coming in from an earlier exchange are
        // drained, a little each tick, before 'P' goes out.
        m_probing = true;
        m_reader.startLine(ReplyReader::kUnlimited, link().byteWaitMs());
        return StepResult::Pending;
    }
    if (m_probing) {
        const ReplyReader::Status s = m_reader.poll();
        if (s == ReplyReader::Status::Pending)
            return StepResult::Pending;
        m_probing = false;
        if (s == ReplyReader::Status::Done)
            return StepResult::Wait;
        ComWriteByte('P');
        m_reader.startLine(kReplyMax, link().byteWaitMs());
        return StepResult::Pending;
    }
    if (collect(kReplyMax) == StepResult::Pending)
        return StepResult::Pending;
    if (m_replyLength == 0)
        return StepResult::Wait;
    // Before the search, which blanks what it passes over.
    const bool cut = pieceOfMarker(transfer().RxBuffer, m_replyLength, marker);
    if (!replyHas(marker)) {
        // No wrong device, a cut answer: it may have taken the 'P', and the
        // next 'P' asks again. Another answer is asked for once more (the
        // probe drains first), since the rest of a reply cut earlier may
        // come just after the 'P': a wrong device answers wrong twice.
        if (cut || ++m_wrongAnswers < kWrongAnswersMax) {
            g_interfaceMode = true;
            return StepResult::Wait;
        }
        m_wrongAnswers = 0;
        return StepResult::Failed;
    }
    m_wrongAnswers = 0;
    g_interfaceMode = true;
    return StepResult::Done;
}

StepResult Exchange::selectTable(int table, std::size_t cut)
{
    const StepResult r = request([table] { ComWriteLine("T" + QByteArray::number(table)); }, cut);
    if (r == StepResult::Pending)
        return r;
    return replyHas("TBLB") ? StepResult::Done : StepResult::Failed;
}

StepResult Exchange::endSequence()
{
    const StepResult r = request(
        [] {
            ComWriteByte('E');
            if (transferBeep)
                transferBeep();
        },
        kReplyMax);
    if (r == StepResult::Pending)
        return r;
    if (m_replyLength >= 4 && std::memcmp(transfer().RxBuffer, "MEAS", 4) == 0) {
        g_interfaceMode = false;
        return StepResult::Done;
    }
    return StepResult::Wait;
}

} // namespace rq7
