/*
 * Creates the live trend feed once, as a child of the main window, and passes it every poll reply
 * and every port loss, stamped with the trend window's clocks. It also shows the trend window
 * whenever the main window asks for it. The window is built on the feed and made only on first
 * request, so it cannot exist before connectLiveTrend has run.
 */
#include "program/livetrend.h"

#include "link/comlink.h"
#include "measure/mainwindow.h"
#include "measure/measurementpoll.h"
#include "trend/livetrendwindow.h"
#include "trend/trendfeed.h"

#include <QPointer>

namespace rq7 {
namespace {

// Guarded: the feed goes with the main window it hangs on.
QPointer<TrendFeed> g_feed;
QPointer<LiveTrendWindow> g_window;

} // namespace

void connectLiveTrend(TForm1 &main)
{
    // The guarded feed is still alive, so a repeat call connects nothing a second time.
    if (g_feed)
        return;
    auto *feed = new TrendFeed(&main);
    g_feed = feed;
    QObject::connect(main.poll, &MeasurementPoll::frameReceived, feed, [feed](const QByteArray &reply) {
        feed->frame(reply, LiveTrendWindow::clock(), LiveTrendWindow::steadyClock());
    });
    QObject::connect(&link(), &ComLink::portLost, feed, [feed] { feed->portLost(LiveTrendWindow::clock()); });
    QObject::connect(&main, &TForm1::liveTrendWanted, feed, [] {
        LiveTrendWindow *w = liveTrendWindow();
        w->show();
        w->raise();
        w->activateWindow();
    });
}

TrendFeed *liveTrendFeed()
{
    return g_feed;
}

LiveTrendWindow *liveTrendWindow(bool create)
{
    // Without a feed no window is made and null comes back, even with create true.
    if (!g_window && create && g_feed)
        g_window = new LiveTrendWindow(*g_feed);
    return g_window;
}

void rewordLiveTrendWindow()
{
    if (g_window)
        g_window->reword();
}

} // namespace rq7
