#include "charts/chartprint.h"

#include "app/prompt.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "charts/graphholder.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <memory>

namespace rq7 {

std::function<void(const QString &)> chartFileWritten;

QImage throughFile(const QImage &picture, const QString &file)
{
    if (!picture.save(file, "BMP"))
        return picture;
    if (chartFileWritten)
        chartFileWritten(file);
    QImage back;
    if (!back.load(file, "BMP") || back.isNull())
        return picture;
    // A chart drawn for a screen of ratio 2 keeps its size in logical pixels.
    back.setDevicePixelRatio(picture.devicePixelRatio());
    return back;
}

QRect chartRect(const PageScale &s, const QSize &picture, bool transient)
{
    const int pw = s.width();
    const int iw = picture.width(), ih = picture.height();
    const int left = transient ? pw / 14 : pw / 28;
    const int top = 10 * s.f;
    // The current chart's picture reaches the page's right edge, where its
    // frame, one pixel further out, would be cut: it ends that much sooner.
    const int right = std::min(left + ((iw * s.f / 20) * (transient ? 11 : 9)) / 10, pw - 2);
    const int bottom = top + ih * s.f / 20 + 10 * s.f;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void drawChartPage(QPainter &p, const PageScale &s, const ChartPage &c)
{
    const int x = s.width() / 14;
    setPageFont(p, std::max(2 * s.h, 1));
    drawPageText(p, x, 2 * s.f, c.title);
    drawPageText(p, x, 4 * s.f, c.date);
    drawPageText(p, x, 6 * s.f, c.time);
    const QRect r = chartRect(s, c.picture.deviceIndependentSize().toSize(), c.transient);
    const QRect outer = r.adjusted(-1, -1, 1, 1);
    if (c.transient)
        p.fillRect(outer, Qt::white);
    if (!c.picture.isNull())
        p.drawImage(r, c.picture);
    // The frame after the picture: on a printer's page a line lies on a
    // pixel's edge, and the picture drawn later would cover it.
    DrawFrame(p, outer.left(), outer.top(), outer.right(), outer.bottom());
}

void printChart(const ChartPage &c, const PageOutput &out, const PageScale &scale)
{
    if (!out.printer) {
        // The preview's page keeps the chart's colours (an 8-bit picture).
        QImage page(scale.width(), scale.height(), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.setRenderHint(QPainter::Antialiasing, false);
            QPen pen(Qt::black);
            pen.setWidth(0);
            p.setPen(pen);
            drawChartPage(p, scale, c);
        }
        if (out.preview)
            out.preview(page.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither));
        return;
    }
    PageRun run(out, scale);
    run.addPage([&](QPainter &p) { drawChartPage(p, scale, c); });
}

void printChartPicture(ChartPage c, const QImage &picture, const QString &file, bool toPrinter,
                       const QString &dialogTitle)
{
    std::unique_ptr<QPrinter> printer;
    if (toPrinter) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!prompt().setupPrinter(*printer, dialogTitle))
            return;
    }
    EnterWorkDir();
    c.picture = throughFile(picture, file);
    if (TGraphForm *holder = windows().GraphForm)
        holder->holdPicture(c.picture);
    PageOutput out;
    out.printer = printer.get();
    out.preview = previewHooks().show;
    printChart(c, out, printer ? printerScale(printer->width()) : previewScale());
}

} // namespace rq7
