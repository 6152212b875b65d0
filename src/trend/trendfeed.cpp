#include "trend/trendfeed.h"

namespace rq7 {

TrendFeed::TrendFeed(QObject *parent, int capacity) : QObject(parent), m_store(capacity) {}

void TrendFeed::frame(const QByteArray &reply, qint64 t, qint64 steady)
{
    const std::optional<TrendFrame> f = trendFrameOf(reply, t, steady);
    if (!f)
        return;
    if (m_recorder.recording()) {
        // The comments go only into a recording that has lines before them.
        // Gaps are measured by the monotonic clock, so a clock step is no gap.
        const qint64 elapsed = steady - m_lastSteady;
        if (m_recorder.lines() > 0 && (m_broken || elapsed > kTrendGapMs))
            m_recorder.gap(m_last, t < m_last ? m_last + elapsed : t);
        // The times in the file run backwards here: said with the clock's
        // reading just before the step.
        if (m_recorder.lines() > 0 && t < m_last)
            m_recorder.clockBack(m_last + elapsed, t);
        if (!m_recorder.add(*f))
            emit recordingStopped(m_recorder.error());
    }
    m_store.add(*f);
    m_last = t;
    m_lastSteady = steady;
    m_broken = false;
    emit changed();
}

void TrendFeed::portLost(qint64)
{
    m_store.breakHere();
    m_broken = true;
}

} // namespace rq7
