#include "measure/readingage.h"

#include "app/messages.h"

#include <algorithm>
#include <cmath>

namespace rq7 {

void ReadingAge::frameShown(qint64 now, const QTime &wall)
{
    m_any = true;
    m_interrupted = false;
    m_at = now;
    m_wall = wall;
}

void ReadingAge::interrupt() { m_interrupted = m_any; }

bool ReadingAge::isOld(qint64 now) const
{
    return m_any && (m_interrupted || now - m_at >= kReadingOldAfterMs);
}

QString ReadingAge::hint(qint64 now) const
{
    if (!isOld(now))
        return QString();
    return Msg("LastReading").arg(m_wall.toString(QStringLiteral("hh:mm:ss")));
}

namespace {

double linear(int c)
{
    const double v = std::clamp(c, 0, 255) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(int r, int g, int b) { return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b); }

int greyOfLuminance(double l)
{
    l = std::clamp(l, 0.0, 1.0);
    const double v = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return int(std::lround(v * 255));
}

constexpr double kDimmedRatio = 3.2;

} // namespace

double contrastRatio(int r1, int g1, int b1, int r2, int g2, int b2)
{
    const double a = luminance(r1, g1, b1) + 0.05;
    const double b = luminance(r2, g2, b2) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

int dimmedGrey(int red, int green, int blue)
{
    const double bg = luminance(red, green, blue);
    // Black and white stand out equally from a background of this luminance:
    // above it a darker grey has room for the ratio, below it a lighter one.
    const double even = std::sqrt(0.05 * 1.05) - 0.05;
    int grey = bg >= even ? greyOfLuminance((bg + 0.05) / kDimmedRatio - 0.05)
                          : greyOfLuminance(kDimmedRatio * (bg + 0.05) - 0.05);
    // Rounding to whole levels may land just short of the ratio: one more step.
    const int step = bg >= even ? -1 : 1;
    while (grey > 0 && grey < 255 && contrastRatio(grey, grey, grey, red, green, blue) < kDimmedRatio)
        grey += step;
    return grey;
}

} // namespace rq7
