#include "trend/trendframe.h"

#include "app/csvtext.h"
#include "measure/measframe.h"

#include <cmath>

namespace rq7 {

QString TrendFrame::layoutKey() const
{
    QString key;
    for (int k = 0; k < kTrendSlots; ++k)
        if (present[k])
            key += QString::number(k) + QLatin1Char('\x1f') + name[k] + QLatin1Char('\x1f') + unit[k] + QLatin1Char('\x1e');
    return key;
}

int trendSlotOf(char q)
{
    switch (q) {
    case 'O': return 0;
    case 'P': case 'D': return 1; // the difference P1-P2 takes P2's place
    case 'T': return 2;
    case 'Q': case 'S': case 'R': return 3;
    case 'E': return 4;
    default: return -1;
    }
}

namespace {

bool isValueByte(unsigned char b) { return (b < 'A' && b != '\r') || b >= 0x80; }

// A channel block's four bytes as the device sends them: sensor flag, mode,
// quantity, spare.
bool isBlockAt(const QByteArray &r, int pos)
{
    if (pos + 4 > r.size())
        return false;
    const char flag = r[pos], mode = r[pos + 1], q = r[pos + 2];
    return (flag == 'Y' || flag == 'N') && (mode == 'N' || mode == 'A' || mode == 'I') && trendSlotOf(q) >= 0
           && r[pos + 3] != '\r';
}

QString slotName(char q, char mode)
{
    QString n;
    switch (q) {
    case 'O': n = QStringLiteral("P1"); break;
    case 'P': n = QStringLiteral("P2"); break;
    case 'D': n = QStringLiteral("P1-P2"); break;
    case 'T': n = QStringLiteral("T"); break;
    case 'Q': case 'S': n = QStringLiteral("Q"); break;
    case 'R': n = QStringLiteral("N"); break;
    default: n = QStringLiteral("PW"); break;
    }
    if (mode == 'A')
        n += QStringLiteral("max");
    else if (mode == 'I')
        n += QStringLiteral("min");
    return n;
}

// The unit as the panel's label shows it for the unit letter; a speed reads
// "rpm" in metric units, where the panel's label says "l/min".
QString slotUnit(char unit, char q)
{
    if (unit != 'U' && unit != 'V' && unit != 'W')
        return {};
    const bool metric = unit == 'U', us = unit == 'V';
    switch (q) {
    case 'O': case 'P': case 'D': return metric ? QStringLiteral("bar") : QStringLiteral("psi");
    case 'T': return QString(QChar(0xB0)) + (us ? QLatin1Char('F') : QLatin1Char('C'));
    case 'Q': case 'S': return metric ? QStringLiteral("l/min") : us ? QStringLiteral("US GPM") : QStringLiteral("UK GPM");
    case 'R': return metric ? QStringLiteral("rpm") : us ? QStringLiteral("US RPM") : QStringLiteral("UK RPM");
    default: return metric ? QStringLiteral("kW") : QStringLiteral("HP");
    }
}

} // namespace

// The channel blocks are read as decodeMeasFrame reads them, except that a
// value text without a digit runs on over letters ("OVER", "No Sensor") up
// to the next block: such a word must not shift the channels after it.
std::optional<TrendFrame> trendFrameOf(const QByteArray &r, qint64 time, qint64 steady)
{
    if (r.size() < 2 || !hasLineEnd(r))
        return std::nullopt; // without its line end the last value may be cut
    const PanelLayout layout = layoutOf(r[1]);
    if (layout == PanelLayout::Ignored)
        return std::nullopt;
    const int count = layout == PanelLayout::Four ? 4 : 1;
    TrendFrame f;
    f.time = time;
    f.steady = steady;
    bool any = false;
    int pos = 2;
    for (int k = 0; k < count && isBlockAt(r, pos); ++k) {
        const char flag = r[pos], mode = r[pos + 1], q = r[pos + 2];
        pos += 4;
        const int start = pos;
        bool digit = false;
        for (; pos < r.size() && isValueByte(static_cast<unsigned char>(r[pos])); ++pos)
            digit = digit || (r[pos] >= '0' && r[pos] <= '9');
        if (!digit) // a word instead of a number runs to the next block
            while (pos < r.size() && r[pos] != '\r' && !isBlockAt(r, pos))
                ++pos;
        QByteArray text = r.mid(start, qMin(pos - start, kValueMax));
        const int nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul); // the display shows up to a zero byte
        const int s = trendSlotOf(q);
        if (f.present[s])
            continue; // a second block for the same slot: the first one stands
        any = true;
        f.present[s] = true;
        f.name[s] = slotName(q, mode);
        f.unit[s] = slotUnit(r[0], q);
        if (flag == 'Y')
            if (const std::optional<double> v = shownNumber(QString::fromLatin1(text).trimmed());
                v && std::abs(*v) < kTrendValueLimit) {
                f.has[s] = true;
                f.value[s] = *v;
            }
    }
    if (!any)
        return std::nullopt;
    return f;
}

} // namespace rq7
