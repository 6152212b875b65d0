// The live trend over a day: 288000 poll replies (a frame every 300 ms with a
// few silences) fed through TrendFeed, then the time to redraw the last hour
// and the last 24 hours (thinning and drawing into a 900 x 500 picture), and
// the memory the store takes. An argument names a PNG to save the last
// hour's picture in.
#include "benchsupport.h"
#include "trend/trendfeed.h"
#include "trend/trendpaint.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A reply as the device sends it: pressures, temperature and flow moving as
// on a test bench.
QByteArray replyAt(int i)
{
    const double s = i * 0.3;
    char line[128];
    std::snprintf(line, sizeof line, "UEYNO %.1fYNP %.1fYNT %.1fYNQ %.1f\r\n", 180 + 90 * std::sin(s / 7.3),
                  60 + 8 * std::sin(s / 3.1), 42 + 6 * std::sin(s / 970), 75 + 40 * std::sin(s / 11 + 1));
    return QByteArray(line);
}

using rq7bench::cpuMs;

struct Times {
    double wall, cpu, thinCpu;
};

Times redraw(const rq7::TrendStore &store, qint64 from, qint64 to, int repeats)
{
    QImage image(900, 500, QImage::Format_RGB32);
    rq7::TrendView v;
    v.from = from;
    v.to = to;
    QElapsedTimer timer;
    timer.start();
    double cpu = cpuMs();
    for (int i = 0; i < repeats; ++i) {
        QPainter p(&image);
        rq7::paintTrend(p, image.rect(), store, v);
    }
    Times t{timer.nsecsElapsed() / 1e6 / repeats, (cpuMs() - cpu) / repeats, 0};
    // The thinning alone, at the plot's width.
    QPainter p(&image);
    const int columns = rq7::trendPlotRect(image.rect(), store, v, p.fontMetrics()).width();
    std::vector<rq7::TrendSpan> spans;
    cpu = cpuMs();
    for (int i = 0; i < repeats; ++i)
        for (int k = 0; k < rq7::kTrendSlots; ++k)
            store.thin(k, from, to, columns, &spans);
    t.thinCpu = (cpuMs() - cpu) / repeats;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const long before = rq7bench::peakKiB();
    rq7::TrendFeed feed;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 86400000LL - 3600000LL;
    qint64 t = start;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rq7::kTrendCapacity; ++i) {
        // Now and then the device falls silent for a minute.
        t += i % 40000 == 39999 ? 60000 : 300;
        feed.frame(replyAt(i), t, t - start);
    }
    const double feedMs = timer.nsecsElapsed() / 1e6;
    const long after = rq7bench::peakKiB();
    const rq7::TrendStore &s = feed.store();
    std::printf("fed %d frames over %.1f h: %.1f us per frame\n", s.size(), (s.lastTime() - s.firstTime()) / 3.6e6,
                feedMs * 1000 / rq7::kTrendCapacity);
    const Times hour = redraw(s, s.lastTime() - 3600000, s.lastTime(), 50);
    std::printf("redraw the last hour (900 x 500): %.2f ms (CPU %.2f ms, of which thinning %.2f ms) (target < 5 ms)\n",
                hour.wall, hour.cpu, hour.thinCpu);
    const Times day = redraw(s, s.lastTime() - 86400000, s.lastTime(), 20);
    std::printf("redraw the last 24 hours (900 x 500): %.2f ms (CPU %.2f ms, of which thinning %.2f ms) (target < 30 ms)\n",
                day.wall, day.cpu, day.thinCpu);
    std::printf("store: %.1f MB held; peak memory grew %.1f MB (VmHWM %.1f -> %.1f MB) (target < 30 MB)\n",
                s.memoryBytes() / 1048576.0, (after - before) / 1024.0, before / 1024.0, after / 1024.0);
    if (argc > 1) {
        // bench_trend picture.png: the last hour as drawn, to look at.
        QImage image(900, 500, QImage::Format_RGB32);
        rq7::TrendView v;
        v.from = s.lastTime() - 3600000;
        v.to = s.lastTime();
        QPainter p(&image);
        rq7::paintTrend(p, image.rect(), s, v);
        p.end();
        image.save(QString::fromLocal8Bit(argv[1]));
    }
    return 0;
}
