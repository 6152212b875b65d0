/*
 * Gives a widget a context menu with one save action. The object is parented to the area and
 * filters the area's events: a context-menu event pops the menu at its global position, and
 * right-button mouse events are swallowed.
 */
#include "charts/picturemenu.h"

#include "app/messages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace rq7 {

PictureMenu::PictureMenu(QWidget *area, std::function<void()> save) : QObject(area), m_area(area)
{
    m_menu = new QMenu(area);
    m_menu->setObjectName(QStringLiteral("PictureMenu"));
    m_save = m_menu->addAction(Msg("PictureMenu"));
    m_save->setObjectName(QStringLiteral("SavePictureAction"));
    // The callback runs with this object as context, so it stops firing once the object is
    // destroyed.
    connect(m_save, &QAction::triggered, this, std::move(save));
    area->installEventFilter(this);
}

bool PictureMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_area)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        // The words in the language now.
        m_save->setText(Msg("PictureMenu"));
        m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Returning true consumes the event; other buttons return false.
        return static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    default: return false;
    }
}

} // namespace rq7
