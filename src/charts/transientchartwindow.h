#pragma once
// The transient chart window: one fast line series of 240000 points, pressure
// over time. The table fills it; a rubber band zooms the time axis, a
// double click shows everything again.
#include "tables/transienttable.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace rq7 {

class TGForm1 : public QWidget {
    Q_OBJECT
public:
    TGForm1();

    QChartView *Chart1 = nullptr;
    QLineSeries *Series1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Print = nullptr;
    QValueAxis *axisX = nullptr;
    QValueAxis *axisY = nullptr;

    // What FillTransientChart gave: the points (all 240000), the date and
    // time labels, the unit title.
    void showChart(const TransientChart &c);
    // Every point back to (0, 0) (the table's Delete).
    void clearPoints();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scaleAxes(const QList<QPointF> &points);
};

} // namespace rq7
