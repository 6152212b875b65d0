#pragma once
// Axis ticks on round values: a range widened to whole steps of 1, 2 or 5
// times a power of ten, so that ticks spread evenly over it fall on round
// numbers.
#include <QByteArray>

namespace rq7 {

struct RoundTicks {
    double lo = 0, hi = 1; // the range widened: lo' <= lo, hi' >= hi
    double step = 0.2;     // the distance between ticks
    int count = 6;         // ticks from lo' to hi'
};

// The smallest round step whose widened range has at most maxTicks ticks.
RoundTicks roundTicks(double lo, double hi, int maxTicks);

// A printf format that shows every multiple of step exactly: "%.0f" for
// steps of 1 and up, "%.1f" for 0.1 to 0.5, ...
QByteArray tickFormat(double step);

} // namespace rq7
