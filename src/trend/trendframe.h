#pragma once
// One poll reply as the live trend keeps it: the readings put into five
// fixed slots in the current data chart's channel order (P1, P2, T, Q or N,
// power), each value as a number or none.
#include <QByteArray>
#include <QString>
#include <optional>

namespace rq7 {

inline constexpr int kTrendSlots = 5; // P1, P2, T, Q or N, power
// A number of 39 digits and more is garbage, not a reading: no value. (The
// store's float would take it as infinite from 3.4e38 on.)
inline constexpr double kTrendValueLimit = 1e38;

struct TrendFrame {
    qint64 time = 0;                // ms since the epoch, as the wall clock read it
    qint64 steady = 0;              // ms of a monotonic clock: orders the frames and measures their gaps
    bool present[kTrendSlots] = {}; // the channel is in the frame (a column in the recording)
    bool has[kTrendSlots] = {};     // it has a finite value (OVER, UNDER, no sensor: false)
    double value[kTrendSlots] = {};
    QString name[kTrendSlots];      // "P1", "P2", "T", "Q" or "N", "PW"; "max"/"min" added for those modes
    QString unit[kTrendSlots];      // as the panels show it: "bar", "psi", "°C", "l/min", ...
    // The names and units of the present slots; a change starts a new CSV header.
    QString layoutKey() const;
};

// The slot a channel block's quantity letter goes to, -1 for none.
int trendSlotOf(char quantity);

// Nothing for a reply that is not a valid frame (garbage, no channel).
std::optional<TrendFrame> trendFrameOf(const QByteArray &reply, qint64 time, qint64 steady);

} // namespace rq7
