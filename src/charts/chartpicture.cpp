/*
 * Turns a PictureSource into PNG, SVG or PDF bytes, each rendered in memory through a QBuffer, and
 * writes them to files. saveChartPicture drives the flow: file dialog, format from the name or the
 * chosen filter, extension added, the overwrite question for every file, then writeChartPicture.
 * That function renders and writes each file in turn, and a PNG gets a second copy at ratio 2. The
 * first failure stops the run and is reported in a box.
 */
#include "charts/chartpicture.h"

#include "app/messages.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace rq7 {

namespace {

// Indexed by the PictureFormat value, so this order must match the enum: Png, Svg, Pdf.
const char *const kExtensions[] = {"png", "svg", "pdf"};

QString extension(PictureFormat f) { return QString::fromLatin1(kExtensions[int(f)]); }

bool formatOfSuffix(const QString &suffix, PictureFormat *f)
{
    // The 3 is this table's length; a case-insensitive match sets *f, and no match leaves *f as it
    // was.
    for (int i = 0; i < 3; ++i)
        if (suffix.compare(QLatin1String(kExtensions[i]), Qt::CaseInsensitive) == 0) {
            *f = PictureFormat(i);
            return true;
        }
    return false;
}

QByteArray pngBytes(const PictureSource &s, qreal ratio, QString *error)
{
    // The pixel size is the logical size times ratio: at ratio 2 a 400x300 chart becomes an
    // 800x600 image that still reports 400x300 logical pixels.
    QImage image((QSizeF(s.size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        // The painter is scoped so it has finished before the image is written.
        QPainter p(&image);
        s.paint(p);
    }
    image.setText(QStringLiteral("Title"), s.title);
    image.setText(QStringLiteral("Description"), s.description);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return data;
}

QByteArray svgBytes(const PictureSource &s)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(s.size);
    // The view box in pixels gives one drawing unit per logical pixel, matching the painter's
    // coordinates.
    svg.setViewBox(QRect(QPoint(0, 0), s.size));
    // The screen's resolution: text in points comes out as on the screen.
    svg.setResolution(qRound(s.dpi));
    svg.setTitle(s.title);
    svg.setDescription(s.description);
    QPainter p(&svg);
    s.paint(p);
    p.end();
    // The generator gives the size in mm to six digits, which reads back a
    // pixel more or less; the root gets it in pixels, exactly.
    const int rootEnd = data.indexOf('>', data.indexOf("<svg"));
    if (rootEnd > 0) {
        QString root = QString::fromUtf8(data.left(rootEnd));
        static const QRegularExpression width(QStringLiteral("\\bwidth=\"[0-9.]+mm\"")),
            height(QStringLiteral("\\bheight=\"[0-9.]+mm\""));
        root.replace(width, QStringLiteral("width=\"%1\"").arg(s.size.width()));
        root.replace(height, QStringLiteral("height=\"%1\"").arg(s.size.height()));
        data.replace(0, rootEnd, root.toUtf8());
    }
    return data;
}

QByteArray pdfBytes(const PictureSource &s, QString *error)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // Closing this scope destroys the painter and then the writer, which completes the PDF in
        // data before it is returned.
        QPdfWriter pdf(&buffer);
        // One page the chart's size at the screen's resolution, no margins:
        // a pixel of the chart is one unit of the painter.
        pdf.setResolution(qRound(s.dpi));
        // A 400x300 chart at 96 dpi makes a 300x225-point page, so painting in pixels fills it
        // exactly; both lines round dpi the same way.
        const QSizeF points = QSizeF(s.size) * (72.0 / qRound(s.dpi));
        const QPageSize page(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
        pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setTitle(s.title);
        pdf.setCreator(QStringLiteral("rq7cfg"));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (error)
                *error = buffer.errorString();
            return {};
        }
        s.paint(p);
    }
    return data;
}

} // namespace

