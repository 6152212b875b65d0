#include "charts/roundticks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rq7 {

namespace {

// A value a rounding error off a multiple of the step still counts as on it.
constexpr double kSlack = 1e-9;

} // namespace

RoundTicks roundTicks(double lo, double hi, int maxTicks)
{
    RoundTicks r;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return r;
    if (!(hi > lo))
        hi = lo + 1;
    // Three ticks always fit: a step as wide as the range has at most one
    // multiple inside it.
    maxTicks = std::max(maxTicks, 3);
    const double spread = (hi - lo) / (maxTicks - 1);
    auto widened = [&](double step) {
        // + 0.0: no "-0" at a range that starts or ends at zero
        r.lo = std::floor(lo / step + kSlack) * step + 0.0;
        r.hi = std::ceil(hi / step - kSlack) * step + 0.0;
        const double count = std::round((r.hi - r.lo) / step) + 1;
        r.step = step;
        r.count = count <= maxTicks ? int(count) : 0;
        return count <= maxTicks; // also false for a step too fine to count with
    };
    if (std::isfinite(spread) && spread > 0) {
        // The round steps from the one at or below the even spread upwards.
        double power = std::pow(10.0, std::floor(std::log10(spread)));
        if (!(power > 0))
            power = std::numeric_limits<double>::min();
        for (; std::isfinite(power); power *= 10)
            for (double m : {1.0, 2.0, 5.0})
                if (widened(m * power))
                    return r;
    }
    // Values near the ends of the number range: the range as it is, ticks
    // at its ends and middle.
    r.lo = lo;
    r.hi = hi;
    r.step = hi / 2 - lo / 2;
    r.count = 3;
    return r;
}

QByteArray tickFormat(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return "%g";
    const int decimals = std::max(0, -int(std::floor(std::log10(step) + kSlack)));
    return "%." + QByteArray::number(decimals) + 'f';
}

} // namespace rq7
