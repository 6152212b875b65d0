#include "app/printing.h"

#include "app/messages.h"
#include "app/prompt.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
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

QFont pageFont(int pixels)
{
    pixels = std::max(pixels, 1);
    QFont f(QStringLiteral("Ariel"));
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    // Smoothed glyphs cut to one bit lose their thin strokes ("0" opens).
    f.setStyleStrategy(QFont::NoAntialias);
    // A pixel size gives the em, the cell is some 17 % taller: step down
    // to the size whose cell fits. Metrics of pixel sizes are the same on
    // every device, so one answer per height serves the run.
    static QHash<int, int> sizes;
    auto known = sizes.constFind(pixels);
    int size = pixels;
    if (known != sizes.constEnd()) {
        size = *known;
    } else {
        f.setPixelSize(size);
        while (size > 1 && QFontMetrics(f).height() > pixels)
            f.setPixelSize(--size);
        sizes.insert(pixels, size);
    }
    f.setPixelSize(size);
    return f;
}

void setPageFont(QPainter &p, int pixels) { p.setFont(pageFont(pixels)); }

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

PageRun::PageRun(const PageOutput &out, const PageScale &scale) : m_out(out), m_scale(scale) {}

PageRun::~PageRun() { end(); }

void PageRun::addPage(const std::function<void(QPainter &)> &draw)
{
    if (!m_out.printer) {
        ++m_pages;
        // One bit a pixel: drawn in grey levels without smoothing, then
        // every pixel black or white.
        QImage page(m_scale.width(), m_scale.height(), QImage::Format_Grayscale8);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            preparePainter(p);
            draw(p);
        }
        if (m_out.preview)
            m_out.preview(page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly));
        return;
    }
    if (m_failed)
        return;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_out.printer)) {
            // The platform says why (or not); the run prints nothing more.
            m_painter.reset();
            m_failed = true;
            return;
        }
    } else if (!m_out.printer->newPage()) {
        m_failed = true; // the device or the disk refused the page
        return;
    }
    ++m_pages;
    QPainter &p = *m_painter;
    p.save();
    p.translate(525 * m_scale.f / 100, 300 * m_scale.f / 100);
    p.setClipRect(QRect(0, 0, m_scale.width(), m_scale.height()));
    p.fillRect(QRect(0, 0, m_scale.width(), m_scale.height()), Qt::white);
    preparePainter(p);
    draw(p);
    p.restore();
}

namespace {

// A PDF the printer wrote whole ends with its trailer; a disk that filled
// on the last page leaves it without one.
bool endsWithTrailer(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 8)
        return false;
    f.seek(qMax<qint64>(0, f.size() - 64));
    return f.read(64).contains("%%EOF");
}

} // namespace

void PageRun::end()
{
    const bool began = m_painter || m_failed;
    if (m_painter) {
        m_failed |= !m_painter->end();
        m_painter.reset();
    }
    if (!began || m_reported)
        return;
    const QString file = m_out.printer->outputFileName();
    if (!m_failed && m_out.printer->outputFormat() == QPrinter::PdfFormat && !endsWithTrailer(file))
        m_failed = true;
    if (!m_failed)
        return;
    m_reported = true;
    // A cut PDF would look like a printout; nothing is better than that.
    if (!file.isEmpty())
        QFile::remove(file);
    const QString where = file.isEmpty() ? m_out.printer->printerName() : QDir::toNativeSeparators(file);
    prompt().message(Msg("PrintFailed").arg(where), Msg("WarningCaption"), Icon::Warning, Buttons::Ok);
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
