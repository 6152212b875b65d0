#include "app/hover.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace rq7 {

HoverGroup::HoverGroup(QWidget *window, bool raiseOnReset) : QObject(window), m_window(window), m_raise(raiseOnReset) {}

void HoverGroup::addButton(QWidget *button) { addButton(button, QColor(0, 0, 255), QColor(255, 0, 0)); }

void HoverGroup::addButton(QWidget *button, const QColor &normal, const QColor &hovered)
{
    m_buttons.insert(button, {normal, hovered});
    paint(button, false);
    button->installEventFilter(this);
}

// By the palette: a style sheet set per hover would restyle the button and
// grow the style's caches each time. The disabled colours stay the
// application's, so a disabled button does not look clickable.
void HoverGroup::paint(QWidget *button, bool hovered) const
{
    const Colours &c = m_buttons[button];
    const QColor &colour = hovered && button->isEnabled() ? c.hovered : c.normal;
    QPalette p = button->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole r : {QPalette::ButtonText, QPalette::WindowText})
            p.setColor(g, r, colour);
    button->setPalette(p);
}

void HoverGroup::addSurface(QWidget *surface)
{
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
}

bool HoverGroup::isFlagged(QWidget *button) const { return m_flagged.contains(button); }

bool HoverGroup::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && m_buttons.contains(w)) {
        if (event->type() == QEvent::EnabledChange) {
            m_flagged.removeAll(w);
            paint(w, false);
        } else if (!w->isEnabled()) {
            // no hover colour on a disabled button
        } else if (event->type() == QEvent::Enter || (event->type() == QEvent::MouseMove && !m_flagged.contains(w))) {
            paint(w, true);
            if (!m_flagged.contains(w))
                m_flagged << w;
        }
    } else if (w && event->type() == QEvent::MouseMove && !m_flagged.isEmpty()) {
        for (QWidget *b : std::as_const(m_flagged))
            paint(b, false);
        m_flagged.clear();
        if (m_raise) {
            m_window->show();
            m_window->raise();
        }
    }
    return false;
}

} // namespace rq7
