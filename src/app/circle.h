#pragma once
#include <QColor>
#include <QWidget>

namespace rq7 {

// A filled circle (the connection indicators). Emits pressed() on a mouse
// press when clickable.
class Circle : public QWidget {
    Q_OBJECT
public:
    Circle(const QColor &colour, QWidget *parent, bool clickable = false);
    QColor colour() const { return m_colour; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    QColor m_colour;
};

} // namespace rq7
