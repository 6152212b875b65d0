#pragma once
// How long a running transfer has heard nothing from the device: the whole
// seconds since the last byte came (or since the transfer began, when none
// came), told from the link's clock and its count of bytes received. A
// wait is told only from 3 s on, and only when its seconds change.
#include <QtGlobal>
#include <climits>

namespace rq7 {

inline constexpr qint64 kWaitShownAfterMs = 3000;

class SilenceClock {
public:
    // The transfer begins now; received: the link's count of bytes so far.
    void restart(qint64 now, qint64 received)
    {
        m_since = now;
        m_received = received;
        m_seconds = 0;
    }
    // Looked at on every tick. True when the seconds to tell changed
    // (0: no wait to tell, or the device has just answered).
    bool update(qint64 now, qint64 received)
    {
        if (received != m_received) {
            m_received = received;
            m_since = now;
        }
        const qint64 silent = now - m_since;
        const int seconds = silent >= kWaitShownAfterMs ? int(qMin<qint64>(silent / 1000, INT_MAX)) : 0;
        if (seconds == m_seconds)
            return false;
        m_seconds = seconds;
        return true;
    }
    // The transfer is over: true when a wait was being told.
    bool stop()
    {
        const bool was = m_seconds > 0;
        m_seconds = 0;
        return was;
    }
    int seconds() const { return m_seconds; }

private:
    qint64 m_since = 0;
    qint64 m_received = 0;
    int m_seconds = 0;
};

} // namespace rq7
