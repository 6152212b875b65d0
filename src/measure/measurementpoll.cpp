#include "measure/measurementpoll.h"

#include "link/comlink.h"
#include "measure/measframe.h"

#include <QTimer>
#include <algorithm>

namespace rq7 {

void MeasurementPoll::run(bool on)
{
    if (!on) {
        stop();
    } else if (!timer() || !timer()->isActive()) {
        // A transfer that gave up on a silent device left it in interface
        // mode, where it ignores 'D' until it gets its 'E'.
        m_leaving = Exchange::deviceInInterfaceMode();
        m_sendEnd = m_leaving;
        begin();
    }
}

void MeasurementPoll::setPollPhase(int phase)
{
    m_state = PollState(std::clamp(phase, 0, 2));
}

void MeasurementPoll::step()
{
    ComLink &l = link();
    if (!ComHandle())
        ComOpen();
    if (m_state == PollState::Request) {
        // While the device may still be in interface mode, 'E' and 'D' take
        // turns: 'E' is harmless to a measuring device.
        ComWriteByte(m_sendEnd ? 'E' : 'D');
        m_sendEnd = m_leaving && !m_sendEnd;
        m_reader.startLine(kReplyMax, ReplyReader::kNoFirstLimit);
        m_countedUntil = l.now();
        m_state = PollState::Waiting;
        return;
    }
    if (!m_reader.active() && m_reader.size() == 0) {
        // Waiting without a request of ours (the phase was set from outside).
        m_reader.startLine(kReplyMax, ReplyReader::kNoFirstLimit);
        m_countedUntil = l.now();
    }
    const ReplyReader::Status s = m_reader.poll();
    if (m_reader.size() == 0) {
        // Nothing yet: an unanswered request is repeated every third tick.
        m_state = m_state == PollState::Waiting ? PollState::WaitingMore : PollState::Request;
        // The silence counts as the byte time-outs a waiting read would have
        // had, so the circles turn red after the same time without answer.
        const qint64 wait = l.byteWaitMs();
        const qint64 n = std::min<qint64>(kPollTimeoutsPerTick, (l.now() - m_countedUntil) / wait);
        for (qint64 i = 0; i < n; ++i)
            l.countTimeout();
        m_countedUntil = n == kPollTimeoutsPerTick ? l.now() : m_countedUntil + n * wait;
        return;
    }
    if (s == ReplyReader::Status::Pending)
        return; // still coming in: the next tick reads the rest
    m_state = PollState::Request;
    const QByteArray reply = m_reader.bytes();
    m_reader.clear();
    if (std::size_t(reply.size()) >= kReplyMax || !hasLineEnd(reply)) {
        // No frame: the rest of an earlier transfer's reply, which the device
        // may still be sending by the kilobyte. Dropped at once, not a read
        // at a time, so the next request's frame comes without delay.
        ComPurge(PurgeRxAbort | PurgeRxClear);
        return;
    }
    const bool frame = reply.size() > 2 && !reply.startsWith("MEAS");
    if (m_leaving && (frame || reply.startsWith("MEAS"))) {
        // The device measures: no later transfer needs to send it 'E'.
        m_leaving = m_sendEnd = false;
        Exchange::setDeviceInInterfaceMode(false);
    }
    if (frame)
        emit frameReceived(reply);
}

} // namespace rq7
