/*
 * The store keeps only its capacity. Adding, breaking and clearing do nothing, and both times read
 * 0. Names and units are empty and no slot counts as seen. Thinning empties the given vector, and
 * range and nearest find nothing.
 */
#include "measure/trendstore.h"

namespace rq7 {

TrendStore::TrendStore(int capacity) : m_capacity(capacity) {}
void TrendStore::add(const TrendFrame &) {}
void TrendStore::breakHere() {}
void TrendStore::clear() {}
qint64 TrendStore::firstTime() const { return 0; }
qint64 TrendStore::lastTime() const { return 0; }
QString TrendStore::name(int) const { return {}; }
QString TrendStore::unit(int) const { return {}; }
bool TrendStore::seen(int) const { return false; }
void TrendStore::thin(int, qint64, qint64, int, std::vector<TrendSpan> *out) const { out->clear(); }
std::optional<std::pair<double, double>> TrendStore::range(int, qint64, qint64) const { return std::nullopt; }
std::optional<TrendFrame> TrendStore::nearest(qint64, qint64) const { return std::nullopt; }
std::size_t TrendStore::memoryBytes() const { return 0; }

} // namespace rq7
