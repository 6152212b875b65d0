#pragma once
// What the table and chart printing share: the page scale, the page's
// frame and font rules, and the way out of a run of pages, to the printer
// (all pages of a run one print job) or to the preview window.
//
// A page is drawn with QPainter in page pixels. For the preview it is drawn
// into a picture of 410 x 600 and made black and white; for the printer it
// is drawn straight onto the printer's page at its place, at the printer's
// own resolution, which sets the same pixels a one-bit picture copied 1:1
// would, without a picture of a hundred megabytes in between.
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace rq7 {

inline constexpr int kPageWidthFor100 = 4676; // printer pixels that give PageFactor 100
inline constexpr int kPreviewFactor = 10;
inline constexpr int kPageMargin = 25;        // x0: the graph form's client width / 50

struct PageScale {
    int f = kPreviewFactor; // PageFactor
    int h = kPreviewFactor / 2;
    int width() const { return 4100 * f / 100; }
    int height() const { return 6000 * f / 100; }
};

// f = page width x 100 / 4676 for a printer, 10 for the preview.
PageScale printerScale(int pageWidthPixels);
PageScale previewScale();

// A closed outline with the painter's pen: (x1, y1), (x1, y2), (x2, y2),
// (x2, y1), (x1, y1).
void DrawFrame(QPainter &p, int x1, int y1, int x2, int y2);
// The page font ("Ariel", the name the printouts ask for) whose character
// cell is `pixels` high (at least 1): the largest pixel size whose line height
// does not exceed it. Drawn without smoothing, as the page is one bit.
void setPageFont(QPainter &p, int pixels);
QFont pageFont(int pixels);
// Text from the top-left corner of its character cell, never clipped.
void drawPageText(QPainter &p, int x, int y, const QString &text);

// Where a built page goes.
struct PageOutput {
    QPrinter *printer = nullptr; // printer mode
    // Preview mode: shows the picture (the last page replaces the one before).
    std::function<void(const QImage &)> preview;
};

// The pages of one run. To the printer they are one print job, in the
// order added, each placed at (525 f / 100, 300 f / 100); the job begins
// with the first page, so a run without pages prints nothing (and a
// printer that writes a file writes none). To the preview each page is
// shown as it comes.
class PageRun {
public:
    PageRun(const PageOutput &out, const PageScale &scale);
    ~PageRun(); // ends the job
    PageRun(const PageRun &) = delete;
    PageRun &operator=(const PageRun &) = delete;

    // One page, drawn with draw(painter) in page pixels.
    void addPage(const std::function<void(QPainter &)> &draw);
    // Ends the job; the pages go to the printer. A job that failed (no
    // file could be made, the disk filled) says so in a box naming the
    // file or printer, and leaves no cut file behind.
    void end();
    int pages() const { return m_pages; }

private:
    PageOutput m_out;
    PageScale m_scale;
    std::unique_ptr<QPainter> m_painter;
    bool m_failed = false;   // the job would not start, or a page or the end failed
    bool m_reported = false; // the failure's box was shown
    int m_pages = 0;
};

// The preview window's hooks, set when the window set is built.
struct PreviewHooks {
    std::function<void(const QImage &)> show;
    std::function<bool()> visible;
    std::function<void()> hide;
};
PreviewHooks &previewHooks();

// The Print button's right or middle press: the preview off when it is
// shown, else preview(). A left press does nothing here (its click prints).
void printButtonPressed(Qt::MouseButton button, const std::function<void()> &preview);

} // namespace rq7
