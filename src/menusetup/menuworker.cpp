#include "menusetup/menuworker.h"

#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/messages.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "measure/mainwindow.h"
#include "menusetup/menupage.h"
#include "menusetup/menuparams.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstring>

namespace rq7 {

std::function<QDateTime()> TMENUForm::clock = [] { return QDateTime::currentDateTime(); };

namespace {

// Bytes the read asks for per entry of a block.
constexpr int kBytesPerEntry = 20;
constexpr std::size_t kReadLimit = 3999000;
constexpr int kBlockEntries = 200;

// Marks a tick as running; a tick that finds one running (a message box
// of the first is open and its event loop fires the timer) does nothing.
class TickGuard {
public:
    explicit TickGuard(bool &flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~TickGuard()
    {
        if (m_entered)
            m_flag = false;
    }
    bool entered() const { return m_entered; }

private:
    bool &m_flag;
    bool m_entered;
};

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
    for (QTimer *t : {Timer1, Timer2, Timer3})
        t->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TMENUForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMENUForm::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TMENUForm::Timer3Timer);
    transfer(); // the receive buffer, once for the run
    if (!transferBeep)
        transferBeep = [] { QApplication::beep(); };
}

MenuPage *TMENUForm::page() const
{
    TForm1 *f = windows().Form1;
    return f ? f->menuPage : nullptr;
}

// ---- .set files ------------------------------------------------------------

void TMENUForm::ClearallClick()
{
    newDeviceParams(MenuParams());
    ParamsToControls(page());
    page()->Namedevice->setText(QStringLiteral("Noname"));
}

void TMENUForm::SaveBtnClick()
{
    FileRequest r;
    r.save = true;
    r.title = Msg("Msk19");
    r.defaultSuffix = QStringLiteral("set");
    r.filter = qtFilter(QStringLiteral("*.set|*.set"));
    r.initialName = QStringLiteral("*.set");
    const QString path = prompt().chooseFile(r);
    if (path.isEmpty())
        return;
    ControlsToParams(page());
    if (QFileInfo::exists(path)
        && prompt().message(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), Msg("Msg8"), Icon::Question,
                            Buttons::YesNo)
            != Answer::Yes)
        return;
    // Written aside and renamed, so a failed save never costs the old file.
    if (!writeWholeFile(path, formatSetFile(MenuParams())))
        return;
    showPath(page(), path);
}

void TMENUForm::ReadfileClick()
{
    FileRequest r;
    r.title = Msg("Msg20");
    r.defaultSuffix = QStringLiteral("set");
    r.filter = qtFilter(QStringLiteral("*.set|*.set"));
    r.initialName = QStringLiteral("*.set");
    const QString path = prompt().chooseFile(r);
    if (path.isEmpty())
        return;
    if (!readSetFile(path, MenuParams()))
        return;
    ParamsToControls(page());
    showPath(page(), path);
}

// ---- transfers ---------------------------------------------------------------

void TMENUForm::startMachine(QTimer *timer, QPushButton *button)
{
    transfer().TransferState = 0;
    button->setEnabled(false);
    timer->start();
}

bool TMENUForm::finishedAbove(std::uint32_t last, QTimer *timer, QPushButton *button, void (TMENUForm::*step)())
{
    TransferData &t = transfer();
    if (t.TransferState <= last) {
        (this->*step)();
        return false;
    }
    t.TransferState = kIdle;
    timer->stop();
    button->setEnabled(true);
    return true;
}

bool TMENUForm::handshake()
{
    const StepResult r = handshakeStep();
    if (r == StepResult::Done) {
        transfer().TransferState = 1;
        return true;
    }
    if (r == StepResult::Failed) {
        transfer().TransferState = kIdle;
        prompt().message(Msg("Msg31"), Msg("Msg30"), Icon::Warning, Buttons::Ok);
    }
    return false;
}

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
    StopTransferTimers();
    if (!portCheck())
        return;
    page()->Namedevice->setText(QStringLiteral("RQ7100"));
    m_readComplete = false;
    m_readHeaderOk = false;
    startMachine(Timer1, page()->AllRead);
}

void TMENUForm::Timer1Timer()
{
    const TickGuard guard(m_inTick);
    if (!guard.entered() || !finishedAbove(5, Timer1, page()->AllRead, &TMENUForm::readStep))
        return;
    // Only a table that arrived whole in this read is taken; anything else,
    // also with a menu type left over from an earlier read, is reported.
    if (!m_readComplete)
        prompt().message(Msg("Msg6"), Msg("Msg7"), Icon::Information, Buttons::Ok);
}

void TMENUForm::readEnd()
{
    TransferData &t = transfer();
    if (endSequence() != StepResult::Done)
        return; // the state stays: the next tick repeats its step
    t.TransferState = kIdle;
    if (m_readComplete && t.UploadType == 250) {
        takeMenuValues(t.RxBuffer, kRxBufferSize, MenuParams());
        ParamsToControls(page());
    } else {
        m_readComplete = false;
    }
}

