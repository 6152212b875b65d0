#include "measure/trendfeed.h"

namespace rq7 {

TrendFeed::TrendFeed(QObject *parent, int capacity) : QObject(parent), m_store(capacity) {}
void TrendFeed::frame(const QByteArray &, qint64) {}
void TrendFeed::portLost(qint64) {}

} // namespace rq7
