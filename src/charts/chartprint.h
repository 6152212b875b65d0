#pragma once
// Chart printing: one page with the title, date and time lines and the
// chart picture stretched into its frame, to the printer or the preview.
// The picture goes through a file in the current directory ("graph.bmp",
// "graph2.bmp"), which stays behind, as users of the program expect.
#include "app/printing.h"

#include <QImage>
#include <QString>
#include <functional>

namespace rq7 {

struct ChartPage {
    QString title; // the chart window's Edit1
    QString date;  // Label1
    QString time;  // Label2
    QImage picture;
    bool transient = false; // the transient chart's frame and width
};

// The picture written to file and read back. When the file cannot be
// written or does not read back as a picture, the picture in memory is
// used: the page is printed either way.
QImage throughFile(const QImage &picture, const QString &file);
// Called between the writing and the reading (tests spoil the file here).
extern std::function<void(const QString &file)> chartFileWritten;

// The picture's rectangle on a page of scale s.
QRect chartRect(const PageScale &s, const QSize &picture, bool transient);
void drawChartPage(QPainter &p, const PageScale &s, const ChartPage &c);
// The page to the printer or the preview.
void printChart(const ChartPage &c, const PageOutput &out, const PageScale &scale);
// What a chart window's Print does with its picture: to the printer chosen
// in the print dialog (nothing when it is cancelled), or to the preview;
// on the way through `file` in the working directory and held by the graph
// holder.
void printChartPicture(ChartPage c, const QImage &picture, const QString &file, bool toPrinter,
                       const QString &dialogTitle);

} // namespace rq7
