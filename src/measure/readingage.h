#pragma once
// Whether the reading on the displays is still current. The displays keep
// the last frame's values; once no frame has come for a second (about three
// poll ticks), or at once when the poll stops or the port goes away, those
// values are old, and the window shows them dimmed with the time they were
// read, so nobody takes a pressure that is no longer there for a live one.
#include <QString>
#include <QTime>

namespace rq7 {

inline constexpr qint64 kReadingOldAfterMs = 1000;

class ReadingAge {
public:
    // A frame went onto the displays at now (the link's clock, ms); wall is
    // the time of day it was read.
    void frameShown(qint64 now, const QTime &wall);
    // The poll stopped or the port went away: old at once, until a frame.
    void interrupt();

    // Before the first frame the displays show no value, so nothing is old.
    bool isOld(qint64 now) const;
    // "Last reading hh:mm:ss" while old, else empty.
    QString hint(qint64 now) const;

private:
    bool m_any = false;
    bool m_interrupted = false;
    qint64 m_at = 0;
    QTime m_wall;
};

// The grey level (0..255) of old digits on a display background: 3.2:1
// against it, just above the 3:1 that large text needs to stay readable,
// darker than a light background and lighter than a dark one.
int dimmedGrey(int red, int green, int blue);
// The contrast ratio (1..21) of two colours, from their luminance.
double contrastRatio(int r1, int g1, int b1, int r2, int g2, int b2);

} // namespace rq7
