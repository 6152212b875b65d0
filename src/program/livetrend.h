#pragma once
// The live trend joined to the main window: the feed made once and fed by
// the poll's replies for the whole run (no request of its own), and its
// window made when first opened from the menu entry or the button.
namespace rq7 {

class LiveTrendWindow;
class TForm1;
class TrendFeed;

void connectLiveTrend(TForm1 &main);
// Null until connectLiveTrend.
TrendFeed *liveTrendFeed();
// With create false, null until the window was first opened.
LiveTrendWindow *liveTrendWindow(bool create = true);
// The window's texts again, in the language applied (if it was made).
void rewordLiveTrendWindow();

} // namespace rq7
