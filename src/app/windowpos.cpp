#include "app/windowpos.h"

#include "app/settingsfiles.h"

#include <QWidget>

namespace rq7 {

// Position is the frame's top-left corner (as move() takes it), size is the
// client area (as resize() takes it), so a stored window comes back as it was.
void LoadWindowPos(const QString &name, QWidget *window)
{
    if (!window)
        return;
    if (auto b = readWindowPosFile(name)) {
        window->move(b->left, b->top);
        window->resize(b->width, b->height);
    }
}

void SaveWindowPos(const QString &name, const QWidget *window)
{
    if (!window)
        return;
    writeWindowPosFile(name, WindowBounds{window->y(), window->x(), window->height(), window->width()});
}

} // namespace rq7
