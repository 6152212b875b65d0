#pragma once
// The live trend's drawing: a clock-time axis, one curve per seen slot in
// the current data chart's channel colours, each with its own round scale
// and its unit at its axis; gaps stay gaps.
#include "trend/trendstore.h"

#include <QFontMetrics>
#include <QRect>

class QPainter;

namespace rq7 {

struct TrendView {
    qint64 from = 0, to = 0; // ms since the epoch
    bool show[kTrendSlots] = {true, true, true, true, true};
};

void paintTrend(QPainter &p, const QRect &area, const TrendStore &s, const TrendView &v);
// The plot rectangle inside area (axes excluded), and the time at a pixel x.
QRect trendPlotRect(const QRect &area, const TrendStore &s, const TrendView &v, const QFontMetrics &fm);
qint64 trendTimeAt(const QRect &plot, const TrendView &v, int x);

} // namespace rq7
