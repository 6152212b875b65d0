// The current data chart's pixels on an 880 x 500 image, from the numbers
// of its geometry: scales, frame, grid, time axis and curves.
#include "charts/currentchart.h"
#include "support/strictmessages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace rq7;

namespace {

constexpr int W = 880, H = 500;
constexpr int kLeft = 246, kRight = 828, kTop = 40, kBottom = 460;
const int kScales[5] = {24, 67, 110, 153, 196};

struct Chart {
    QImage image{W, H, QImage::Format_RGB32};
    std::unique_ptr<std::array<ChartChannel, kChannels>> channels = std::make_unique<std::array<ChartChannel, kChannels>>();
    CurrentChartView view;
    Chart() { image.fill(Qt::white); }
    void draw(int unitSet = 1) { drawCurrentChart(image, unitSet, view, *channels); }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
};

// Dotted vertical grid lines: columns inside the plot with ink just below its top.
int gridColumns(const Chart &c)
{
    int n = 0;
    for (int x = kLeft + 2; x < kRight - 1; ++x)
        if (c.at(x, kTop + 10) != Qt::white || c.at(x, kTop + 11) != Qt::white)
            ++n;
    return n;
}


// The reference picture, set pixel by pixel from the geometry rules alone.
void plot(QImage &img, int x, int y, QRgb c)
{
    if (img.rect().contains(x, y))
        img.setPixel(x, y, c);
}

// Bresenham over the pixels of a level, upright or 45 degree line. Qt walks
// a line from its lower end along the major axis (x on a tie) and leaves out
// the higher end: the end point for a line drawn rightwards or downwards,
// the start point for one drawn leftwards or upwards.
void segment(QImage &img, int x1, int y1, int x2, int y2, QRgb c)
{
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    while (x1 != x2 || y1 != y2) {
        plot(img, x1, y1, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// A horizontal or vertical {1, 1} dotted line: every other pixel from the start.
void dotted(QImage &img, int x1, int y1, int x2, int y2, QRgb c)
{
    const int sx = x2 > x1 ? 1 : 0, sy = y2 > y1 ? 1 : 0;
    for (int n = 0; x1 + n * sx < x2 || y1 + n * sy < y2; n += 2)
        plot(img, x1 + n * sx, y1 + n * sy, c);
}

void scaleRef(QImage &img, int x, int top, int bottom, QRgb c)
{
    const int T = top * 10, Bt = bottom * 10, step = (Bt - T + 25) / 50;
    int y = top;
    for (int i = 0; i <= 50; ++i) {
        y = (T + i * step + 5) / 10;
        const int half = i % 5 == 0 ? 5 : 2;
        segment(img, x - half, y, x + half + 1, y, c);
    }
    segment(img, x, top, x, y, c);
    segment(img, x + 1, top, x + 1, y, c);
}

struct Label {
    int x;
    QString text;
};

// Draws the time axis, grid and frame; returns the labels it would write.
QList<Label> timeAxisRef(QImage &img, int l, int r, int t, int b, int steps, uint seconds)
{
    const QRgb k = qRgb(0, 0, 0);
    const int L = l * 10, R = r * 10, T = t * 10, Bt = b * 10;
    const qint64 q = seconds / steps;
    const qint64 S = q > 0 ? steps * q : qint64(seconds);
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
    const int ystep = (Bt - T + 25) / 100;
    for (int i = 0; i <= 100; i += 5) {
        const int y = (T + i * ystep + 5) / 10;
        dotted(img, l, y, r, y, k);
    }
    if (count == 0)
        count = 1;
    const qint64 xstep = (R - L + count / 2) / count;
    QList<Label> labels;
    const QFontMetrics metrics(chartFont());
    for (qint64 i = 0; i <= count; ++i) {
        const qint64 X = L + i * xstep;
        const int x = int((X + 5) / 10);
        if (i % 5 == 4 && X < R) {
            segment(img, x, b - 5, x, b + 6, k);
            dotted(img, x, t, x, b, k);
            // A label that would write over the one before is left out.
            const QString text = QString::number((i + 1) * unit);
            if (labels.isEmpty() || x > labels.last().x + metrics.horizontalAdvance(labels.last().text) + 2)
                labels.append({x, text});
        } else {
            segment(img, x, b - 2, x, b + 3, k);
        }
    }
    segment(img, l, b, r, b, k);
    segment(img, l, b + 1, r, b + 1, k);
    for (int d : {0, 1}) {
        const QPoint c[5] = {{l - d, t - d}, {l - d, b + d}, {r + d, b + d}, {r + d, t - d}, {l - d, t - d}};
        for (int i = 0; i < 4; ++i)
            segment(img, c[i].x(), c[i].y(), c[i + 1].x(), c[i + 1].y(), k);
    }
    return labels;
}

void curveRef(QImage &img, const ChartChannel &ch, QRgb c)
{
    if (ch.count < 2)
        return;
    double lo = ch.min, hi = ch.max;
    if (lo == hi) {
        lo = 0;
        hi = 100;
    }
    const int width = kRight - kLeft, height = kBottom - kTop;
    for (int offset : {-1, 0}) {
        QPoint pen;
        for (int j = 0; j < ch.count; ++j) {
            bool clipped = false;
            double xo = std::trunc(width * double(ch.x[j]) / (ch.count - 1));
            if (xo < 0 || xo > width) {
                xo = std::clamp(xo, 0.0, double(width));
                clipped = true;
            }
            float yo = float(height * (ch.y[j] - lo) / (hi - lo));
            if (yo < 0 || yo > float(height)) {
                yo = std::clamp(yo, 0.0f, float(height));
                clipped = true;
            }
            const QPoint pt(kLeft + int(xo), int(std::trunc(kBottom - yo)) + offset);
            if (j > 0 && !clipped && ch.valid[j] && ch.valid[j - 1])
                segment(img, pen.x(), pen.y(), pt.x(), pt.y(), c);
            pen = pt;
        }
    }
}

void setPoints(ChartChannel &ch, float lo, float hi, std::initializer_list<std::array<float, 3>> points)
{
    ch.min = lo;
    ch.max = hi;
    ch.count = 0;
    for (const auto &pt : points) {
        ch.x[ch.count] = pt[0];
        ch.y[ch.count] = pt[1];
        ch.valid[ch.count] = pt[2] != 0;
        ++ch.count;
    }
}

void drawText(QImage &img, int x, int y, const QString &s, const QColor &c)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(chartFont());
    p.setPen(c);
    p.drawText(QRect(x, y, 4000, 400), Qt::AlignLeft | Qt::AlignTop, s);
}

// Where a text written at (x, y) puts ink.
QRect inkBox(int x, int y, const QString &s)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    drawText(img, x, y, s, Qt::black);
    QRect box;
    const QRect near = QRect(x - 10, y - 10, 400, 80) & img.rect();
    for (int py = near.top(); py <= near.bottom(); ++py)
        for (int px = near.left(); px <= near.right(); ++px)
            if ((img.pixel(px, py) & 0xffffff) != 0xffffff)
                box |= QRect(px, py, 1, 1);
    return box;
}

// Differences inside region (or outside every box of masks), listed for a failure.
QString differences(const QImage &a, const QImage &b, const QRect &region, const QList<QRect> &masks, bool inside)
{
    int n = 0;
    QStringList first;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const bool masked = std::any_of(masks.begin(), masks.end(), [&](const QRect &m) { return m.contains(x, y); });
            if (masked != inside || (a.pixel(x, y) & 0xffffff) == (b.pixel(x, y) & 0xffffff))
                continue;
            if (++n <= 8)
                first << QStringLiteral("(%1,%2) %3 want %4")
                             .arg(x)
                             .arg(y)
                             .arg(a.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                             .arg(b.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    return n ? QStringLiteral("%1 pixels differ, first: %2").arg(n).arg(first.join(QStringLiteral("; "))) : QString();
}

} // namespace

class TstCurrentChart : public QObject {
    Q_OBJECT

private slots:
    void scalesAndFrame()
    {
        Chart c;
        c.draw();
        for (int k = 0; k < 5; ++k) {
            // Two pixels wide, in the channel's colour, from y = 40.
            QCOMPARE(c.at(kScales[k], 200), channelColour(k));
            QCOMPARE(c.at(kScales[k] + 1, 200), channelColour(k));
            QCOMPARE(c.at(kScales[k] - 1, 201), QColor(Qt::white));
            QCOMPARE(c.at(kScales[k], kTop), channelColour(k));
            QCOMPARE(c.at(kScales[k], kTop - 1), QColor(Qt::white));
            QCOMPARE(c.at(kScales[k] - 5, kTop), channelColour(k)); // a long tick
        }
        // The frame: at x = 246 and 828, and one pixel further out.
        for (int x : {kLeft - 1, kLeft, kRight, kRight + 1})
            QCOMPARE(c.at(x, 250), QColor(Qt::black));
        QCOMPARE(c.at(kLeft + 1, 250), QColor(Qt::white));
        QCOMPARE(c.at(kRight + 2, 250), QColor(Qt::white));
    }

    void twentyOneDottedLines()
    {
        Chart c;
        c.draw();
        int lines = 0;
        for (int y = kTop + 1; y < kBottom; ++y) {
            int ink = 0;
            for (int x = kLeft + 2; x < kRight - 1; ++x)
                ink += c.at(x, y) != Qt::white;
            if (ink > (kRight - kLeft) / 3)
                ++lines;
        }
        QCOMPARE(lines + 2, 21); // the top and bottom ones lie on the frame and the axis
    }

    void timeAxisForSpans_data()
    {
        QTest::addColumn<uint>("span");
        QTest::addColumn<int>("gridLines"); // every fifth tick
        QTest::newRow("1 s") << 1u << 0;
        QTest::newRow("125 s") << 125u << 2;   // ticks of 10 s: 50, 100
        QTest::newRow("1000 s") << 1000u << 20; // 50 .. 1000
        QTest::newRow("20000 s") << 20000u << 4; // 5000 .. 20000
    }
    void timeAxisForSpans()
    {
        QFETCH(uint, span);
        QFETCH(int, gridLines);
        Chart c;
        c.view.span = span;
        for (bool &on : c.view.settings.checked)
            on = false;
        c.draw();
        QCOMPARE(gridColumns(c), gridLines);
        QCOMPARE(c.at(kScales[0], 200), QColor(Qt::white)); // no channel checked: no scales
    }

    void curveWithAGapAndAClippedPoint()
    {
        Chart c;
        for (bool &on : c.view.settings.checked)
            on = false;
        c.view.settings.checked[0] = true;
        ChartChannel &ch = (*c.channels)[0];
        ch.count = 5;
        ch.min = 0;
        ch.max = 100;
        const float ys[5] = {10, 20, 0, 30, 200};
        for (int j = 0; j < 5; ++j) {
            ch.x[j] = float(j);
            ch.y[j] = ys[j];
            ch.valid[j] = j != 2;
        }
        c.view.span = 4;
        c.draw();
        const QColor p1 = channelColour(0);
        const int width = kRight - kLeft; // 582: points every 145.5 pixels
        auto yOf = [](float v) { return int(kBottom - float(420.0 * v / 100)); };
        // Between points 0 and 1 the curve runs (both passes: two pixels).
        const int xm = kLeft + width / 8;
        int inkRows = 0;
        for (int y = yOf(20) - 2; y <= yOf(10) + 1; ++y)
            inkRows += c.at(xm, y) == p1;
        QVERIFY(inkRows >= 2);
        // No line into the gap or out of it, none into the clipped point.
        for (int y = kTop + 1; y < kBottom; ++y) {
            QVERIFY(c.at(kLeft + width * 3 / 8, y) != p1);
            QVERIFY(c.at(kLeft + width * 7 / 8, y) != p1);
        }
    }

    // The whole chart against a picture set pixel by pixel from the
    // geometry; texts are compared on their own, inside their ink boxes.
    void matchesTheReferencePicture()
    {
        Chart c;
        const bool checked[kChannels] = {true, true, false, true, false};
        std::copy(std::begin(checked), std::end(checked), c.view.settings.checked);
        auto &chs = *c.channels;
        // Runs level, at 45 degrees and straight down, x spacing 582 / 6 = 97
        // and y units of one pixel: each pixel is certain, and no joint of a
        // run turns back, where Qt adds or drops a pixel to close corners.
        setPoints(chs[0], 0, 420, {{0, 300, 1}, {1, 300, 1}, {2, 203, 1}, {2, 100, 1}, {3, 100, 0}, {4, 100, 1}, {5, 197, 1}});
        // x spacing 145.5: 1.999 and 50.5 truncate to x = 246 + 290, y = 409.
        // 500 lies above Max: no line into it, one out of it from the top.
        setPoints(chs[1], 0, 420, {{0, 50.5f, 1}, {1.999f, 50.5f, 1}, {1.999f, 20.5f, 1}, {3, 500, 1}, {4, 274, 1}});
        // Unchecked: neither drawn nor counted in the time extent.
        setPoints(chs[2], 0, 10, {{0, 0, 1}, {20, 5, 1}, {40, 10, 1}});
        // The last point is invalid: its x counts neither in the time extent.
        setPoints(chs[3], 100, 520, {{0, 150, 1}, {1, 247, 1}, {2, 150, 1}, {3, 150, 1}, {4, 247, 1}, {5, 344, 1}, {40, 344, 0}});
        c.view.settings.maxText[0] = c.view.settings.maxText[1] = "420";
        c.view.settings.maxText[3] = "520";
        c.view.settings.minText[0] = c.view.settings.minText[1] = "0";
        c.view.settings.minText[3] = "100";
        c.view.span = 64; // 64 / 5 steps: 12 s each, an axis of 60 s (40 steps would give 40 s)
        c.draw(1);

        QImage ref(W, H, QImage::Format_RGB32);
        ref.fill(Qt::white);
        QImage texts = ref;
        const int LW = W * 3 / 11, gap = LW * 18 / 100, x0 = LW * 10 / 100;
        QList<QRect> masks;
        auto addText = [&](int x, int y, const QString &s, const QColor &colour) {
            drawText(texts, x, y, s, colour);
            masks << inkBox(x, y, s);
        };
        addText(W * 90 / 100, H * 96 / 100, QStringLiteral("Time = 64s"), Qt::black);
        addText(W / 2, H / 100, c.view.title, Qt::black);
        for (int k = 0; k < kChannels; ++k)
            if (checked[k]) {
                scaleRef(ref, x0 + k * gap, H * 8 / 100, H * 92 / 100, channelColour(k).rgb());
                addText(x0 + k * gap, H * 2 / 100, channelName(1, k), channelColour(k));
            }
        for (int k = 0; k < kChannels; ++k)
            if (checked[k])
                addText(x0 + k * gap, H * 5 / 100, QString::fromLatin1(c.view.settings.maxText[k]), channelColour(k));
        for (int k = 0; k < kChannels; ++k)
            if (checked[k])
                addText(x0 + k * gap, H * 93 / 100, QString::fromLatin1(c.view.settings.minText[k]), channelColour(k));
        const QList<Label> labels = timeAxisRef(ref, kLeft, kRight, kTop, kBottom, 5, 64);
        QCOMPARE(labels.size(), 12); // 5 .. 60
        for (const Label &l : labels)
            addText(l.x, H * 93 / 100, l.text, Qt::black);
        for (int k = 0; k < kChannels; ++k)
            if (checked[k])
                curveRef(ref, chs[k], channelColour(k).rgb());

        QImage blank(W, H, QImage::Format_RGB32);
        blank.fill(Qt::white);
        const QString hidden = differences(ref, blank, ref.rect(), masks, true);
        QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("text boxes hide lines: ") + hidden));
        const QString lines = differences(c.image, ref, ref.rect(), masks, false);
        QVERIFY2(lines.isEmpty(), qPrintable(lines));
        const QString words = differences(c.image, texts, ref.rect(), masks, true);
        QVERIFY2(words.isEmpty(), qPrintable(words));
    }

    // The label texts under the time axis, the span caption and the title,
    // against the same texts written where the rules put them.
    void timeLabelTexts_data()
    {
        QTest::addColumn<uint>("span");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("1 s") << 1u << QStringList();
        QTest::newRow("4 s: the fifth tick is the right end") << 4u << QStringList();
        QTest::newRow("125 s") << 125u << QStringList{"50", "100"};
        QStringList tens;
        for (int v = 50; v <= 1000; v += 50)
            tens << QString::number(v);
        QTest::newRow("1000 s") << 1000u << tens;
        QTest::newRow("20000 s") << 20000u << QStringList{"5000", "10000", "15000", "20000"};
        // 27 labels 21 pixels apart: every other one stays.
        QStringList apart;
        for (int v = 5000; v <= 135000; v += 10000)
            apart << QString::number(v);
        QTest::newRow("139999 s, labels left out") << 139999u << apart;
    }
    void timeLabelTexts()
    {
        QFETCH(uint, span);
        QFETCH(QStringList, labels);
        Chart c;
        c.view.span = span;
        for (bool &on : c.view.settings.checked)
            on = false;
        c.draw(); // nothing checked: one step

        QImage scratch(W, H, QImage::Format_RGB32);
        const QList<Label> at = timeAxisRef(scratch, kLeft, kRight, kTop, kBottom, 1, span);
        QStringList texts;
        for (const Label &l : at)
            texts << l.text;
        QCOMPARE(texts, labels);

        QImage ref(W, H, QImage::Format_RGB32);
        ref.fill(Qt::white);
        drawText(ref, W * 90 / 100, H * 96 / 100, QStringLiteral("Time = %1s").arg(span), Qt::black);
        drawText(ref, W / 2, H / 100, QStringLiteral("Current Data Graphics"), Qt::black);
        for (const Label &l : at)
            drawText(ref, l.x, H * 93 / 100, l.text, Qt::black);
        // Above the outer frame and below the longest ticks only texts are drawn.
        const QRect above(0, 0, W, kTop - 1), below(0, kBottom + 6, W, H - kBottom - 6);
        QImage blank(W, H, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(differences(ref, blank, QRect(0, kTop - 1, W, below.top() - kTop + 1), {}, false).isEmpty());
        for (const QRect &band : {above, below}) {
            QVERIFY(!differences(ref, blank, band, {}, false).isEmpty()); // the font writes something
            const QString diff = differences(c.image, ref, band, {}, false);
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
    }

    void aNonsenseSpanDoesNotHold()
    {
        Chart c;
        c.view.span = 4000000000u;
        c.draw(); // a few hundred thousand ticks at most: returns
        QCOMPARE(c.at(kLeft, 250), QColor(Qt::black));
    }

    void maxEqualToMinDrawsAgainst0To100()
    {
        Chart c;
        ChartChannel &ch = (*c.channels)[1];
        ch.count = 2;
        ch.min = ch.max = 7;
        ch.x[0] = 0;
        ch.x[1] = 1;
        ch.y[0] = ch.y[1] = 50;
        ch.valid[0] = ch.valid[1] = 1;
        c.draw();
        QCOMPARE(c.at((kLeft + kRight) / 2, 250), channelColour(1)); // 50 of 0..100: mid-height
        QCOMPARE(c.at((kLeft + kRight) / 2, 249), channelColour(1)); // and the pass one pixel higher
    }

    void spanOfTheTable_data()
    {
        QTest::addColumn<QByteArray>("d1");
        QTest::addColumn<QByteArray>("t1");
        QTest::addColumn<QByteArray>("d2");
        QTest::addColumn<QByteArray>("t2");
        QTest::addColumn<int>("rows");
        QTest::addColumn<uint>("span");
        QTest::newRow("125 s") << QByteArray("21.05.2013") << QByteArray("01:00:00") << QByteArray("21.05.2013")
                               << QByteArray("01:02:05") << 3 << 125u;
        QTest::newRow("across a day") << QByteArray("28.02.2012") << QByteArray("23:59:59") << QByteArray("01.03.2012")
                                      << QByteArray("00:00:01") << 3 << 86402u;
        QTest::newRow("not after: 1") << QByteArray("2.1.2013") << QByteArray("1:0:0") << QByteArray("1.1.2013")
                                      << QByteArray("1:0:0") << 3 << 1u;
        QTest::newRow("one row: 1000") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 1 << 1000u;
        QTest::newRow("2013 and 13 fold alike") << QByteArray("1.1.2013") << QByteArray("0:0:0") << QByteArray("1.1.13")
                                                << QByteArray("0:0:9") << 3 << 9u;
        // Taken as they come: 31.02 counts 31 days into February, 25:61:61 is
        // 93721 s, month 99 counts no days before it, year 9999 folds to 1999,
        // and the seconds wrap in 32 bits.
        QTest::newRow("letters and odd dates") << QByteArray("31.02.2013") << QByteArray("25:61:61")
                                               << QByteArray("99.99.9999") << QByteArray("x") << 3
                                               << uint((1999u * 365u + 500u + 99u) * 86400u - (4811u * 86400u + 93721u));
    }
    void spanOfTheTable()
    {
        QFETCH(QByteArray, d1);
        QFETCH(QByteArray, t1);
        QFETCH(QByteArray, d2);
        QFETCH(QByteArray, t2);
        QFETCH(int, rows);
        QFETCH(uint, span);
        QCOMPARE(recordDurationSeconds(d1, t1, d2, t2, rows), span);
    }

    // A dense curve with gaps and points off the scale, drawn on a plain
    // image and through a painter that clips (which draws the two passes
    // one after the other): the same pixels.
    void denseCurveDrawnAlikeBothWays()
    {
        auto ch = std::make_unique<ChartChannel>();
        quint32 seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int n : {3, 1500, 140000}) {
            ch->count = n;
            ch->min = -50;
            ch->max = 150;
            for (int j = 0; j < n; ++j) {
                ch->x[j] = float(j);
                ch->y[j] = float(int(next() >> 8) % 260 - 80);
                ch->valid[j] = next() % 50 != 0;
            }
            QImage plain(W, H, QImage::Format_RGB32), clipped(W, H, QImage::Format_RGB32);
            plain.fill(Qt::white);
            clipped.fill(Qt::white);
            QPen pen(channelColour(0));
            pen.setWidth(0);
            pen.setCapStyle(Qt::FlatCap);
            {
                QPainter p(&plain);
                p.setPen(pen);
                drawChannelCurve(p, *ch, kLeft, kRight, kTop, kBottom);
            }
            {
                QPainter p(&clipped);
                p.setPen(pen);
                p.setClipRect(clipped.rect());
                drawChannelCurve(p, *ch, kLeft, kRight, kTop, kBottom);
            }
            QVERIFY2(plain == clipped, qPrintable(QString::number(n)));
            QImage white(W, H, QImage::Format_RGB32);
            white.fill(Qt::white);
            QVERIFY(plain != white); // something was drawn
        }
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TstCurrentChart t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_currentchart.moc"
