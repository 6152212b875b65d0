/*
 * Draws a circle filling the widget in its colour, with a thin black edge. A clickable one shows a
 * hand cursor and emits pressed(); any other lets mouse events pass through.
 */
#include "app/circle.h"

#include <QPainter>

namespace rq7 {

Circle::Circle(const QColor &colour, QWidget *parent, bool clickable) : QWidget(parent), m_colour(colour)
{
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Circle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_colour);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void Circle::mousePressEvent(QMouseEvent *) { emit pressed(); }

} // namespace rq7
