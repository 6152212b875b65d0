#include "charts/currentchart.h"

#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace rq7 {

QFont chartFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(10);
    return f;
}

QColor channelColour(int k)
{
    return k >= 0 && k < kChannels ? QColor::fromRgb(QRgb(kChannelRgb[k])) : QColor(0, 0, 0);
}

QString channelName(int unitSet, int k)
{
    static const char *const names[4][kChannels] = {{"P1", "P2", "T", "Q", "PW"},
                                                     {"P1(bar)", "P2(bar)", "T(C)", "Q(l/min)", "PW(kW)"},
                                                     {"P1(PSI)", "P2(PSI)", "T(F)", "Q(GPM)", "PW(HP)"},
                                                     {"P1(PSI)", "P2(PSI)", "T(C)", "Q(GPM)", "PW(HP)"}};
    if (unitSet < 0 || unitSet > 3 || k < 0 || k >= kChannels)
        return {};
    return QString::fromLatin1(names[unitSet][k]);
}

namespace {

// Three numbers, each after the digits of the one before and any non-digits.
void threeNumbers(const QByteArray &text, std::uint32_t out[3])
{
    const QByteArray t = text.left(99);
    int i = 0;
    for (int n = 0; n < 3; ++n) {
        while (i < t.size() && !(t[i] >= '0' && t[i] <= '9'))
            ++i;
        std::uint32_t v = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            v = v * 10 + std::uint32_t(t[i++] - '0'); // wraps as the device's unsigned numbers do
        out[n] = v;
    }
}

// A line without its end point, as the chart's lines are drawn.
void line(QPainter &p, int x1, int y1, int x2, int y2) { p.drawLine(x1, y1, x2, y2); }

QPen pen(const QColor &c, Qt::PenStyle style = Qt::SolidLine)
{
    QPen p(c);
    p.setWidth(0); // cosmetic, one pixel
    p.setCapStyle(Qt::FlatCap); // the end point itself is not set
    if (style == Qt::DotLine)
        p.setDashPattern({1, 1});
    return p;
}

void text(QPainter &p, int x, int y, const QString &s)
{
    p.drawText(QRect(x, y, 4000, 400), Qt::AlignLeft | Qt::AlignTop, s);
}

// The offsets, in logical pixels, at which a line the chart makes two
// pixels wide is drawn: 0 and 1, and on a screen of ratio r > 1 every
// device pixel between, so the one-device-pixel lines join into one.
QVector<qreal> twoPixelOffsets(const QPainter &p)
{
    const qreal r = p.device() ? p.device()->devicePixelRatioF() : 1;
    const int steps = std::max(1, int(std::ceil(r - 1e-9)));
    QVector<qreal> offsets;
    for (int i = 0; i <= steps; ++i)
        offsets << std::min<qreal>(1, i / r);
    return offsets;
}

// A drawing (an SVG, a PDF page) rather than pixels: a line two pixels
// wide is one stroke of that width there, which stays one line zoomed in.
bool isDrawing(const QPainter &p)
{
    const QPaintEngine *e = p.paintEngine();
    return e && (e->type() == QPaintEngine::SVG || e->type() == QPaintEngine::Pdf);
}

QPen twoWide(QPen pen)
{
    pen.setWidthF(2);
    return pen;
}

// draw() once for each offset, the painter moved by (dx, dy) times it.
template <class Draw> void twoPixels(QPainter &p, int dx, int dy, Draw draw)
{
    if (isDrawing(p)) {
        const QPen thin = p.pen();
        p.setPen(twoWide(thin));
        p.translate(dx * 0.5, dy * 0.5);
        draw();
        p.translate(-dx * 0.5, -dy * 0.5);
        p.setPen(thin);
        return;
    }
    for (qreal o : twoPixelOffsets(p)) {
        p.translate(dx * o, dy * o);
        draw();
        p.translate(-dx * o, -dy * o);
    }
}

} // namespace

std::uint32_t timeToSeconds(const QByteArray &text)
{
    if (text.isEmpty())
        return 0;
    std::uint32_t n[3];
    threeNumbers(text, n);
    return n[0] * 3600u + n[1] * 60u + n[2];
}

