/*
 * Draws the live trend into a rectangle. axesOf picks the slots to draw and one common scale
 * width. plotOf shrinks the area by those scales, placed alternately left and right, and by room
 * for the names, units and time labels. trendPlotRect gives the same rectangle to the widget, so
 * its hover arithmetic matches the painting. paintTrend draws the time grid and then, for each
 * slot, asks the store to thin its readings into spans (column, first, last, min, max, joined),
 * fits round ticks to their range, draws the scale and clips the curve to the plot.
 */
#include "trend/trendpaint.h"

#include "charts/currentchart.h"
#include "charts/roundticks.h"

#include <QDateTime>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <vector>

namespace rq7 {

namespace {

constexpr int kTick = 4; // tick length in pixels

// order holds slot indices in drawing order, and only its first count entries are used; width is
// shared by every scale.
struct Axes {
    int order[kTrendSlots];
    int count = 0;
    int width = 0; // of one scale
};

// The scales of the slots drawn: shown and with a value in the store (a
// sensor flagged absent gets no empty scale), alternately left and right of
// the plot, in slot order.
Axes axesOf(const TrendStore &s, const TrendView &v, const QFontMetrics &fm)
{
    Axes a;
    for (int k = 0; k < kTrendSlots; ++k)
        if (v.show[k] && s.valued(k))
            a.order[a.count++] = k;
    // Wide enough for "-8888.88" and "P1max", and for any drawn slot's unit, plus the tick and 8
    // px of padding.
    int w = std::max(fm.horizontalAdvance(QStringLiteral("-8888.88")), fm.horizontalAdvance(QStringLiteral("P1max")));
    for (int i = 0; i < a.count; ++i)
        w = std::max(w, fm.horizontalAdvance(s.unit(a.order[i])));
    a.width = w + kTick + 8;
    return a;
}

QRect plotOf(const QRect &area, const Axes &a, const QFontMetrics &fm)
{
    const int edge = fm.horizontalAdvance(QStringLiteral("00:00:00")) / 2 + 4;
    // Even positions go left: three scales give two on the left and one on the right. edge leaves
    // room for half a time label at each end.
    const int left = std::max(edge, (a.count + 1) / 2 * a.width);
    const int right = std::max(edge, a.count / 2 * a.width);
    // The top keeps two text lines for name and unit; the bottom keeps one line plus a tick for
    // the time labels.
    return area.adjusted(left, 2 * fm.height() + 6, -right, -(fm.height() + kTick + 4));
}

// Round steps for clock times, in ms.
constexpr qint64 kTimeSteps[] = {1000, 2000, 5000, 10000, 15000, 30000, 60000, 120000, 300000, 600000,
                                 900000, 1800000, 3600000, 7200000, 10800000, 21600000, 43200000, 86400000};

void drawTimeAxis(QPainter &p, const QRect &plot, const TrendView &v)
{
    const QFontMetrics fm = p.fontMetrics();
    const qint64 span = v.to - v.from;
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("00:00:00")) + 16;
    const int maxLabels = std::max(2, plot.width() / labelWidth);
    qint64 step = kTimeSteps[std::size(kTimeSteps) - 1];
    // The first step whose number of intervals fits. If a label takes 70 px on a 600 px plot,
    // maxLabels is 8; for 5 minutes, 30 s gives 10 and is skipped, and 60 s gives 5.
    for (qint64 s : kTimeSteps)
        if (span / s <= maxLabels) {
            step = s;
            break;
        }
    // Seconds are shown only for steps under a minute.
    const QString format = step < 60000 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    // Ticks on round local clock times.
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(v.from).offsetFromUtc()) * 1000;
    // A ceiling division in local time, so the ticks fall on local round times such as whole
    // minutes.
    qint64 t = ((v.from + offset + step - 1) / step) * step - offset;
    if (v.from + offset < 0)
        t = v.from; // before 1970: the ends only
    const QPen grid(QColor(225, 225, 225), 0);
    const QPen axis(Qt::black, 0);
    for (; t <= v.to; t += step) {
        const int x = plot.left() + int(double(t - v.from) * plot.width() / double(span));
        p.setPen(grid);
        p.drawLine(x, plot.top(), x, plot.bottom());
        p.setPen(axis);
        p.drawLine(x, plot.bottom(), x, plot.bottom() + kTick);
        const QString text = QDateTime::fromMSecsSinceEpoch(t).toString(format);
        const int w = fm.horizontalAdvance(text);
        p.drawText(x - w / 2, plot.bottom() + kTick + 2 + fm.ascent(), text);
    }
}

