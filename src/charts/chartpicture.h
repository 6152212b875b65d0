#pragma once
// Pictures of a chart for reports: a PNG at the chart's size on the screen
// and one at twice it beside it ("name@2x.png"), an SVG drawing, a PDF page
// the chart's size. Every file is written aside and renamed over the
// target, so a failure leaves no cut picture and an older file as it was.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QPainter;

namespace rq7 {

enum class PictureFormat { Png, Svg, Pdf };

// What a chart window hands over to be saved.
struct PictureSource {
    QSize size;      // logical pixels, as on the screen
    qreal dpi = 96;  // the screen's logical resolution: points of text in the drawings measure as there
    QString title;   // kept in the files (PNG text, SVG title, PDF title)
    QString description;
    // Draws the whole chart, background included, from (0, 0) in logical
    // pixels onto a painter of `size`.
    std::function<void(QPainter &)> paint;
};

// By the name's extension (any case), else by the chosen filter entry
// ("... (*.svg)"), else PNG, the dialog's first entry.
PictureFormat pictureFormatFor(const QString &path, const QString &chosenFilter);
// The path with the format's extension added when its own is none of the
// three formats'.
QString picturePath(const QString &path, PictureFormat format);
// "chart.png" -> "chart@2x.png"; the extension keeps its letter case.
QString doubleSizePath(const QString &pngPath);
// Every file a save writes: the path, and for a PNG the one at twice the size.
QStringList pictureFiles(const QString &path, PictureFormat format);

// The picture's bytes; a PNG at device pixel ratio `ratio`, drawn at that
// ratio (never the small one scaled). Empty, with error set, on failure.
QByteArray chartPictureBytes(const PictureSource &source, PictureFormat format, qreal ratio, QString *error);
// Writes every file of the picture. False on the first that fails, with its
// path and the system's words; the ones written before it stay.
bool writeChartPicture(const PictureSource &source, PictureFormat format, const QString &path,
                       QString *failedPath = nullptr, QString *error = nullptr);

// The chart windows' "Save picture...": the save dialog, the overwrite
// question, the files, and a box captioned `caption` when one cannot be
// written; its dialogs come up over window.
void saveChartPicture(const PictureSource &source, const QString &caption, QObject *window);

} // namespace rq7
