#include "logger/loggerworker.h"

#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "link/statusline.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "logger/datatexts.h"
#include "logger/recordupload.h"
#include "logger/recordview.h"
#include "logger/uploadblocks.h"
#include "app/settingsfiles.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <memory>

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
    connect(Timer1, &QTimer::timeout, this, &TMEMOForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMEMOForm::Timer2Timer);
    transfer(); // the receive buffer, once for the run

    m_view = new RecordView(Timer3, this);
    connect(m_view, &RecordView::status, this, &TMEMOForm::showStatus);
    connect(m_view, &RecordView::progressHidden, this, [this] {
        if (m_c.Label2)
            m_c.Label2->hide();
    });
    connect(m_view, &RecordView::rowReady, this, &TMEMOForm::showRow);
    connect(m_view, &RecordView::wrongDevice, this,
            [] { prompt().message(Msg("Msg31"), Msg("Msg30"), Icon::Warning, Buttons::Ok); });

    m_upload = new RecordUpload(Timer1, this);
    connect(m_upload, &RecordUpload::status, this, &TMEMOForm::showStatus);
    connect(m_upload, &RecordUpload::progressHidden, this, [this] {
        if (m_c.Label2)
            m_c.Label2->hide();
        if (m_c.Progress)
            m_c.Progress->hide();
    });
    connect(m_upload, &RecordUpload::progressStarted, this, [this] {
        if (!Timer2->isActive())
            Timer2->start();
    });
    connect(m_upload, &RecordUpload::progressStopped, this, [this] {
        if (Timer2->isActive()) {
            Timer2->stop();
            showProgress(); // the last count, whenever the last tick was
        }
    });
    connect(m_upload, &RecordUpload::wrongDevice, this,
            [] { prompt().message(Msg("Msg31"), Msg("Msg30"), Icon::Warning, Buttons::Ok); });
    connect(m_upload, &RecordUpload::blocksFinished, this, &TMEMOForm::writeRawFile);
    connect(m_upload, &RecordUpload::handOff, this, &TMEMOForm::handOff);
    connect(m_upload, &RecordUpload::ended, this, &TMEMOForm::uploadEnded);
}

void TMEMOForm::setControls(const LoggerControls &controls)
{
    m_c = controls;
    delete m_status;
    m_status = nullptr;
    if (m_c.Label1) {
        // The view and the upload wait without end for a silent device: the
        // status line says so.
        m_status = new StatusLine(m_c.Label1, this);
        m_status->follow(m_view);
        m_status->follow(m_upload);
    }
    m_view->selectedEntry = [this] { return m_c.Record->currentRow(); };
    m_view->selectEntry = [this](int i) { m_c.Record->setCurrentRow(qBound(0, i, m_c.Record->count() - 1)); };
    m_view->stopChecked = [this] { return m_c.Stoped->isChecked(); };
    m_view->setStopChecked = [this](bool on) { m_c.Stoped->setChecked(on); };
    m_upload->stopChecked = m_view->stopChecked;
    m_upload->fastChecked = [this] { return !m_c.Fast || m_c.Fast->isChecked(); };
}

void TMEMOForm::stopTransferTimers()
{
    m_view->stop();
    m_upload->stop();
    for (QTimer *t : {Timer1, Timer2, Timer3})
        t->stop();
}

void TMEMOForm::abortTransfers()
{
    m_view->abandon();
    const bool uploading = m_upload->running();
    m_upload->abandon();
    if (!uploading)
        return;
    // The progress stops where it was, and the page says why: the old table
    // is already emptied (its file stays).
    Timer2->stop();
    hideImages();
    m_c.Stoped->setChecked(true);
    showStatus(Msg("UploadAbandoned"));
}

void TMEMOForm::showStatus(const QString &text)
{
    if (m_status)
        m_status->show(text);
}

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

void TMEMOForm::hideImages()
{
    for (QLabel *l : m_c.Image)
        l->hide();
}

void TMEMOForm::UploadClick()
{
    hideImages();
    Exchange::stopAllTransfers();
    if (!ComHandle())
        ComOpen();
    ComPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
    EnterWorkDir();
    QFile::remove(QStringLiteral("rq7cfg.tmp"));
    const int selected = m_c.Record->currentRow();
    const Windows &w = windows();
    // The old text file stays until this upload's text replaces it: an
    // upload that fails leaves the old file whole.
    if (selected < kTransientEntries) {
        if (w.TABLE1Form)
            w.TABLE1Form->emptyForUpload();
    } else {
        if (w.TABLE2Form)
            w.TABLE2Form->emptyForUpload();
    }
    // A hand-off of an earlier upload still under way is dropped: its
    // table has just been emptied for this one.
    ++m_handOffGeneration;
    m_handingOff = false;
    m_endPending = false;
    m_tableShown = false;
    m_fileErrors.clear();
    m_c.Stoped->setChecked(false);
    m_upload->start(selected);
}

void TMEMOForm::Timer1Timer() { m_upload->tick(); }

void TMEMOForm::showProgress()
{
    // What has come whole, never the block still on its way.
    const qint64 received = m_upload->received();
    m_c.Label2->setText(uploadProgressText(transfer().RxLength, received + 2, Msg("Msg26"), Msg("Msg25")));
    m_c.Label2->show();
    if (m_c.Progress) {
        const qint64 entries = std::max<qint64>(loggerState().RecordLength - 2, 1);
        m_c.Progress->setRange(0, int(std::min<qint64>(entries, INT_MAX)));
        m_c.Progress->setValue(int(std::clamp<qint64>(received, 0, entries)));
        m_c.Progress->show();
    }
}