// Tries the path's suffix first, then the first "*.ext" in the filter text: "chart" with "SVG
// (*.svg)" gives Svg, and "chart.PDF" gives Pdf whatever the filter.
PictureFormat pictureFormatFor(const QString &path, const QString &chosenFilter)
{
    PictureFormat f = PictureFormat::Png;
    if (formatOfSuffix(QFileInfo(path).suffix(), &f))
        return f;
    // The entry's pattern, "(*.svg)", in any language's wording.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z]+)"));
    const QRegularExpressionMatch m = pattern.match(chosenFilter);
    if (m.hasMatch() && formatOfSuffix(m.captured(1), &f))
        return f;
    return PictureFormat::Png;
}

QString picturePath(const QString &path, PictureFormat format)
{
    PictureFormat own;
    // "chart" with Svg becomes "chart.svg", "chart.pdf" is kept, and "chart.v2" becomes
    // "chart.v2.svg".
    if (formatOfSuffix(QFileInfo(path).suffix(), &own))
        return path;
    return path + '.' + extension(format);
}

QString doubleSizePath(const QString &pngPath)
{
    const QString suffix = QFileInfo(pngPath).suffix();
    return pngPath.left(pngPath.size() - suffix.size() - 1) + QStringLiteral("@2x.") + suffix;
}

QStringList pictureFiles(const QString &path, PictureFormat format)
{
    QStringList files{path};
    if (format == PictureFormat::Png)
        files << doubleSizePath(path);
    return files;
}

QByteArray chartPictureBytes(const PictureSource &source, PictureFormat format, qreal ratio, QString *error)
{
    switch (format) {
    case PictureFormat::Png: return pngBytes(source, ratio, error);
    case PictureFormat::Svg: return svgBytes(source);
    case PictureFormat::Pdf: return pdfBytes(source, error);
    }
    return {};
}

bool writeChartPicture(const PictureSource &source, PictureFormat format, const QString &path, QString *failedPath,
                       QString *error)
{
    const QStringList files = pictureFiles(path, format);
    for (int i = 0; i < files.size(); ++i) {
        QString why;
        // The second file, a PNG's, is the one at twice the size.
        const QByteArray data = chartPictureBytes(source, format, i == 0 ? 1 : 2, &why);
        // An empty result counts as a failure; why then holds the rendering error, or else the
        // error from writeWholeFile.
        if (data.isEmpty() || !writeWholeFile(files[i], data, &why)) {
            if (failedPath)
                *failedPath = files[i];
            if (error)
                *error = why;
            return false;
        }
    }
    return true;
}

void saveChartPicture(const PictureSource &source, const QString &caption, QObject *window)
{
    // Lives until the call returns, so it covers every prompt below, the error box included.
    PromptOwner owner(window);
    FileRequest r;
    r.save = true;
    r.title = Msg("PictureTitle");
    // The entries come in PNG, SVG, PDF order; PNG, the first, is also the format pictureFormatFor
    // falls back to.
    r.filter = QStringList{Msg("PictureFilterPng"), Msg("PictureFilterSvg"), Msg("PictureFilterPdf")}.join(
        QStringLiteral(";;"));
    QString chosen;
    // The dialog stores the chosen filter entry here; it decides the format only when the name has
    // no known extension.
    r.chosenFilter = &chosen;
    const QString answer = prompt().chooseFile(r);
    // An empty answer writes nothing.
    if (answer.isEmpty())
        return;
    const PictureFormat format = pictureFormatFor(answer, chosen);
    const QString path = picturePath(answer, format);
    // Asks about every file the save would touch, both PNGs included, before any is written; a
    // false answer writes none of them.
    if (!mayOverwrite(pictureFiles(path, format)))
        return;
    QString failed, error;
    // The box names the failed file by its absolute path in native separators and gives the
    // reason.
    if (!writeChartPicture(source, format, path, &failed, &error))
        prompt().message(Msg("ExportFailed").arg(QDir::toNativeSeparators(QFileInfo(failed).absoluteFilePath()), error),
                         caption, Icon::Critical, Buttons::Ok);
}

} // namespace rq7
