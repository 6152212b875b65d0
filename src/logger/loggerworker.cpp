#include "logger/loggerworker.h"

#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "logger/recordview.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>

namespace rq7 {

TMEMOForm::TMEMOForm()
{
    setUpWindow(this, QStringLiteral("MEMOForm"), QStringLiteral(""), 0, 0);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(250);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1);
    connect(Timer3, &QTimer::timeout, this, &TMEMOForm::Timer3Timer);
    transfer(); // the receive buffer, once for the run

    m_view = new RecordView(Timer3, this);
    connect(m_view, &RecordView::status, this, [this](const QString &s) {
        if (m_c.Label1)
            m_c.Label1->setText(s);
    });
    connect(m_view, &RecordView::progressHidden, this, [this] {
        if (m_c.Label2)
            m_c.Label2->hide();
    });
    connect(m_view, &RecordView::rowReady, this, &TMEMOForm::showRow);
    connect(m_view, &RecordView::wrongDevice, this,
            [] { prompt().message(Msg("Msg31"), Msg("Msg30"), Icon::Warning, Buttons::Ok); });
}

void TMEMOForm::setControls(const LoggerControls &controls)
{
    m_c = controls;
    m_view->selectedEntry = [this] { return m_c.Record->currentRow(); };
    m_view->selectEntry = [this](int i) { m_c.Record->setCurrentRow(qBound(0, i, m_c.Record->count() - 1)); };
    m_view->stopChecked = [this] { return m_c.Stoped->isChecked(); };
    m_view->setStopChecked = [this](bool on) { m_c.Stoped->setChecked(on); };
}

void TMEMOForm::stopTransferTimers()
{
    m_view->stop();
    for (QTimer *t : {Timer1, Timer2, Timer3})
        t->stop();
}

void TMEMOForm::abortTransfers() { m_view->abandon(); }

void TMEMOForm::writeTitleRow()
{
    const QString titles[6] = {QStringLiteral("#"), Msg("Msg19"), Msg("Msg15"),
                               Msg("Msg16"), Msg("Msg27"), Msg("Msg28")};
    for (int c = 0; c < 6; ++c) {
        QTableWidgetItem *item = m_c.TBE->item(0, c);
        if (!item) {
            item = new QTableWidgetItem;
            m_c.TBE->setItem(0, c, item);
        }
        item->setText(titles[c]);
    }
}

void TMEMOForm::showRow(const DirectoryRow &row)
{
    QTableWidget *g = m_c.TBE;
    if (row.rowCount > 0) {
        // A smaller count hides rows, it never erases them: a later view
        // shows an earlier one's rows again until it writes them anew.
        if (g->rowCount() < row.rowCount)
            g->setRowCount(row.rowCount);
        for (int r = 0; r < g->rowCount(); ++r)
            g->setRowHidden(r, r >= row.rowCount);
    }
    if (row.row >= g->rowCount())
        return;
    for (int c = 0; c < 6; ++c) {
        if (!row.set[c])
            continue;
        QTableWidgetItem *item = g->item(row.row, c);
        if (!item) {
            item = new QTableWidgetItem;
            g->setItem(row.row, c, item);
        }
        item->setText(row.cell[c]);
    }
}

void TMEMOForm::ViewClick()
{
    for (QLabel *l : m_c.Image)
        l->hide();
    Exchange::stopAllTransfers();
    if (!ComHandle())
        ComOpen();
    ComPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
    writeTitleRow();
    m_c.Record->setCurrentRow(0);
    m_c.Stoped->setChecked(false);
    m_view->start();
}

void TMEMOForm::Timer3Timer() { m_view->tick(); }

} // namespace rq7
