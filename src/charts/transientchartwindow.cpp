#include "charts/transientchartwindow.h"

#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "charts/chartpicture.h"
#include "charts/chartprint.h"
#include "charts/picturemenu.h"
#include "charts/roundticks.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace rq7 {

namespace {

// At most this many ticks on an axis: labels some 60 pixels apart on the
// plot of about 560 x 420.
constexpr int kTimeTicks = 9;
constexpr int kValueTicks = 8;

// Ticks spread evenly over a range on whole steps fall on round values.
// (Ticks placed from an anchor at an interval would go on through a wider
// range at the interval of the last one, many thousands of them.)
void setRoundRange(QValueAxis *axis, const RoundTicks &t)
{
    axis->setLabelFormat(QString::fromLatin1(tickFormat(t.step)));
    axis->setTickCount(t.count);
    axis->setRange(t.lo, t.hi);
}

} // namespace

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
    // In the free strip under the chart, so nothing of the window moves.
    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setGeometry(10, 566, 740, 22);
    auto *hover = new HoverGroup(this, false);
    hover->addButton(Print);
    hover->addSurface(this);
    connect(Print, &QPushButton::clicked, this, [this] { printTransientChart(1); });
    Print->installEventFilter(this);

    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Peak Pressure P1 Graphics"));
    chart->legend()->hide();
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    QPen pen(QColor(255, 0, 255));
    pen.setWidth(1);
    Series1 = new QLineSeries(this);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPen(pen);
    Shown = new QLineSeries;
    Shown->setObjectName(QStringLiteral("Shown"));
    Shown->setPen(pen);
    chart->addSeries(Shown);
    axisX = new QValueAxis;
    axisX->setTitleText(QStringLiteral("sec"));
    axisY = new QValueAxis;
    axisY->setTitleText(QStringLiteral("bar"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    Shown->attachAxis(axisX);
    Shown->attachAxis(axisY);
    connect(axisX, &QValueAxis::rangeChanged, this, &TGForm1::roundTimeTicks);
    connect(axisX, &QValueAxis::rangeChanged, this, &TGForm1::redraw);
    connect(axisX, &QValueAxis::rangeChanged, this, &TGForm1::showHints);
    connect(chart, &QChart::plotAreaChanged, this, &TGForm1::redraw);
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(10, 50, 640, 500);
    Chart1->setRubberBand(QChartView::HorizontalRubberBand);
    Chart1->viewport()->installEventFilter(this);
    pictureMenu = new PictureMenu(Chart1->viewport(), [this] { saveChartPicture(pictureSource(), windowTitle(), this); });
    clearPoints();
    showHints();
}

void TGForm1::showHints()
{
    Chart1->setToolTip(Msg("ChartZoomHint"));
    const bool zoomed = axisX->min() > m_whole.first || axisX->max() < m_whole.second;
    StatusLine->setText(Msg(zoomed ? "ChartZoomedHint" : "ChartZoomHint"));
}

void TGForm1::showEvent(QShowEvent *event)
{
    // A language applied while the window was hidden.
    showHints();
    QWidget::showEvent(event);
}

void TGForm1::roundTimeTicks()
{
    // A zoom's range widened to round ends; the widened range comes back
    // here and stays.
    const double lo = axisX->min(), hi = axisX->max();
    const RoundTicks t = roundTicks(lo, hi, kTimeTicks);
    const double slack = t.step * 1e-9;
    if (std::abs(t.lo - lo) > slack || std::abs(t.hi - hi) > slack || axisX->tickCount() != t.count)
        setRoundRange(axisX, t);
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
    // Both axes from one round tick to another.
    setRoundRange(axisY, roundTicks(y0, y1, kValueTicks));
    const RoundTicks x = roundTicks(x0, x1, kTimeTicks);
    m_whole = {x.lo, x.hi};
    // A new time range redraws through rangeChanged; the same one needs it here.
    if (axisX->min() == x.lo && axisX->max() == x.hi)
        redraw();
    else
        setRoundRange(axisX, x);
}

void TGForm1::redraw()
{
    // Times never fall along the recording, so the visible range is found
    // by binary search.
    const QList<QPointF> &p = m_points;
    const double from = axisX->min(), to = axisX->max();
    auto lower = std::lower_bound(p.begin(), p.end(), from, [](const QPointF &a, double x) { return a.x() < x; });
    auto upper = std::upper_bound(lower, p.end(), to, [](double x, const QPointF &a) { return x < a.x(); });
    // One point on either side, so the line runs to the plot's edges.
    const qsizetype i0 = std::max<qsizetype>(0, (lower - p.begin()) - 1);
    const qsizetype i1 = std::min<qsizetype>(p.size(), (upper - p.begin()) + 1);
    const int columns = std::max(1, int(Chart1->chart()->plotArea().width()));
    QList<QPointF> out;
    if (i1 - i0 <= 4 * qsizetype(columns)) {
        out = p.mid(i0, i1 - i0);
    } else {
        out.reserve(4 * columns + 2);
        const double span = std::max(to - from, 1e-12);
        qsizetype i = i0;
        while (i < i1) {
            const int column = int(std::clamp((p[i].x() - from) / span * columns, -1.0, double(columns)));
            qsizetype lo = i, hi = i, j = i;
            while (j < i1 && int(std::clamp((p[j].x() - from) / span * columns, -1.0, double(columns))) == column) {
                if (p[j].y() < p[lo].y())
                    lo = j;
                if (p[j].y() > p[hi].y())
                    hi = j;
                ++j;
            }
            // First, lowest and highest in the order they came, last.
            qsizetype keep[4] = {i, std::min(lo, hi), std::max(lo, hi), j - 1};
            for (int k = 0; k < 4; ++k)
                if (k == 0 || keep[k] != keep[k - 1])
                    out << p[keep[k]];
            i = j;
        }
    }
    // The line cut at the plot's edges instead of run to the point beyond:
    // a picture's drawing that clips nothing (an SVG) shows what the screen does.
    auto cut = [](const QPointF &in, const QPointF &beyond, double x) {
        return QPointF(x, in.y() + (x - in.x()) / (beyond.x() - in.x()) * (beyond.y() - in.y()));
    };
    const qsizetype n = out.size();
    if (n >= 2 && out[0].x() < from)
        out[0] = cut(out[1], out[0], from);
    if (n >= 2 && out[n - 1].x() > to)
        out[n - 1] = cut(out[n - 2], out[n - 1], to);
    Shown->replace(out);
}

void TGForm1::forgetZoom()
{
    // The chart keeps the range from before the first zoom for its reset;
    // a new recording makes that range a stale one.
    if (Chart1->chart()->isZoomed())
        Chart1->chart()->zoomReset();
}

void TGForm1::showChart(const TransientChart &c)
{
    forgetZoom();
    // One replace of the whole list: the fast path for a large series.
    Series1->replace(c.points);
    m_points = c.points;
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
    forgetZoom();
    const QList<QPointF> zeros(kChartPoints, QPointF(0, 0));
    Series1->replace(zeros);
    m_points = zeros;
    scaleAxes(zeros);
}

void TGForm1::printTransientChart(int mode)
{
    // The chart at its size on the screen, on white.
    QImage picture(Chart1->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        Chart1->render(&p);
    }
    ChartPage c;
    c.title = Edit1->text();
    c.date = Label1->text();
    c.time = Label2->text();
    c.transient = true;
    printChartPicture(c, picture, QStringLiteral("graph.bmp"), mode == 1, windowTitle());
}

PictureSource TGForm1::pictureSource() const
{
    PictureSource s;
    s.size = Chart1->viewport()->size();
    s.dpi = Chart1->logicalDpiY();
    s.title = Chart1->chart()->title();
    s.description = Edit1->text();
    // The scene as the view shows it, through any painter: lines and texts
    // stay lines and texts in an SVG or a PDF.
    const QRectF shown(Chart1->mapToScene(QPoint(0, 0)), QSizeF(s.size));
    const QPainter::RenderHints hints = Chart1->renderHints();
    QGraphicsScene *scene = Chart1->scene();
    s.paint = [scene, shown, hints](QPainter &p) {
        p.setRenderHints(hints);
        p.fillRect(QRectF(QPointF(0, 0), shown.size()), Qt::white);
        scene->render(&p, QRectF(QPointF(0, 0), shown.size()), shown);
    };
    return s;
}

bool TGForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Print && event->type() == QEvent::MouseButtonPress)
        printButtonPressed(static_cast<QMouseEvent *>(event)->button(), [this] { printTransientChart(0); });
    // A double click shows the whole recording again after a zoom.
    if (watched == Chart1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Chart1->chart()->zoomReset();
        return true;
    }
    // Before the tooltip can show: the hints in the language now.
    if (watched == Chart1->viewport() && event->type() == QEvent::Enter)
        showHints();
    return QWidget::eventFilter(watched, event);
}

} // namespace rq7
