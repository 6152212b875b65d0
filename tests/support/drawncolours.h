#pragma once
// What the hover tests read off a widget: the pixels drawn in a colour (a
// caption's glyphs), and how many style changes it went through.
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QWidget>

namespace rq7test {

// Pixels of the widget's picture near a pure colour.
inline int pixelsOf(QWidget *w, const QColor &colour)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60
                 && qAbs(c.blue() - colour.blue()) < 60;
        }
    return n;
}

// Counts the style changes of the widgets it filters.
class StyleChanges : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        count += e->type() == QEvent::StyleChange;
        return false;
    }
};

} // namespace rq7test
