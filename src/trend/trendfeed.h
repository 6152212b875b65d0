#pragma once
// What the live trend window connects the poll to: each reply decoded into
// the store and, while recording, into the recording.
#include "trend/trendrecorder.h"
#include "trend/trendstore.h"

#include <QObject>

namespace rq7 {

class TrendFeed : public QObject {
    Q_OBJECT
public:
    explicit TrendFeed(QObject *parent = nullptr, int capacity = kTrendCapacity);

    TrendStore &store() { return m_store; }
    TrendRecorder &recorder() { return m_recorder; }

    // A poll reply at wall time t (ms since the epoch) and monotonic time
    // steady (ms): garbage is ignored; a frame goes to the store and, when
    // recording, to the recording, after a gap comment when it comes more
    // than kTrendGapMs after the last one or after portLost(), and after a
    // comment on the clock when its time is earlier than the last line's.
    void frame(const QByteArray &reply, qint64 t, qint64 steady);
    void portLost(qint64 t); // breaks the curves; the next frame writes the gap comment

signals:
    void changed();                                // new points
    void recordingStopped(const QString &message); // writing failed / file removed

private:
    TrendStore m_store;
    TrendRecorder m_recorder;
    qint64 m_last = 0;       // wall time of the last frame
    qint64 m_lastSteady = 0; // its monotonic time
    bool m_broken = false;
};

} // namespace rq7
