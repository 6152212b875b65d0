#pragma once
// The current data chart, drawn with lines and texts in pixel coordinates
// onto an image: a value scale per checked channel, the time axis with its
// grid and frame, and the curves. Integer arithmetic in the order given,
// tenths of a pixel where ticks must stay evenly spread.
#include "tables/channelfill.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>
#include <array>

class QPainter;

namespace rq7 {

inline constexpr qint64 kMaxTimeTicks = 100000;

// The chart's texts: small enough that the channel names stay apart at
// the scales' spacing of 43 pixels.
QFont chartFont();
// The five channels' colours, P1 .. POW.
QColor channelColour(int k);
// The names drawn above the scales for a unit set (empty for an unknown one).
QString channelName(int unitSet, int k);

// "dd.mm.yyyy" / "hh:mm:ss" as the chart reads them: three numbers apart
// from any non-digits; the year folds mod 2000.
std::uint32_t dateToDays(const QByteArray &text);
std::uint32_t timeToSeconds(const QByteArray &text);
// The span from the first data row's date and time to the last's: 1000
// with fewer than 2 rows, 1 when the end is not after the start.
std::uint32_t recordDurationSeconds(const QByteArray &firstDate, const QByteArray &firstTime,
                                    const QByteArray &lastDate, const QByteArray &lastTime, int rowCount);

// What the chart window holds that the drawing reads.
struct CurrentChartView {
    ChannelSettings settings; // check boxes, Max and Min texts
    QString title = QStringLiteral("Current Data Graphics");
    QString timeCaption = QStringLiteral("Time");
    std::uint32_t span = 1000; // recordDurationSeconds
};

void drawScaleAxis(QPainter &p, int x, int top, int bottom);
void drawTimeAxisAndGrid(QPainter &p, int left, int right, int top, int bottom, int labelRow, int steps,
                         std::uint32_t seconds);
void drawChannelCurve(QPainter &p, const ChartChannel &ch, int left, int right, int top, int bottom);
// The whole chart onto image (not cleared first), in logical pixels: on a
// picture of device pixel ratio 2 the geometry is the same and a line of
// one pixel is one device pixel wide.
void drawCurrentChart(QImage &image, int unitSet, const CurrentChartView &view,
                      const std::array<ChartChannel, kChannels> &channels);
// The same onto any painter (an SVG drawing, a PDF page) of `size` logical pixels.
void drawCurrentChart(QPainter &p, const QSize &size, int unitSet, const CurrentChartView &view,
                      const std::array<ChartChannel, kChannels> &channels);

// The picture made again, white, when it is not `size` logical pixels at
// `ratio` (the screen's device pixel ratio).
void fitChartPicture(QImage &image, const QSize &size, qreal ratio);

// The span a refill draws a table with: its first to its last row.
std::uint32_t tableSpan(const CurrentTable &t);

// A refill: FillCurrentChannel for channels 0..4 with the table's unit
// set, each of which would clear the picture and draw it again. Only the
// last picture is ever seen, so the buffers are filled first and the
// picture is cleared and drawn once; view.span is taken from the table.
// When image is finer than ratio 1, `printed` gets the same chart at ratio
// 1 for the print routines (shrunk onto a page, a finer picture's lines of
// one device pixel get lost, and the page would differ from screen to
// screen); otherwise it is made null and image serves.
FillResult refillCurrentChart(QImage &image, const CurrentTable &t, CurrentChartView view,
                              std::array<ChartChannel, kChannels> &channels, QImage *printed = nullptr);

} // namespace rq7
