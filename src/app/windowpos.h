#pragma once
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

namespace rq7 {

// Applies the bounds stored in name (in "\ini") to window, if it reads, moved
// so that the window lies whole on a screen. From then on the window notes
// whether it is ever shown.
void LoadWindowPos(const QString &name, QWidget *window);
// Stores window's bounds in name (in "\ini"). Nothing when window is null, or
// when it was never shown in this run (it is visible now, or was shown after
// LoadWindowPos): its file, or the lack of one, stays as it was.
void SaveWindowPos(const QString &name, const QWidget *window);
// Moves (and, when larger than the screen, shrinks) window so that it lies
// whole, with its frame, on the available area of a screen.
void keepOnScreen(QWidget *window);

// The frame assumed for a window that was not shown yet (its real frame is
// known only once the desktop has put it up): a usual title bar and border.
inline constexpr QMargins kAssumedFrame(6, 38, 6, 6);

// The screen a window frame belongs on: the available area it overlaps most;
// when it overlaps none (a screen that is gone), primary.
int screenFor(const QRect &frame, const QList<QRect> &areas, int primary);
// frame shrunk to area's size where it is larger, then moved the least so it
// lies whole inside area.
QRect fitInto(const QRect &frame, const QRect &area);
// Both: frame fitted into the area of screenFor. With no areas, frame.
QRect fitOnScreens(const QRect &frame, const QList<QRect> &areas, int primary);

} // namespace rq7
