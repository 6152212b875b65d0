/*
 * Helpers that name, title and size a top-level widget, and centre it within its screen's
 * available area.
 */
#include "app/plainwindow.h"

#include <QScreen>
#include <QWidget>

namespace rq7 {

void setUpWindow(QWidget *w, const QString &instance, const QString &caption, int clientWidth, int clientHeight)
{
    w->setObjectName(instance);
    w->setWindowTitle(caption);
    w->resize(clientWidth, clientHeight);
}

void centreOnScreen(QWidget *w)
{
    // Without a screen, nothing moves.
    if (QScreen *s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace rq7
