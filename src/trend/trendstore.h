#pragma once
// The live readings of the last hours in a ring of fixed size: per frame its
// time, a float per slot and a few bits (value there, slot present, start of
// a stretch); names and units only where they change. Read back thinned to
// one span per pixel column, so a day of frames draws as fast as a minute.
//
// The frames are kept in the order of their monotonic times. Every time
// given to or returned by the store is a wall-clock time: a frame's
// monotonic time plus the latest frame's wall offset, so a clock step moves
// the whole past along with it instead of clearing or scrambling it.
#include "trend/trendframe.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace rq7 {

inline constexpr int kTrendCapacity = 288000; // 24 h at the poll's 300 ms
inline constexpr qint64 kTrendGapMs = 2000;   // frames further apart are not joined

// The values of one slot falling into one pixel column; joined: a line
// comes to it from the previous span.
struct TrendSpan {
    int column;
    float min, max, first, last;
    bool joined;
};

class TrendStore {
public:
    explicit TrendStore(int capacity = kTrendCapacity);

    // A frame further than kTrendGapMs after the last (by the monotonic
    // clock), or after breakHere(), starts a new stretch.
    void add(const TrendFrame &f);
    void breakHere(); // the next frame is not joined to the last (port lost, pause)
    void clear();

    int capacity() const { return m_capacity; }
    int size() const { return m_count; }
    qint64 firstTime() const; // 0 when empty
    qint64 lastTime() const;  // 0 when empty
    // As of the latest frame that had the slot.
    QString name(int slot) const;
    QString unit(int slot) const;
    bool seen(int slot) const;
    // The store holds a value of the slot in its latest unit (a sensor
    // flagged absent all along has none).
    bool valued(int slot) const;

    // The slot's values over [from, to] thinned to one span per pixel column
    // of `columns` (minimum and maximum kept). Only values in the slot's
    // latest unit count. A frame without a value of the slot (OVER, a sensor
    // error) breaks its curve. Appends to *out after clearing it.
    void thin(int slot, qint64 from, qint64 to, int columns, std::vector<TrendSpan> *out) const;
    // The value range of the slot over [from, to]; nothing when no value there.
    std::optional<std::pair<double, double>> range(int slot, qint64 from, qint64 to) const;
    // The frame nearest to t within maxDistance, with its names and units.
    std::optional<TrendFrame> nearest(qint64 t, qint64 maxDistance) const;

    // Bytes held for frames and layouts (for the benchmark).
    std::size_t memoryBytes() const;

private:
    struct Layout {
        qint64 seq; // the first frame it applies to
        QString name[kTrendSlots];
        QString unit[kTrendSlots];
    };
    int physical(int i) const { return int((m_head + i) % m_capacity); }
    int firstAtOrAfter(qint64 steady) const; // index 0..size()
    qint64 validSince(int slot) const;  // the first frame seq of the slot's latest unit
    const Layout &layoutOf(qint64 seq) const;

    int m_capacity;
    int m_head = 0;  // physical index of the oldest frame
    int m_count = 0;
    qint64 m_firstSeq = 0; // sequence number of the oldest frame
    bool m_breakNext = false;
    qint64 m_wallOffset = 0; // wall minus monotonic time of the latest frame
    std::vector<qint64> m_time; // monotonic
    std::vector<float> m_value;      // kTrendSlots per frame
    std::vector<std::uint16_t> m_bits; // has bits 0..4, present bits 5..9, stretch start bit 10
    std::vector<Layout> m_layouts;   // by rising seq
    bool m_seen[kTrendSlots] = {};
    qint64 m_lastValued[kTrendSlots]; // seq of the latest frame with a value, -1 for none
    QString m_name[kTrendSlots], m_unit[kTrendSlots];
};

} // namespace rq7
