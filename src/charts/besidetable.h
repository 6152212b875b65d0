#pragma once
// A chart window brought up beside its table window: placed there the
// first time it comes up, and where the user has put it ever after, for
// hiding and showing it again leaves its place alone.
class QWidget;

namespace rq7 {

class TableWindow;

class ChartBesideTable {
public:
    explicit ChartBesideTable(QWidget *chart) : m_chart(chart) {}

    // Shown (restored when minimised), to the front and active.
    void bringUp(const TableWindow &table);

private:
    QWidget *m_chart;
    bool m_placed = false;
};

} // namespace rq7
