#pragma once
// The context menu of a chart's area: "Save picture...". It pops up and
// returns (no test waits on it). The right button's press and release stay
// away from the area, so a chart view does not zoom out on them; the drag
// and double click of the left button are left alone.
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace rq7 {

class PictureMenu : public QObject {
    Q_OBJECT
public:
    PictureMenu(QWidget *area, std::function<void()> save);
    QMenu *menu() const { return m_menu; }
    QAction *saveAction() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_area;
    QMenu *m_menu;
    QAction *m_save;
};

} // namespace rq7
