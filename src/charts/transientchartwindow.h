#pragma once
// The transient chart window: one line series of 240000 points, pressure
// over time. The table fills it; a rubber band zooms the time axis, a
// double click shows everything again, as the tooltip and the status line
// under the chart say; a right click offers the chart as a picture. The
// axes have their ticks on round values.
//
// Series1 holds the 240000 points. What is drawn is Shown: the points of
// the visible time range, thinned to the first, lowest, highest and last
// point of each pixel column, so a paint costs the same for any size and
// no peak is lost.
#include "charts/besidetable.h"
#include "tables/transienttable.h"

#include <QWidget>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace rq7 {

class PictureMenu;
struct PictureSource;

class TGForm1 : public QWidget {
    Q_OBJECT
public:
    TGForm1();

    QChartView *Chart1 = nullptr;
    QLineSeries *Series1 = nullptr; // the recording, all 240000 points
    QLineSeries *Shown = nullptr;   // what the plot draws of it
    QLineEdit *Edit1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Print = nullptr;
    QLabel *StatusLine = nullptr; // how to zoom, below the chart
    QValueAxis *axisX = nullptr;
    QValueAxis *axisY = nullptr;
    PictureMenu *pictureMenu = nullptr; // the chart's context menu

    // The chart as it shows now (zoomed or not), for its pictures.
    PictureSource pictureSource() const;

    // What FillTransientChart gave: the points (all 240000), the date and
    // time labels, the unit title.
    void showChart(const TransientChart &c);
    // Every point back to (0, 0) (the table's Delete).
    void clearPoints();
    // 1: the print dialog's printer, 0: the preview window.
    void printTransientChart(int mode);
    // Graphics, and a table read: beside the table the first time, to the front.
    void bringUp(const TableWindow &table) { m_beside.bringUp(table); }
    // The zoom hints of the tooltip and the status line, in the language now.
    void showHints();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Back to no zoom, before the axes are fitted to a new recording.
    void forgetZoom();
    // Fits the axes to the points and draws them.
    void scaleAxes(const QList<QPointF> &points);
    // Fills Shown from Series1 for the time axis' current range.
    void redraw();
    // The time axis' range (after a zoom) widened to round ticks.
    void roundTimeTicks();
    QList<QPointF> m_points;
    std::pair<double, double> m_whole{0, 1}; // the time axis unzoomed, rounded
    ChartBesideTable m_beside{this};
};

} // namespace rq7
