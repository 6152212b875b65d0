/*
 * Recording never starts and no frame is ever accepted; marking a gap and stopping do nothing.
 */
#include "measure/trendrecorder.h"

namespace rq7 {

bool TrendRecorder::start(const QString &, QString *) { return false; }
bool TrendRecorder::add(const TrendFrame &) { return false; }
void TrendRecorder::gap(qint64, qint64) {}
void TrendRecorder::stop() {}

} // namespace rq7
