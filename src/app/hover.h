#pragma once
// The look of the program's buttons: blue captions that turn red while the
// mouse is over them, and blue again when the mouse moves over the
// surrounding panel or window (which also brings the window to the front).
// A disabled button shows the palette's disabled text and never turns red.
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>

class QWidget;

namespace rq7 {

class HoverGroup : public QObject {
    Q_OBJECT
public:
    // raiseOnReset: the reset also brings the window to the front.
    HoverGroup(QWidget *window, bool raiseOnReset);
    void addButton(QWidget *button); // shown blue, red while hovered
    // A control with its own text colours (the chart's channel boxes).
    void addButton(QWidget *button, const QColor &normal, const QColor &hovered);
    void addSurface(QWidget *surface); // mouse moves here reset the flagged buttons
    bool isFlagged(QWidget *button) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_raise;
    struct Colours {
        QColor normal, hovered;
    };
    void paint(QWidget *button, bool hovered) const;
    QHash<QWidget *, Colours> m_buttons;
    QList<QWidget *> m_flagged;
};

} // namespace rq7
