#include "app/programicon.h"

#include <QPainter>
#include <QtMath>

namespace rq7 {

QPixmap programIconPixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Dial: a dark ring with a white face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 120));
    p.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.13, s * 0.13, s * 0.74, s * 0.74));
    // Scale ticks over three quarters of the circle, the last ones red.
    const QPointF c(s / 2, s / 2);
    for (int i = 0; i <= 8; ++i) {
        const qreal a = qDegreesToRadians(225.0 - i * 33.75);
        QPen tick(i >= 7 ? QColor(220, 30, 30) : QColor(30, 60, 120), qMax<qreal>(1, s / 24));
        tick.setCapStyle(Qt::RoundCap);
        p.setPen(tick);
        p.drawLine(c + QPointF(std::cos(a), -std::sin(a)) * s * 0.30, c + QPointF(std::cos(a), -std::sin(a)) * s * 0.36);
    }
    // Needle near the top of the scale.
    const qreal a = qDegreesToRadians(20.0);
    QPen needle(QColor(220, 30, 30), qMax<qreal>(1.5, s / 14));
    needle.setCapStyle(Qt::RoundCap);
    p.setPen(needle);
    p.drawLine(c, c + QPointF(std::cos(a), -std::sin(a)) * s * 0.30);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 120));
    p.drawEllipse(c, s * 0.07, s * 0.07);
    return pm;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(programIconPixmap(size));
    return icon;
}

} // namespace rq7
