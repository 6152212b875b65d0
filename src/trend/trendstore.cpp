/*
 * Keeps the latest frames in a fixed-size ring spread over three parallel vectors: monotonic
 * times, kTrendSlots floats per frame, and a 16-bit flag word. The vectors grow by push_back until
 * they reach capacity, and after that each new frame overwrites the oldest one at m_head. A
 * logical index i is turned into a slot by physical(), while the sequence number m_firstSeq + i
 * stays fixed for a frame and keys the name/unit layouts. The readers thin, range and nearest
 * binary-search the monotonic times after subtracting the latest wall offset, and start no earlier
 * than validSince(), so only values in a slot's latest unit are read.
 */
#include "trend/trendstore.h"

#include <algorithm>

namespace rq7 {

namespace {

// Flag layout per slot k: value bit k, present bit 5 + k. For example, slot 2 present with a value
// gives 4 | 128 = 132, plus 1024 when the frame starts a stretch.
constexpr std::uint16_t kHas = 1;             // << slot
constexpr std::uint16_t kPresent = 1 << 5;    // << slot
constexpr std::uint16_t kStretch = 1 << 10;   // the frame starts a stretch

} // namespace

TrendStore::TrendStore(int capacity) : m_capacity(std::max(capacity, 1))
{
    // Reserved, not filled: the pages are only touched as frames come.
    m_time.reserve(std::size_t(m_capacity));
    m_value.reserve(std::size_t(m_capacity) * kTrendSlots);
    m_bits.reserve(std::size_t(m_capacity));
    std::fill(std::begin(m_lastValued), std::end(m_lastValued), -1);
}

void TrendStore::add(const TrendFrame &f)
{
    // The newest frame's monotonic time, or 0 when the ring is empty.
    const qint64 lastSteady = m_count ? m_time[std::size_t(physical(m_count - 1))] : 0;
    // A monotonic clock never goes back; should it, the frame keeps the order.
    const qint64 steady = m_count ? std::max(f.steady, lastSteady) : f.steady;
    // With the last frame at 10000 ms, a frame at 12500 starts a new stretch (2500 > 2000). One at
    // exactly 12000 is still joined.
    bool stretch = m_count == 0 || m_breakNext || steady - lastSteady > kTrendGapMs;
    m_breakNext = false;
    // Only the latest frame's offset is kept, so a clock step shifts every stored frame's wall
    // time together.
    m_wallOffset = f.time - steady;
    std::uint16_t bits = stretch ? kStretch : 0;
    for (int k = 0; k < kTrendSlots; ++k) {
        if (f.present[k])
            bits |= kPresent << k;
        if (f.present[k] && f.has[k])
            bits |= kHas << k;
    }
    // Taken before m_firstSeq moves on a wrap. With a full ring it equals the old m_firstSeq +
    // capacity, which after the increment is the newest logical index.
    const qint64 seq = m_firstSeq + m_count;
    int at;
    // The vectors grow one frame at a time up to capacity, so memory is touched only as frames
    // arrive.
    if (int(m_time.size()) < m_capacity) {
        at = int(m_time.size());
        m_time.push_back(0);
        m_value.resize(m_value.size() + kTrendSlots);
        m_bits.push_back(0);
        ++m_count;
    } else if (m_count < m_capacity) {
        at = physical(m_count);
        ++m_count;
    } else {
        // Full ring: the new frame lands on the oldest slot, and the logical start and the
        // sequence base both advance by one.
        at = m_head; // the oldest goes
        m_head = (m_head + 1) % m_capacity;
        ++m_firstSeq;
    }
    m_time[std::size_t(at)] = steady;
    m_bits[std::size_t(at)] = bits;
    for (int k = 0; k < kTrendSlots; ++k)
        m_value[std::size_t(at) * kTrendSlots + k] = f.present[k] && f.has[k] ? float(f.value[k]) : 0.0f;

    // Names and units: a new layout entry only when one of the present slots changed.
    bool changed = m_layouts.empty();
    // Only present slots are compared, so an absent slot with a different name or unit does not
    // create an entry.
    for (int k = 0; k < kTrendSlots && !changed; ++k)
        changed = f.present[k] && (f.name[k] != m_layouts.back().name[k] || f.unit[k] != m_layouts.back().unit[k]);
    if (changed) {
        // Starts from the previous entry so that slots absent in this frame keep their last known
        // name and unit.
        Layout l = m_layouts.empty() ? Layout{} : m_layouts.back();
        l.seq = seq;
        for (int k = 0; k < kTrendSlots; ++k)
            if (f.present[k]) {
                l.name[k] = f.name[k];
                l.unit[k] = f.unit[k];
            }
        m_layouts.push_back(l);
    }
    // Entries wholly before the oldest frame are of no use any more.
    std::size_t drop = 0;
    // The last entry whose seq is at or before the oldest frame must stay, because it covers that
    // frame. For example, with entries at 0, 50 and 120 and m_firstSeq 60, only the entry at 0 is
    // dropped.
    while (drop + 1 < m_layouts.size() && m_layouts[drop + 1].seq <= m_firstSeq)
        ++drop;
    if (drop > 0)
        m_layouts.erase(m_layouts.begin(), m_layouts.begin() + std::ptrdiff_t(drop));
    // The per-slot current name, unit and last valued seq follow only frames where the slot is
    // present.
    for (int k = 0; k < kTrendSlots; ++k)
        if (f.present[k]) {
            if (f.has[k])
                m_lastValued[k] = seq;
            m_seen[k] = true;
            m_name[k] = f.name[k];
            m_unit[k] = f.unit[k];
        }
}

void TrendStore::breakHere() { m_breakNext = true; }

// Resets the ring to empty but keeps m_capacity. std::vector::clear keeps the reserved storage.
void TrendStore::clear()
{
    m_head = 0;
    m_count = 0;
    m_firstSeq = 0;
    m_breakNext = false;
    m_wallOffset = 0;
    m_time.clear();
    m_value.clear();
    m_bits.clear();
    m_layouts.clear();
    for (int k = 0; k < kTrendSlots; ++k) {
        m_seen[k] = false;
        m_lastValued[k] = -1;
        m_name[k].clear();
        m_unit[k].clear();
    }
}

// m_head is logical index 0, the oldest frame.
qint64 TrendStore::firstTime() const { return m_count ? m_time[std::size_t(m_head)] + m_wallOffset : 0; }
qint64 TrendStore::lastTime() const { return m_count ? m_time[std::size_t(physical(m_count - 1))] + m_wallOffset : 0; }

QString TrendStore::name(int slot) const { return slot >= 0 && slot < kTrendSlots ? m_name[slot] : QString(); }
QString TrendStore::unit(int slot) const { return slot >= 0 && slot < kTrendSlots ? m_unit[slot] : QString(); }
bool TrendStore::seen(int slot) const { return slot >= 0 && slot < kTrendSlots && m_seen[slot]; }

bool TrendStore::valued(int slot) const
{
    // Requires the slot's last value to still be in the ring and not older than the start of its
    // current unit.
    return seen(slot) && m_lastValued[slot] >= m_firstSeq && m_lastValued[slot] >= validSince(slot);
}

// Lower bound over logical indices. It returns m_count when every stored time is before steady,
// and relies on the times never going down.
int TrendStore::firstAtOrAfter(qint64 steady) const
{
    int lo = 0, hi = m_count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (m_time[std::size_t(physical(mid))] < steady)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Values of a slot in an older unit (bar before a switch to psi) are left
// out, so one scale never mixes units.
qint64 TrendStore::validSince(int slot) const
{
    // Walks back to the newest layout whose unit differs from the current one, so the current unit
    // starts at the entry after it. For example, bar at seq 0 and psi at 40 and 90 with psi
    // current gives 40. No differing entry means the whole ring counts.
    for (std::size_t i = m_layouts.size(); i-- > 0;)
        if (m_layouts[i].unit[slot] != m_unit[slot])
            return i + 1 < m_layouts.size() ? m_layouts[i + 1].seq : m_firstSeq + m_count;
    return m_firstSeq;
}

const TrendStore::Layout &TrendStore::layoutOf(qint64 seq) const
{
    auto it = std::upper_bound(m_layouts.begin(), m_layouts.end(), seq,
                               [](qint64 s, const Layout &l) { return s < l.seq; });
    // A seq before every entry falls back to the first entry.
    return it == m_layouts.begin() ? *it : *(it - 1);
}

void TrendStore::thin(int slot, qint64 from, qint64 to, int columns, std::vector<TrendSpan> *out) const
{
    out->clear();
    if (slot < 0 || slot >= kTrendSlots || columns <= 0 || to <= from || m_count == 0)
        return;
    // Switches to monotonic time so the range can be compared with m_time directly.
    from -= m_wallOffset;
    to -= m_wallOffset;
    const std::uint16_t has = std::uint16_t(kHas << slot);
    const qint64 since = validSince(slot);
    // Starts at whichever comes later: the first frame at or after from, or the first frame of the
    // slot's current unit.
    int i = std::max(firstAtOrAfter(from), int(std::max<qint64>(0, since - m_firstSeq)));
    // For example, 800 columns over 80000 ms gives 0.01 column per ms, so a frame 40000 ms in
    // lands in column 400.
    const double perMs = double(columns) / double(to - from);
    bool broken = true;   // nothing to join to yet
    // The physical index walks on without a division per frame.
    std::size_t p = std::size_t(physical(i));
    const std::size_t cap = std::size_t(m_capacity);
    // p wraps to 0 at capacity instead of calling physical() on every step.
    for (; i < m_count; ++i, p = p + 1 == cap ? 0 : p + 1) {
        const qint64 t = m_time[p];
        if (t > to)
            break;
        const std::uint16_t bits = m_bits[p];
        // Over range or a sensor error: the curve must not bridge it.
        if ((bits & kStretch) || !(bits & has))
            broken = true;
        if (!(bits & has))
            continue;
        const float v = m_value[p * kTrendSlots + std::size_t(slot)];
        // A frame exactly at to would give column == columns, so it is clamped to the last column.
        const int column = std::min(columns - 1, int(double(t - from) * perMs));
        const bool joined = !broken;
        // A value joins the current span only when no break came between them. After a break, even
        // the same column gets a new span, so the line is not drawn across the gap.
        if (joined && !out->empty() && out->back().column == column) {
            TrendSpan &s = out->back();
            s.min = std::min(s.min, v);
            s.max = std::max(s.max, v);
            s.last = v;
        } else {
            // A new span starts with min, max, first and last all equal to v.
            out->push_back(TrendSpan{column, v, v, v, v, joined});
        }
        broken = false;
    }
}

std::optional<std::pair<double, double>> TrendStore::range(int slot, qint64 from, qint64 to) const
{
    if (slot < 0 || slot >= kTrendSlots || m_count == 0)
        return std::nullopt;
    const std::uint16_t has = std::uint16_t(kHas << slot);
    const qint64 since = validSince(slot);
    bool any = false;
    float lo = 0, hi = 0;
    int i = std::max(firstAtOrAfter(from - m_wallOffset), int(std::max<qint64>(0, since - m_firstSeq)));
    // Clamped so that physical() gets a valid index even when i == m_count, in which case the loop
    // does not run.
    std::size_t p = std::size_t(physical(std::min(i, m_count - 1)));
    const std::size_t cap = std::size_t(m_capacity);
    for (; i < m_count; ++i, p = p + 1 == cap ? 0 : p + 1) {
        // Compares wall times here, whereas thin converts from and to into monotonic time once.
        if (m_time[p] + m_wallOffset > to)
            break;
        if (!(m_bits[p] & has))
            continue;
        const float v = m_value[p * kTrendSlots + std::size_t(slot)];
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return std::make_pair(double(lo), double(hi));
}

std::optional<TrendFrame> TrendStore::nearest(qint64 t, qint64 maxDistance) const
{
    if (m_count == 0)
        return std::nullopt;
    t -= m_wallOffset;
    const int after = firstAtOrAfter(t);
    int best = -1;
    qint64 bestDistance = 0;
    // Only the frames on either side of t can be nearest. On a tie the earlier one wins because
    // the comparison is strict.
    for (int i : {after - 1, after})
        if (i >= 0 && i < m_count) {
            const qint64 d = std::abs(m_time[std::size_t(physical(i))] - t);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
    if (best < 0 || bestDistance > maxDistance)
        return std::nullopt;
    const std::size_t p = std::size_t(physical(best));
    // The layout in force at that frame's sequence number supplies its names and units.
    const Layout &l = layoutOf(m_firstSeq + best);
    TrendFrame f;
    f.time = m_time[p] + m_wallOffset;
    f.steady = m_time[p];
    for (int k = 0; k < kTrendSlots; ++k) {
        f.present[k] = m_bits[p] & (kPresent << k);
        f.has[k] = m_bits[p] & (kHas << k);
        f.value[k] = f.has[k] ? double(m_value[p * kTrendSlots + std::size_t(k)]) : 0.0;
        if (f.present[k]) {
            f.name[k] = l.name[k];
            f.unit[k] = l.unit[k];
        }
    }
    return f;
}

// Counts the reserved vector capacity, not just the used part, plus the QString buffers, which are
// sized in QChars.
std::size_t TrendStore::memoryBytes() const
{
    std::size_t n = m_time.capacity() * sizeof(qint64) + m_value.capacity() * sizeof(float)
                    + m_bits.capacity() * sizeof(std::uint16_t) + m_layouts.capacity() * sizeof(Layout);
    for (const Layout &l : m_layouts)
        for (int k = 0; k < kTrendSlots; ++k)
            n += std::size_t(l.name[k].capacity() + l.unit[k].capacity()) * sizeof(QChar);
    return n;
}

} // namespace rq7
