/*
 * Turns each poll reply that parses into a trend frame into a store entry and, while recording,
 * into a recorder line. It marks a gap first after a lost port or a pause longer than kTrendGapMs,
 * and reports the recorder's error when an add fails.
 */
#include "measure/trendfeed.h"

namespace rq7 {

TrendFeed::TrendFeed(QObject *parent, int capacity) : QObject(parent), m_store(capacity) {}

void TrendFeed::frame(const QByteArray &reply, qint64 t)
{
    const std::optional<TrendFrame> f = trendFrameOf(reply, t);
    if (!f)
        return;
    if (m_recorder.recording()) {
        // The comment goes only into a recording that has lines before it.
        if (m_recorder.lines() > 0 && (m_broken || t - m_last > kTrendGapMs))
            m_recorder.gap(m_last, t);
        if (!m_recorder.add(*f))
            emit recordingStopped(m_recorder.error());
    }
    m_store.add(*f);
    m_last = t;
    m_broken = false;
    emit changed();
}

void TrendFeed::portLost(qint64)
{
    m_store.breakHere();
    m_broken = true;
}

} // namespace rq7