void drawCurve(QPainter &p, const QRect &plot, const std::vector<TrendSpan> &spans, double lo, double hi)
{
    // Pixels per unit; callers pass hi above lo.
    const double scale = plot.height() / (hi - lo);
    auto y = [&](float value) { return plot.bottom() - int((double(value) - lo) * scale + 0.5); };
    std::vector<QLine> lines;
    lines.reserve(spans.size() * 2);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const TrendSpan &s = spans[i];
        const int x = plot.left() + s.column;
        // A joined span is linked from the previous span's last value to this span's first.
        if (s.joined && i > 0)
            lines.emplace_back(plot.left() + spans[i - 1].column, y(spans[i - 1].last), x, y(s.first));
        // A span whose values differ draws a vertical line from min to max in its column.
        if (s.max > s.min)
            lines.emplace_back(x, y(s.min), x, y(s.max));
        else if (!s.joined && (i + 1 == spans.size() || !spans[i + 1].joined)) {
            // A reading alone between gaps: a small cross, so it is seen.
            const int v = y(s.min);
            lines.emplace_back(x - 1, v, x + 1, v);
            lines.emplace_back(x, v - 1, x, v + 1);
        }
    }
    // All lines are drawn in one call.
    p.drawLines(lines.data(), int(lines.size()));
}

} // namespace

QRect trendPlotRect(const QRect &area, const TrendStore &s, const TrendView &v, const QFontMetrics &fm)
{
    return plotOf(area, axesOf(s, v, fm), fm);
}

qint64 trendTimeAt(const QRect &plot, const TrendView &v, int x)
{
    // A zero-width plot has no columns to divide by, so it answers from.
    if (plot.width() <= 0)
        return v.from;
    // Columns beyond the plot read as its ends.
    x = std::clamp(x, plot.left(), plot.left() + plot.width());
    return v.from + qint64(double(x - plot.left()) * double(v.to - v.from) / plot.width());
}

void paintTrend(QPainter &p, const QRect &area, const TrendStore &s, const TrendView &v)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, Qt::white);
    const QFontMetrics fm = p.fontMetrics();
    const Axes axes = axesOf(s, v, fm);
    const QRect plot = plotOf(area, axes, fm);
    // A plot too small to draw in, or a view with no span, leaves only the white fill.
    if (plot.width() < 2 || plot.height() < 2 || v.to <= v.from) {
        p.restore();
        return;
    }
    drawTimeAxis(p, plot, v);

    // The vector is refilled for each slot.
    std::vector<TrendSpan> spans;
    for (int i = 0; i < axes.count; ++i) {
        const int k = axes.order[i];
        s.thin(k, v.from, v.to, plot.width(), &spans);
        // With no spans, the scale runs from 0 to 1.
        double lo = 0, hi = 1;
        if (!spans.empty()) {
            lo = spans.front().min;
            hi = spans.front().max;
            for (const TrendSpan &sp : spans) {
                lo = std::min(lo, double(sp.min));
                hi = std::max(hi, double(sp.max));
            }
            // A steady reading gets a span around it, so its line runs
            // across the middle and not along the plot's border.
            if (hi <= lo) {
                // At least ±1, or 1% of the value: a steady 250 gets 247.5 to 252.5.
                const double half = std::max(1.0, std::abs(lo) / 100);
                lo -= half;
                hi += half;
            }
        }
        // Roughly one tick label for every two text lines of height, and never fewer than 3.
        const RoundTicks rt = roundTicks(lo, hi, std::max(3, plot.height() / (2 * fm.height()) + 1));
        const QColor colour = channelColour(k);
        p.setPen(QPen(colour, 0));

        // The scale: its line, ticks with their values, the name and unit above.
        const bool left = i % 2 == 0;
        // Scale i sits outward by i/2 scale widths on its side.
        const int x = left ? plot.left() - 1 - i / 2 * axes.width : plot.right() + 1 + i / 2 * axes.width;
        p.drawLine(x, plot.top(), x, plot.bottom());
        const QByteArray format = tickFormat(rt.step);
        for (int n = 0; n < rt.count; ++n) {
            // Tick values are spaced evenly from rt.lo to rt.hi, bottom to top.
            const double value = rt.count > 1 ? rt.lo + (rt.hi - rt.lo) * n / (rt.count - 1) : rt.lo;
            const int ty = plot.bottom() - int(double(plot.height()) * n / std::max(1, rt.count - 1) + 0.5);
            const QString text = QString::asprintf(format.constData(), value);
            const int w = fm.horizontalAdvance(text);
            p.drawLine(x, ty, left ? x - kTick : x + kTick, ty);
            p.drawText(left ? x - kTick - 2 - w : x + kTick + 2, ty + fm.ascent() / 2 - 1, text);
        }
        const QString name = s.name(k), unit = s.unit(k);
        // The name sits above the unit; both end at the axis on the left side and start at it on
        // the right.
        p.drawText(left ? x - fm.horizontalAdvance(name) : x, plot.top() - 4 - fm.height() - fm.descent(), name);
        p.drawText(left ? x - fm.horizontalAdvance(unit) : x, plot.top() - 4 - fm.descent(), unit);

        p.save();
        // The clip is one pixel larger so that points on the right and bottom edges are still
        // drawn.
        p.setClipRect(plot.adjusted(0, 0, 1, 1));
        // The fallback upper value keeps the range above zero.
        drawCurve(p, plot, spans, rt.lo, rt.hi > rt.lo ? rt.hi : rt.lo + 1);
        p.restore();
    }
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // The border is drawn last, over the curves' ends.
    p.drawRect(plot);
    p.restore();
}

} // namespace rq7