std::uint32_t dateToDays(const QByteArray &text)
{
    if (text.isEmpty())
        return 0;
    static const std::uint32_t common[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const std::uint32_t leap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    std::uint32_t n[3];
    threeNumbers(text, n);
    const std::uint32_t d = n[0], m = n[1], y = n[2] % 2000u;
    // A month outside 1..12 counts no days before it.
    const std::uint32_t before = m >= 1 && m <= 12 ? (y % 4 == 0 ? leap : common)[m - 1] : 0;
    return y * 365u + (y + 3u) / 4u + before + d;
}

std::uint32_t recordDurationSeconds(const QByteArray &firstDate, const QByteArray &firstTime,
                                    const QByteArray &lastDate, const QByteArray &lastTime, int rowCount)
{
    if (rowCount < 2)
        return 1000;
    const std::uint32_t start = dateToDays(firstDate) * 86400u + timeToSeconds(firstTime);
    const std::uint32_t end = dateToDays(lastDate) * 86400u + timeToSeconds(lastTime);
    return end > start ? end - start : 1;
}

void drawScaleAxis(QPainter &p, int x, int top, int bottom)
{
    const int t = top * 10, b = bottom * 10;
    const int step = (b - t + 25) / 50;
    int last = top;
    for (int i = 0; i <= 50; ++i) {
        const int y = (t + i * step + 5) / 10;
        if (i % 5 == 0)
            line(p, x - 5, y, x + 6, y);
        else
            line(p, x - 2, y, x + 3, y);
        last = y;
    }
    twoPixels(p, 1, 0, [&] { line(p, x, top, x, last); });
}

void drawTimeAxisAndGrid(QPainter &p, int left, int right, int top, int bottom, int labelRow, int steps,
                         std::uint32_t seconds)
{
    const int L = left * 10, R = right * 10, T = top * 10, B = bottom * 10;
    const int l = (L + 5) / 10, r = (R + 5) / 10, t = (T + 5) / 10, b = (B + 5) / 10;
    const std::uint32_t q = steps > 0 ? seconds / std::uint32_t(steps) : 0;
    const qint64 S = q > 0 ? qint64(steps) * q : qint64(seconds);
    qint64 unit = 1000, count = S / 1000;
    if (S <= 100) {
        unit = 1;
        count = S;
    } else if (S <= 1000) {
        unit = 10;
        count = S / 10;
    } else if (S <= 10000) {
        unit = 100;
        count = S / 100;
    }
    const QPen solid = p.pen();
    QPen dotted = pen(solid.color(), Qt::DotLine);
    p.setPen(dotted);
    const int ystep = (B - T + 25) / 100;
    for (int i = 0; i <= 100; i += 5) {
        const int y = (T + i * ystep + 5) / 10;
        line(p, l, y, r, y);
    }
    p.setPen(solid);
    if (count == 0)
        count = 1;
    const qint64 xstep = (R - L + count / 2) / count;
    // Past this many ticks they only paint over each other (a span of
    // years); stopping keeps a nonsense date from holding the window.
    const qint64 drawn = std::min<qint64>(count, kMaxTimeTicks);
    // Records of more than a day put the labels closer than their width; a
    // label that would write over the one before is left out (its tick and
    // grid line stay).
    int labelEnd = INT_MIN;
    for (qint64 i = 0; i <= drawn; ++i) {
        const qint64 X = L + i * xstep;
        const int x = int((X + 5) / 10);
        if (i % 5 == 4 && X < R) {
            line(p, x, b - 5, x, b + 6);
            p.setPen(dotted);
            line(p, x, t, x, b);
            p.setPen(solid);
            const QString label = QString::number((i + 1) * unit);
            if (x > labelEnd) {
                text(p, x, labelRow, label);
                labelEnd = x + p.fontMetrics().horizontalAdvance(label) + 2;
            }
        } else {
            line(p, x, b - 2, x, b + 3);
        }
    }
    twoPixels(p, 0, 1, [&] { line(p, l, b, r, b); });
    // The frame and one more a pixel further out.
    const QPen thin = p.pen();
    const bool drawing = isDrawing(p);
    if (drawing)
        p.setPen(twoWide(thin));
    for (qreal o : drawing ? QVector<qreal>{0.5} : twoPixelOffsets(p)) {
        const QPointF frame[5] = {{l - o, t - o}, {l - o, b + o}, {r + o, b + o}, {r + o, t - o}, {l - o, t - o}};
        for (int i = 0; i < 4; ++i)
            p.drawLine(frame[i], frame[i + 1]);
    }
    p.setPen(thin);
}

void drawChannelCurve(QPainter &p, const ChartChannel &ch, int left, int right, int top, int bottom)
{
    const int count = std::min(ch.count, kChannelCapacity);
    if (count < 2)
        return;
    float lo = ch.min, hi = ch.max;
    if (lo == hi) {
        lo = 0;
        hi = 100;
    }
    const double width = right - left, height = bottom - top;
    // The points once, at pass offset 0. A run of drawable points is one
    // polyline; a gap or a clipped point ends it, and the next run starts
    // from where the pen was moved.
    thread_local std::vector<QPoint> points;
    thread_local std::vector<int> runEnds; // one past each run's last point
    points.resize(std::size_t(count));
    runEnds.clear();
    for (int j = 0; j < count; ++j) {
        bool clipped = false;
        double xo = std::trunc(width * double(ch.x[j]) / double(count - 1));
        if (!(xo >= 0)) {
            xo = 0;
            clipped = true;
        } else if (xo > width) {
            xo = width;
            clipped = true;
        }
        float yo = float(height * (double(ch.y[j]) - lo) / (double(hi) - lo));
        if (!(yo >= 0)) {
            yo = 0;
            clipped = true;
        } else if (yo > float(height)) {
            yo = float(height);
            clipped = true;
        }
        points[std::size_t(j)] = QPoint(left + int(xo), int(std::trunc(double(bottom) - yo)));
        const bool draws = j > 0 && !clipped && ch.valid[j] && ch.valid[j - 1];
        if (!draws && j > 0)
            runEnds.push_back(j);
    }
    runEnds.push_back(count);
    auto drawRuns = [&](QPainter &q) {
        int start = 0;
        for (int end : runEnds) {
            if (end - start > 1)
                q.drawPolyline(points.data() + start, end - start);
            start = end;
        }
    };
    // The curve is 2 pixels thick: drawn one pixel higher, then in place.
    // On an image it is rasterized once into a mask that is laid down at
    // each offset, which sets the same pixels as drawing it again each
    // time for a fraction of the work.
    auto *image = dynamic_cast<QImage *>(p.device());
    const QRect area = QRect(left - 2, top - 3, right - left + 5, bottom - top + 6);
    const QVector<qreal> offsets = twoPixelOffsets(p);
    if (image && p.worldTransform().isIdentity() && !p.hasClipping() &&
        QRect(QPoint(0, 0), image->deviceIndependentSize().toSize()).contains(area)) {
        const qreal ratio = image->devicePixelRatio();
        QImage mask((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        mask.setDevicePixelRatio(ratio);
        mask.fill(Qt::transparent);
        for (QPoint &pt : points)
            pt -= area.topLeft();
        {
            QPainter m(&mask);
            m.setRenderHint(QPainter::Antialiasing, false);
            m.setPen(p.pen());
            drawRuns(m);
        }
        for (auto o = offsets.crbegin(); o != offsets.crend(); ++o)
            p.drawImage(QPointF(area.topLeft()) + QPointF(0, -*o), mask);
        return;
    }
    twoPixels(p, 0, -1, [&] { drawRuns(p); });
}

void drawCurrentChart(QImage &image, int unitSet, const CurrentChartView &view,
                      const std::array<ChartChannel, kChannels> &channels)
{
    // In logical pixels: the painter maps them onto a picture of ratio 2.
    QPainter p(&image);
    drawCurrentChart(p, image.deviceIndependentSize().toSize(), unitSet, view, channels);
}

void drawCurrentChart(QPainter &p, const QSize &size, int unitSet, const CurrentChartView &view,
                      const std::array<ChartChannel, kChannels> &channels)
{
    const int W = size.width(), H = size.height();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(chartFont());
    p.setPen(pen(Qt::black));
    text(p, W * 90 / 100, H * 96 / 100, view.timeCaption + QStringLiteral(" = ") + QString::number(view.span) + 's');
    text(p, W / 2, H / 100, view.title);

    float extent = -1e-29f;
    for (int k = 0; k < kChannels; ++k) {
        if (!view.settings.checked[k])
            continue;
        const ChartChannel &ch = channels[k];
        for (int j = 0; j < std::min(ch.count, kChannelCapacity); ++j)
            if (ch.valid[j] && ch.x[j] > extent)
                extent = ch.x[j];
    }
    if (extent < 1)
        extent = 1;

    const int LW = W * 3 / 11, gap = LW * 18 / 100, x0 = LW * 10 / 100;
    for (int k = 0; k < kChannels; ++k)
        if (view.settings.checked[k]) {
            p.setPen(pen(channelColour(k)));
            drawScaleAxis(p, x0 + k * gap, H * 8 / 100, H * 92 / 100);
        }
    for (int k = 0; k < kChannels; ++k)
        if (view.settings.checked[k]) {
            p.setPen(pen(channelColour(k)));
            text(p, x0 + k * gap, H * 2 / 100, channelName(unitSet, k));
        }
    for (int k = 0; k < kChannels; ++k)
        if (view.settings.checked[k]) {
            p.setPen(pen(channelColour(k)));
            text(p, x0 + k * gap, H * 5 / 100, QString::fromLatin1(view.settings.maxText[k]));
        }
    for (int k = 0; k < kChannels; ++k)
        if (view.settings.checked[k]) {
            p.setPen(pen(channelColour(k)));
            text(p, x0 + k * gap, H * 93 / 100, QString::fromLatin1(view.settings.minText[k]));
        }
    const int L3 = W * 3 / 11, W8 = W * 8 / 11;
    const int left = W8 / 100 + L3, right = W8 * 92 / 100 + L3, top = H * 8 / 100, bottom = H * 92 / 100;
    p.setPen(pen(Qt::black));
    drawTimeAxisAndGrid(p, left, right, top, bottom, H * 93 / 100, int(std::min<float>(extent, 2e9f)), view.span);
    for (int k = 0; k < kChannels; ++k)
        if (view.settings.checked[k]) {
            p.setPen(pen(channelColour(k)));
            drawChannelCurve(p, channels[k], left, right, top, bottom);
        }
}

void fitChartPicture(QImage &image, const QSize &size, qreal ratio)
{
    if (!(ratio > 0))
        ratio = 1;
    if (!image.isNull() && image.devicePixelRatio() == ratio && image.deviceIndependentSize().toSize() == size)
        return;
    image = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
}

std::uint32_t tableSpan(const CurrentTable &t)
{
    const int last = t.RowCount - 1;
    return recordDurationSeconds(t.cells.cell(1, 1), t.cells.cell(2, 1), t.cells.cell(1, last), t.cells.cell(2, last),
                                 t.RowCount);
}

FillResult refillCurrentChart(QImage &image, const CurrentTable &t, CurrentChartView view,
                              std::array<ChartChannel, kChannels> &channels, QImage *printed)
{
    FillResult r;
    for (int c = 0; c < kChannels; ++c)
        r = FillCurrentChannel(t, c, view.settings, channels);
    const bool finer = image.devicePixelRatio() != 1;
    if (printed) {
        if (finer)
            fitChartPicture(*printed, image.deviceIndependentSize().toSize(), 1);
        else
            *printed = QImage();
    }
    QImage *const pictures[2] = {&image, printed && finer ? printed : nullptr};
    for (QImage *picture : pictures)
        if (picture)
            picture->fill(Qt::white);
    if (!r.draw)
        return r;
    view.span = tableSpan(t);
    for (QImage *picture : pictures)
        if (picture)
            drawCurrentChart(*picture, UnitSet(t), view, channels);
    return r;
}

} // namespace rq7