void TMEMOForm::Timer2Timer()
{
    showProgress();
    hideImages();
    if (m_c.Stoped->isChecked()) {
        Timer2->stop();
        return;
    }
    LoggerState &l = loggerState();
    if (l.AnimFrame < 0 || l.AnimFrame > 7)
        l.AnimFrame = 0;
    if (l.AnimFrame < m_c.Image.size())
        m_c.Image[l.AnimFrame]->show();
    l.AnimFrame = (l.AnimFrame + 1) % 8;
}

void TMEMOForm::writeRawFile(const QByteArray &raw)
{
    EnterWorkDir();
    QString error;
    if (!writeWholeFile(QStringLiteral("rq7cfg.tmp"), raw, &error))
        m_fileErrors << fileWithError(QStringLiteral("rq7cfg.tmp"), error);
}

void TMEMOForm::handOff()
{
    hideImages();
    EnterWorkDir();
    const TransferData &t = transfer();
    const int type = t.UploadType;
    const bool record = m_upload->entry() >= kTransientEntries;
    if (record ? !(isRecordType(type) || type == 29) : !(isTransientType(type) || type == 39))
        return;
    QFile::remove(record ? QStringLiteral("rq7cfg.tx2") : QStringLiteral("rq7cfg.tx1"));
    if (type == 29 || type == 39)
        return;
    // The text is built, written, read into the table and shown in turns
    // of the event loop, each a few tens of milliseconds for the largest
    // tables, so the window never stands still for all of it at once.
    const int generation = ++m_handOffGeneration;
    auto text = std::make_shared<DataText>();
    // A timer, not a posted call: posted calls made while posted calls
    // run are delivered in the same go, and the turns would be one again.
    auto later = [this, generation](auto &&f) {
        QTimer::singleShot(1, this, [this, generation, f] {
            if (generation == m_handOffGeneration)
                f();
        });
    };
    m_handingOff = true;
    later([=] {
        TransferData &t = transfer();
        // The builders read the received text up to its zero byte.
        const std::size_t size = std::min(t.RxLength + 1, kRxBufferSize);
        *text = record ? BuildCurrentDataText(t.RxBuffer, size, TextBuffer(), kTextBufferSize,
                                              Msg("Msg15").toLatin1(), Msg("Msg16").toLatin1())
                       : BuildTransientDataText(t.RxBuffer, size, TextBuffer(), kTextBufferSize);
        later([=] {
            EnterWorkDir();
            m_fileErrors << writeDataText(*text, record ? "rq7cfg.tx2" : "rq7cfg.tx1",
                                          record ? "rq7cfg.tx4" : "rq7cfg.tx3");
            if (text->empty) {
                // Nothing to show: the table stays as emptied at the start.
                m_handingOff = false;
                reportEnd();
                return;
            }
            const Windows &w = windows();
            TableWindow *table = record ? static_cast<TableWindow *>(w.TABLE2Form) : w.TABLE1Form;
            table->loadImage(text->bytes);
            later([=] {
                const Windows &w = windows();
                table->parseImage(type, record ? int(std::min<qint64>(transfer().UploadNext, INT_MAX)) : text->samples);
                if (table->model()->rowCount() > 1) {
                    (record ? static_cast<QWidget *>(w.TABLE1Form) : w.TABLE2Form)->hide();
                    (record ? static_cast<QWidget *>(w.GForm1) : w.GForm2)->hide();
                    table->show();
                    table->raise();
                    // The chart came up beside the table as it was read: in
                    // front of it, as after an Open Txt.
                    QWidget *chart = record ? static_cast<QWidget *>(w.GForm2) : w.GForm1;
                    if (chart->isVisible())
                        chart->raise();
                    m_tableShown = true;
                }
                table->BitBtn1Click1();
                m_handingOff = false;
                reportEnd();
            });
        });
    });
}

void TMEMOForm::uploadEnded(int uploadType)
{
    m_c.Stoped->setChecked(true);
    m_endedType = uploadType;
    m_endPending = true;
    if (!m_handingOff)
        reportEnd();
}

void TMEMOForm::reportEnd()
{
    if (!m_endPending)
        return;
    m_endPending = false;
    const RecordUpload::ShortEnd cut = m_upload->shortEnd();
    // Without a header of this upload the type is an earlier transfer's.
    switch (cut == RecordUpload::ShortEnd::Unanswered ? -1 : m_endedType) {
    case -1:
        prompt().message(Msg("UploadNoAnswer"), Msg("Msg7"), Icon::Warning, Buttons::Ok);
        break;
    case 20: case 21: case 22: case 29: case 30: case 31: case 32: case 39:
        break;
    case 0:
        prompt().message(Msg("Msg24"), Msg("Msg7"), Icon::Information, Buttons::Ok);
        break;
    default:
        prompt().message(Msg("Msg6"), Msg("Msg7"), Icon::Information, Buttons::Ok);
        break;
    }
    // Said, not hidden: a short or unsaved upload must not pass for a whole one.
    if (cut != RecordUpload::ShortEnd::None && cut != RecordUpload::ShortEnd::Unanswered)
        prompt().message(Msg(cut == RecordUpload::ShortEnd::Silent ? "UploadStopped" : "UploadNoData")
                                 .arg(m_upload->shortReceived())
                                 .arg(m_upload->shortAsked())
                             + ' ' + Msg(m_tableShown ? "UploadShown" : "UploadNothing"),
                         Msg("Msg7"), Icon::Warning, Buttons::Ok);
    if (!m_fileErrors.isEmpty())
        prompt().message(Msg("FilesNotWritten").arg(QDir::toNativeSeparators(WorkDir()), m_fileErrors.join(", ")),
                         Msg("Msg7"), Icon::Warning, Buttons::Ok);
    emit uploadFinished();
}

} // namespace rq7
