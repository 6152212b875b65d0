#include "measure/measurementpoll.h"

#include "link/comlink.h"
#include "measure/measframe.h"

#include <QTimer>
#include <algorithm>

namespace rq7 {

void MeasurementPoll::run(bool on)
{
    if (!on)
        stop();
    else if (!timer() || !timer()->isActive())
        begin();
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
        ComWriteByte('D');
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
    if (reply.size() <= 2 || !hasLineEnd(reply))
        return;
    emit frameReceived(reply);
}

} // namespace rq7
