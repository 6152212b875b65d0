#pragma once
// Where a chart window first comes up: beside its table, on the screen's
// available area, and never over what of the table must stay in sight.
#include <QList>
#include <QRect>
#include <QSize>

namespace rq7 {

struct ChartBeside {
    QRect table;           // the table window's frame
    QList<QRect> keepClear; // parts of the table to leave in sight, most important first
    QSize chart;           // the chart window's frame size
    QRect available;       // the screen's available area
};

// The chart's frame: to the right of the table, else below, left or above
// it, wherever it fits without touching the table. Where no side has room,
// the place that covers the least of keepClear (in its order), then of the
// table. Always on the available area, its top-left corner first when the
// chart is larger.
QRect chartPlace(const ChartBeside &b);

} // namespace rq7
