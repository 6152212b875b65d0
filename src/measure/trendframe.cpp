/*
 * Gives every trend frame an empty layout key and every slot letter -1, and turns no reply into a
 * frame.
 */
#include "measure/trendframe.h"

namespace rq7 {

QString TrendFrame::layoutKey() const { return {}; }
int trendSlotOf(char) { return -1; }
std::optional<TrendFrame> trendFrameOf(const QByteArray &, qint64) { return std::nullopt; }

} // namespace rq7
