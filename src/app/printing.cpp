#include "app/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace rq7 {

PageScale printerScale(int pageWidthPixels)
{
    PageScale s;
    s.f = int(qint64(pageWidthPixels) * 100 / kPageWidthFor100);
    s.h = s.f / 2;
    return s;
}

PageScale previewScale() { return PageScale(); }

void DrawFrame(QPainter &p, int x1, int y1, int x2, int y2)
{
    const QPoint points[5] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    p.drawPolyline(points, 5);
}

void setPageFont(QPainter &p, int pixels)
{
    QFont f(QStringLiteral("Ariel"));
    f.setPixelSize(std::max(pixels, 1));
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    p.setFont(f);
}

void drawPageText(QPainter &p, int x, int y, const QString &text)
{
    p.drawText(QRect(x, y, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

namespace {

void preparePainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

} // namespace

void outputPage(const PageOutput &out, const PageScale &scale, int job, const std::function<void(QPainter &)> &draw)
{
    if (!out.printer) {
        // One bit a pixel: drawn in grey levels without smoothing, then
        // every pixel black or white.
        QImage page(scale.width(), scale.height(), QImage::Format_Grayscale8);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            preparePainter(p);
            draw(p);
        }
        if (out.preview)
            out.preview(page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly));
        return;
    }
    QPrinter &printer = *out.printer;
    const QString name = printer.outputFileName();
    if (!name.isEmpty() && job > 1) {
        const QFileInfo info(name);
        const QString suffix = info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix();
        printer.setOutputFileName(info.dir().filePath(info.completeBaseName() + QStringLiteral("-%1.").arg(job) + suffix));
    }
    QPainter p;
    if (p.begin(&printer)) {
        p.translate(525 * scale.f / 100, 300 * scale.f / 100);
        p.setClipRect(QRect(0, 0, scale.width(), scale.height()));
        p.fillRect(QRect(0, 0, scale.width(), scale.height()), Qt::white);
        preparePainter(p);
        draw(p);
        p.end();
    }
    if (printer.outputFileName() != name)
        printer.setOutputFileName(name);
}

PreviewHooks &previewHooks()
{
    static PreviewHooks hooks;
    return hooks;
}

void printButtonPressed(Qt::MouseButton button, const std::function<void()> &preview)
{
    if (button == Qt::LeftButton)
        return;
    PreviewHooks &h = previewHooks();
    if (h.visible && h.visible()) {
        if (h.hide)
            h.hide();
        return;
    }
    preview();
}

} // namespace rq7
