#include "charts/transientchartwindow.h"

#include "app/hover.h"
#include "app/plainwindow.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <algorithm>

namespace rq7 {

TGForm1::TGForm1()
{
    setUpWindow(this, QStringLiteral("GForm1"), QStringLiteral("Peak Pressure P1 Graphics"), 760, 600);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    QFont bold = Edit1->font();
    bold.setBold(true);
    Edit1->setFont(bold);
    Edit1->setGeometry(10, 10, 640, 24);
    Label1 = new QLabel(QStringLiteral("Date"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(660, 60, 90, 20);
    Label2 = new QLabel(QStringLiteral("Time"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(660, 84, 90, 20);
    Print = new QPushButton(QStringLiteral("Print"), this);
    Print->setObjectName(QStringLiteral("Print"));
    Print->setGeometry(660, 10, 87, 25);
    auto *hover = new HoverGroup(this, false);
    hover->addButton(Print);
    hover->addSurface(this);

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Peak Pressure P1 Graphics"));
    chart->legend()->hide();
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    Series1 = new QLineSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    QPen pen(QColor(255, 0, 255));
    pen.setWidth(1);
    Series1->setPen(pen);
    chart->addSeries(Series1);
    axisX = new QValueAxis;
    axisX->setTitleText(QStringLiteral("sec"));
    axisY = new QValueAxis;
    axisY->setTitleText(QStringLiteral("bar"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    Series1->attachAxis(axisX);
    Series1->attachAxis(axisY);
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(10, 50, 640, 500);
    Chart1->setRubberBand(QChartView::HorizontalRubberBand);
    Chart1->viewport()->installEventFilter(this);
    clearPoints();
}

void TGForm1::scaleAxes(const QList<QPointF> &points)
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!points.isEmpty()) {
        x0 = x1 = points.first().x();
        y0 = y1 = points.first().y();
        for (const QPointF &p : points) {
            if (std::isfinite(p.x())) {
                x0 = std::min(x0, p.x());
                x1 = std::max(x1, p.x());
            }
            if (std::isfinite(p.y())) {
                y0 = std::min(y0, p.y());
                y1 = std::max(y1, p.y());
            }
        }
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || x1 <= x0)
        x1 = x0 + 1;
    if (!std::isfinite(y0) || !std::isfinite(y1) || y1 <= y0)
        y1 = y0 + 1;
    axisX->setRange(x0, x1);
    axisY->setRange(y0, y1);
}

void TGForm1::showChart(const TransientChart &c)
{
    // One replace of the whole list: the fast path for a large series.
    Series1->replace(c.points);
    scaleAxes(c.points);
    if (c.labelsSet) {
        Label1->setText(QString::fromLatin1(c.label1));
        Label2->setText(QString::fromLatin1(c.label2));
    }
    if (!c.axisTitle.isEmpty())
        axisY->setTitleText(QString::fromLatin1(c.axisTitle));
}

void TGForm1::clearPoints()
{
    const QList<QPointF> zeros(kChartPoints, QPointF(0, 0));
    Series1->replace(zeros);
    scaleAxes(zeros);
}

bool TGForm1::eventFilter(QObject *watched, QEvent *event)
{
    // A double click shows the whole recording again after a zoom.
    if (watched == Chart1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Chart1->chart()->zoomReset();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rq7