void TMENUForm::readStep()
{
    TransferData &t = transfer();
    switch (t.TransferState) {
    case 0:
        handshake();
        break;
    case 1:
        if (selectTable(250, 11))
            t.TransferState = 4;
        else
            readEnd();
        break;
    case 4: {
        ComWriteLine("U0  2");
        const std::size_t n = readReplyToBuffer(49);
        const int at = markerSearch(t.RxBuffer, n, "UPLD");
        if (at < 0) {
            readEnd();
            break;
        }
        parseUploadHeader(t.RxBuffer, n, at, &t.UploadType, &t.UploadLength);
        t.TransferState = 5;
        if (t.UploadType == 250) {
            m_readHeaderOk = true;
            t.RxLength = 0;
            t.UploadNext = 2;
            t.UploadStart = 2;
        } else {
            readEnd();
        }
        break;
    }
    case 5: {
        if (t.RxLength >= kReadLimit || t.UploadLength <= 2 || t.UploadNext >= t.UploadLength) {
            // A table that did not fit the buffer was not read whole.
            m_readComplete = m_readHeaderOk && t.RxLength < kReadLimit;
            t.RxBuffer[t.RxLength] = '\0';
            readEnd();
            break;
        }
        t.UploadBlock = std::min<std::int64_t>(kBlockEntries, t.UploadLength - t.UploadNext);
        t.UploadStart = t.UploadNext;
        t.UploadNext += t.UploadBlock;
        ComWriteLine("U" + QByteArray::number(t.UploadStart) + ' ' + QByteArray::number(t.UploadBlock) + "\r\n");
        // Never past the buffer, and room kept for the closing zero byte.
        const std::size_t room = kRxBufferSize - 1 - t.RxLength;
        char *at = t.RxBuffer + t.RxLength;
        const int n = ComRead(at, room, std::size_t(kBytesPerEntry * t.UploadBlock));
        for (int i = 0; i < n; ++i)
            if (at[i] == ',')
                at[i] = '.';
        if (markerSearch(at, std::size_t(n), "UPLD") >= 0)
            t.RxLength += std::size_t(n);
        else
            readEnd();
        break;
    }
    default:
        break;
    }
}

void TMENUForm::AllWriteClick()
{
    StopTransferTimers();
    if (!portCheck())
        return;
    if (prompt().message(Msg("Msg8"), Msg("Msg9"), Icon::Question, Buttons::YesNo) != Answer::Yes)
        return;
    startMachine(Timer2, page()->AllWrite);
}

void TMENUForm::Timer2Timer()
{
    const TickGuard guard(m_inTick);
    if (guard.entered())
        finishedAbove(30, Timer2, page()->AllWrite, &TMENUForm::writeStep);
}

void TMENUForm::writeStep()
{
    TransferData &t = transfer();
    auto end = [&] {
        t.TransferState = 100;
        endSequence(); // not judged: the next tick finishes
    };
    std::uint32_t &s = t.TransferState;
    switch (s) {
    case 0:
        if (handshake()) {
            // What is sent is exactly what the page shows.
            ControlsToParams(page());
            ParamsToControls(page());
            ControlsToParams(page());
        }
        break;
    case 1:
        if (selectTable(250, 11))
            s = 4;
        else
            end();
        break;
    case 4:
        t.WriteIndex = 0;
        ComWriteByte('W');
        s = 5;
        break;
    case 5: case 6: case 7: case 8:
    case 10: case 11: case 12:
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24:
        ++s;
        break;
    case 9:
        t.WriteIndex = 0;
        ComWriteByte('0');
        ComWriteByte(' ');
        s = 10;
        break;
    case 13:
        s = 15;
        break;
    case 15: {
        for (char c : writeValueText(MenuParams()[std::size_t(t.WriteIndex)]))
            ComWriteByte(std::uint8_t(c));
        if (t.WriteIndex >= 21) {
            ComWriteByte('\r');
            ComWriteByte('\n');
            s = 16;
        } else {
            ++t.WriteIndex;
            ComWriteByte(' ');
            ComWriteByte(' ');
        }
        break;
    }
    case 25:
        s = 30;
        break;
    case 30: {
        const std::size_t n = readReplyToBuffer(49);
        if (n >= 4 && std::memcmp(t.RxBuffer, "WACK", 4) == 0)
            prompt().message(Msg("Msg4"), Msg("Msg5"), Icon::Information, Buttons::Ok);
        end();
        break;
    }
    default:
        s = 100;
        break;
    }
}

void TMENUForm::TimerWriteClick()
{
    if (Timer1->isActive() || Timer2->isActive() || Timer3->isActive())
        return;
    if (!portCheck())
        return;
    page()->Namedevice->setText(QStringLiteral("RQ7100"));
    startMachine(Timer3, page()->ButtonTimerWrite);
}

void TMENUForm::Timer3Timer()
{
    const TickGuard guard(m_inTick);
    if (guard.entered())
        finishedAbove(5, Timer3, page()->ButtonTimerWrite, &TMENUForm::clockStep);
}

void TMENUForm::clockStep()
{
    TransferData &t = transfer();
    auto end = [&] {
        if (endSequence() == StepResult::Done)
            t.TransferState = kIdle;
    };
    switch (t.TransferState) {
    case 0:
        handshake();
        break;
    case 1: {
        ComWriteLine(clockLine(clock()) + "\r\n");
        const std::size_t n = readReplyToBuffer(30);
        if (markerSearch(t.RxBuffer, n, "TIMRD") >= 0)
            t.TransferState = 2;
        else
            end();
        break;
    }
    case 2:
        end();
        break;
    default:
        break;
    }
}

void TMENUForm::abortTransfers()
{
    if (!Timer1->isActive() && !Timer2->isActive() && !Timer3->isActive())
        return;
    const bool inInterfaceMode = transfer().TransferState != 0 && transfer().TransferState != kIdle;
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    if (inInterfaceMode)
        endSequence();
    transfer().TransferState = kIdle;
    if (MenuPage *p = page()) {
        p->AllRead->setEnabled(true);
        p->AllWrite->setEnabled(true);
        p->ButtonTimerWrite->setEnabled(true);
    }
}

} // namespace rq7
