#include "app/hover.h"

#include <QEvent>
#include <QWidget>

namespace rq7 {

HoverGroup::HoverGroup(QWidget *window, bool raiseOnReset) : QObject(window), m_window(window), m_raise(raiseOnReset) {}

void HoverGroup::addButton(QWidget *button)
{
    m_buttons << button;
    button->setStyleSheet(QString::fromLatin1(kBlueCaption));
    button->installEventFilter(this);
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
        if (event->type() == QEvent::Enter || (event->type() == QEvent::MouseMove && !m_flagged.contains(w))) {
            w->setStyleSheet(QString::fromLatin1(kRedCaption));
            if (!m_flagged.contains(w))
                m_flagged << w;
        }
    } else if (w && event->type() == QEvent::MouseMove && !m_flagged.isEmpty()) {
        for (QWidget *b : std::as_const(m_flagged))
            b->setStyleSheet(QString::fromLatin1(kBlueCaption));
        m_flagged.clear();
        if (m_raise) {
            m_window->show();
            m_window->raise();
        }
    }
    return false;
}

} // namespace rq7
