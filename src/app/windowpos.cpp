#include "app/windowpos.h"

#include "app/settingsfiles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace rq7 {
namespace {

const char kShown[] = "rq7WasShown";
const char kNoted[] = "rq7NotesShown";

// Marks its window once it is shown, so the end of the run knows which
// windows the user has seen.
class ShownNote : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            watched->setProperty(kShown, true);
        return false;
    }
};

void noteShows(QWidget *window)
{
    if (window->property(kNoted).toBool())
        return;
    window->setProperty(kNoted, true);
    window->installEventFilter(new ShownNote(window));
}

bool wasShown(const QWidget *window) { return window->isVisible() || window->property(kShown).toBool(); }

// The frame around the client area: the real one once the window has been
// up, the assumed one before.
QMargins frameOf(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (!wasShown(window))
        return kAssumedFrame;
    const QRect f = window->frameGeometry();
    const QRect g = window->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QList<QRect> availableAreas(int *primary)
{
    QList<QRect> areas;
    *primary = 0;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *s : screens) {
        if (s == QGuiApplication::primaryScreen())
            *primary = int(areas.size());
        areas << s->availableGeometry();
    }
    return areas;
}

// A file may hold any whole numbers; far beyond any desktop they only
// need to stay far, and small enough for rectangle arithmetic.
int tame(int v) { return std::clamp(v, -(1 << 20), 1 << 20); }

// Where the frame of a window whose client area would be client goes.
QRect placed(const QRect &client, const QMargins &frame)
{
    const QRect outer(client.topLeft(), client.size().grownBy(frame));
    int primary = 0;
    const QList<QRect> areas = availableAreas(&primary);
    return fitOnScreens(outer, areas, primary);
}

} // namespace

int screenFor(const QRect &frame, const QList<QRect> &areas, int primary)
{
    int best = primary;
    qint64 most = 0;
    for (int i = 0; i < areas.size(); ++i) {
        const QRect common = frame.intersected(areas[i]);
        const qint64 overlap = qint64(common.width()) * common.height();
        if (overlap > most) {
            most = overlap;
            best = i;
        }
    }
    return best;
}

QRect fitInto(const QRect &frame, const QRect &area)
{
    const int w = std::min(frame.width(), area.width());
    const int h = std::min(frame.height(), area.height());
    const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - w);
    const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - h);
    return {x, y, w, h};
}

QRect fitOnScreens(const QRect &frame, const QList<QRect> &areas, int primary)
{
    if (areas.isEmpty())
        return frame;
    return fitInto(frame, areas[std::clamp(screenFor(frame, areas, primary), 0, int(areas.size()) - 1)]);
}

// Position is the frame's top-left corner (as move() takes it), size is the
// client area (as resize() takes it), so a stored window comes back as it was
// where the screens allow.
void LoadWindowPos(const QString &name, QWidget *window)
{
    if (!window)
        return;
    noteShows(window);
    if (auto b = readWindowPosFile(name)) {
        const QMargins frame = frameOf(window);
        const QRect outer = placed(QRect(tame(b->left), tame(b->top), tame(b->width), tame(b->height)), frame);
        window->move(outer.topLeft());
        window->resize(outer.size().shrunkBy(frame));
    }
}

void SaveWindowPos(const QString &name, const QWidget *window)
{
    if (!window || !wasShown(window))
        return;
    writeWindowPosFile(name, WindowBounds{window->y(), window->x(), window->height(), window->width()});
}

void keepOnScreen(QWidget *window)
{
    // Only moved: the window keeps the size its owner gave it.
    window->move(placed(QRect(window->pos(), window->size()), frameOf(window)).topLeft());
}

} // namespace rq7
