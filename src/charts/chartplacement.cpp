#include "charts/chartplacement.h"

#include <algorithm>
#include <vector>

namespace rq7 {

namespace {

// Moved onto area; a rectangle larger than the area keeps its top-left
// corner there, where the window's title bar is.
QRect onto(QRect r, const QRect &area)
{
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

qint64 covered(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

} // namespace

QRect chartPlace(const ChartBeside &b)
{
    const QRect &t = b.table;
    const int w = b.chart.width(), h = b.chart.height();
    if (!b.available.isValid())
        return QRect(QPoint(t.right() + 1, t.top()), b.chart);
    const QPoint sides[] = {{t.right() + 1, t.top()}, {t.left(), t.bottom() + 1}, {t.left() - w, t.top()},
                            {t.left(), t.top() - h}};
    for (const QPoint &p : sides) {
        const QRect r = onto(QRect(p, b.chart), b.available);
        if (!r.intersects(t))
            return r;
    }
    // No side has room: the chart must cover some of the table. The best
    // place lies against an edge of the table, of a part to keep in sight
    // or of the screen.
    std::vector<int> xs = {t.right() + 1, b.available.right() + 1 - w, t.left(), b.available.left(), t.left() - w};
    std::vector<int> ys = {t.top(), t.bottom() + 1, b.available.bottom() + 1 - h, b.available.top(), t.top() - h};
    for (const QRect &k : b.keepClear) {
        xs.push_back(k.right() + 1);
        xs.push_back(k.left() - w);
        ys.push_back(k.bottom() + 1);
        ys.push_back(k.top() - h);
    }
    QRect best;
    std::vector<qint64> bestScore;
    for (int x : xs) {
        for (int y : ys) {
            const QRect r = onto(QRect(QPoint(x, y), b.chart), b.available);
            std::vector<qint64> score;
            for (const QRect &k : b.keepClear)
                score.push_back(covered(r, k));
            score.push_back(covered(r, t));
            if (bestScore.empty() || score < bestScore) {
                best = r;
                bestScore = std::move(score);
            }
        }
    }
    return best;
}

} // namespace rq7
