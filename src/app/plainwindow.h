#pragma once
#include <QString>

class QWidget;

namespace rq7 {

// Common set-up of a top-level window: instance name, caption, client size.
void setUpWindow(QWidget *w, const QString &instance, const QString &caption, int clientWidth, int clientHeight);
// Places w in the middle of its screen.
void centreOnScreen(QWidget *w);

} // namespace rq7
