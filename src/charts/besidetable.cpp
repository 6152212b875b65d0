#include "charts/besidetable.h"

#include "charts/chartplacement.h"
#include "tables/tablewindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace rq7 {

void ChartBesideTable::bringUp(const TableWindow &table)
{
    if (!m_placed) {
        const QRect frame = table.frameGeometry();
        // The desktop gives the chart the frame it gave the table.
        const QSize chartFrame = m_chart->size() + (frame.size() - table.size());
        QScreen *screen = QGuiApplication::screenAt(frame.center());
        if (!screen)
            screen = table.screen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        // An explicit place: shown again after a hide, the window keeps it
        // rather than being placed anew by the desktop.
        m_chart->move(chartPlace({frame, table.keepInSight(), chartFrame, available}).topLeft());
        m_placed = true;
    }
    if (m_chart->isMinimized())
        m_chart->showNormal();
    else
        m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

} // namespace rq7
