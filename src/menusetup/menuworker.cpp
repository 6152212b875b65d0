/*
 * Runs the menu setup page's file commands and its three device transfers. Each transfer object
 * (read, write, clock) has its own QTimer set to a 1 ms interval, and every timeout calls that
 * object's tick, so a transfer advances one step per tick. The constructor wires the transfers'
 * signals to prompts and page updates. setPage must run before any click handler, since the
 * handlers read page(); it also ties each button's enabled state and the status line to its
 * transfer. Values pass between the page and MenuParams through ControlsToParams and
 * ParamsToControls.
 */
#include "menusetup/menuworker.h"

#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/userfile.h"
#include "app/messages.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "link/statusline.h"
#include "menusetup/menupage.h"
#include "menusetup/menuparams.h"
#include "menusetup/menutransfers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstring>

namespace rq7 {

// Defaults to the local current time. m_clock calls it through a lambda, so a function assigned
// here later still reaches the clock write.
std::function<QDateTime()> TMENUForm::clock = [] { return QDateTime::currentDateTime(); };

namespace {

void showPath(MenuPage *page, const QString &path)
{
    page->Namedevice->setText(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace

TMENUForm::TMENUForm()
{
    setUpWindow(this, QStringLiteral("MENUForm"), QString(), 0, 0);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // One millisecond, so a running transfer takes its next step on almost every pass of the event
    // loop.
    for (QTimer *t : {Timer1, Timer2, Timer3})
        t->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TMENUForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMENUForm::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TMENUForm::Timer3Timer);
    transfer(); // the receive buffer, once for the run
    // A beep hook that is already set is kept; only an empty one is given the system beep.
    if (!transferBeep)
        transferBeep = [] { QApplication::beep(); };

    m_read = new MenuRead(Timer1, this);
    m_write = new MenuWrite(Timer2, this);
    m_clock = new ClockWrite(Timer3, this);
    m_clock->clock = [] { return clock(); };
    // Read, redraw, read again: the params sent are the ones read back from the redrawn page, not
    // the first raw read.
    m_write->takePage = [this] {
        // What is sent is exactly what the page shows.
        ControlsToParams(page());
        ParamsToControls(page());
        ControlsToParams(page());
    };
    for (MenuTransfer *t : {static_cast<MenuTransfer *>(m_read), static_cast<MenuTransfer *>(m_write),
                            static_cast<MenuTransfer *>(m_clock)})
        connect(t, &MenuTransfer::wrongDevice, this, &TMENUForm::warnWrongDevice);
    connect(m_read, &MenuRead::valuesTaken, this, [this] { ParamsToControls(page()); });
    // Only an incomplete read is reported here.
    connect(m_read, &MenuRead::finished, this, [](bool complete) {
        if (!complete)
            prompt().message(Msg("Msg6"), Msg("Msg7"), Icon::Information, Buttons::Ok);
    });
    connect(m_write, &MenuWrite::acknowledged, this,
            [] { prompt().message(Msg("Msg4"), Msg("Msg5"), Icon::Information, Buttons::Ok); });
    // Nothing else tells the user the device took the time. The label keeps
    // naming the device as where the shown set came from.
    connect(m_clock, &ClockWrite::clockSet, this, [this](const QDateTime &t) {
        page()->Namedevice->setText(
            Msg("ClockSet").arg(t.toString(QStringLiteral("HH:mm:ss")), t.toString(QStringLiteral("dd.MM.yyyy"))));
    });
}

void TMENUForm::setPage(MenuPage *page)
{
    // Every click handler dereferences page(), so this must run before the page's buttons are
    // used.
    m_page = page;
    // A device that stays silent is waited for without end: the page says so.
    m_status = new StatusLine(page->Status, this);
    for (const Exchange *e : {static_cast<Exchange *>(m_read), static_cast<Exchange *>(m_write),
                              static_cast<Exchange *>(m_clock)})
        m_status->follow(e);
    // The buttons follow their transfers, however these end.
    const std::pair<Exchange *, QPushButton *> pairs[] = {
        {m_read, page->AllRead}, {m_write, page->AllWrite}, {m_clock, page->ButtonTimerWrite}};
    for (const auto &p : pairs) {
        QPushButton *button = p.second;
        // The button is disabled while its exchange runs and enabled again on
        // runningChanged(false), so it cannot restart its own transfer.
        connect(p.first, &Exchange::runningChanged, button, [button](bool running) { button->setEnabled(!running); });
    }
}

// ---- .set files ------------------------------------------------------------

void TMENUForm::ClearallClick()
{
    // Default MenuParams become the device params, and the page is redrawn from them.
    newDeviceParams(MenuParams());
    ParamsToControls(page());
    page()->Namedevice->setText(QStringLiteral("Noname"));
}

namespace {

// The file dialog of a .set file; empty when cancelled.
QString chooseSetFile(bool save, const QString &title)
{
    return prompt().chooseFile(
        fileRequest(save, title, QStringLiteral("*.set|*.set"), QStringLiteral("set"), QStringLiteral("*.set")));
}

} // namespace

void TMENUForm::SaveBtnClick()
{
    const QString path = chooseSetFile(true, Msg("Msk19"));
    if (path.isEmpty())
        return;
    // Params are taken from the page even when the overwrite question below then cancels the save.
    ControlsToParams(page());
    if (!mayOverwrite(path))
        return;
    // Written aside and renamed, so a failed save never costs the old file.
    if (!writeWholeFile(path, formatSetFile(MenuParams())))
        return;
    showPath(page(), path);
}

void TMENUForm::ReadfileClick()
{
    const QString path = chooseSetFile(false, Msg("Msg20"));
    if (path.isEmpty())
        return;
    if (isNotRegularFile(path)) {
        prompt().message(notRegularText(path), Msg("Msg20"), Icon::Warning, Buttons::Ok);
        return;
    }
    // On a failed read, the page and the shown path stay as they were.
    if (!readSetFile(path, MenuParams()))
        return;
    ParamsToControls(page());
    showPath(page(), path);
}

// ---- transfers ---------------------------------------------------------------

void TMENUForm::warnWrongDevice()
{
    prompt().message(Msg("Msg31"), Msg("Msg30"), Icon::Warning, Buttons::Ok);
}

// Opens the port only when no handle exists. Returns false, after a message, when there is still
// no handle afterwards.
bool TMENUForm::portCheck()
{
    if (!ComHandle())
        ComOpen();
    if (ComHandle())
        return true;
    prompt().message(Msg("Msg2"), Msg("Msg3"), Icon::Information, Buttons::Ok);
    return false;
}

void TMENUForm::AllReadClick()
{
    // Any running transfer stops first, even when the port check below then fails.
    Exchange::stopAllTransfers();
    if (!portCheck())
        return;
    page()->Namedevice->setText(QStringLiteral("RQ7100"));
    m_read->start();
}

void TMENUForm::AllWriteClick()
{
    Exchange::stopAllTransfers();
    if (!portCheck())
        return;
    // Writing needs an explicit Yes; any other answer returns before the transfer starts.
    if (prompt().message(Msg("Msg8"), Msg("Msg9"), Icon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    m_write->start();
}

// Unlike read and write, the clock write stops nothing: the click is ignored while any of the
// three timers runs.
void TMENUForm::TimerWriteClick()
{
    if (Timer1->isActive() || Timer2->isActive() || Timer3->isActive())
        return;
    if (!portCheck())
        return;
    page()->Namedevice->setText(QStringLiteral("RQ7100"));
    m_clock->start();
}

void TMENUForm::Timer1Timer() { m_read->tick(); }
void TMENUForm::Timer2Timer() { m_write->tick(); }
void TMENUForm::Timer3Timer() { m_clock->tick(); }

void TMENUForm::stopTransferTimers()
{
    m_read->stop();
    m_write->stop();
    m_clock->stop();
}

void TMENUForm::abortTransfers()
{
    // Sampled before the loop, so the shared transfer state returns to kIdle only when a transfer
    // was running at the time of the call.
    const bool any = m_read->running() || m_write->running() || m_clock->running();
    for (Exchange *e : {static_cast<Exchange *>(m_read), static_cast<Exchange *>(m_write), static_cast<Exchange *>(m_clock)})
        e->abandon();
    if (any)
        transfer().TransferState = kIdle;
}

} // namespace rq7
