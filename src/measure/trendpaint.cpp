/*
 * Paints nothing, uses the whole area as the plot rectangle and maps every position to the view's
 * start time.
 */
#include "measure/trendpaint.h"

#include <QPainter>

namespace rq7 {

void paintTrend(QPainter &, const QRect &, const TrendStore &, const TrendView &) {}
QRect trendPlotRect(const QRect &area, const TrendStore &, const TrendView &, const QFontMetrics &) { return area; }
qint64 trendTimeAt(const QRect &, const TrendView &v, int) { return v.from; }

} // namespace rq7
