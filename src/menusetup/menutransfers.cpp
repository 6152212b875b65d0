#include "menusetup/menutransfers.h"

#include "link/comlink.h"
#include "menusetup/menuparams.h"

#include <algorithm>
#include <cstring>

namespace rq7 {

// ---- shared steps --------------------------------------------------------------

void MenuTransfer::handshakeTo(std::uint32_t next)
{
    switch (handshake()) {
    case StepResult::Done:
        setWord(next);
        break;
    case StepResult::Failed:
        // A wrong answer may still come from a device that took the 'P':
        // whoever talks to it next sends 'E' first.
        Exchange::setDeviceInInterfaceMode(true);
        setWord(kIdle);
        emit wrongDevice();
        break;
    default:
        break;
    }
}

void MenuTransfer::selectMenuTableTo(std::uint32_t next)
{
    switch (selectTable(kMenuTable, kTableSelectCut)) {
    case StepResult::Done:
        setWord(next);
        break;
    case StepResult::Failed:
        leave();
        break;
    default:
        break;
    }
}

// ---- menu read ---------------------------------------------------------------

void MenuRead::start()
{
    m_leaving = false;
    m_complete = false;
    m_headerOk = false;
    m_table.clear();
    m_block.cancel();
    setState(MenuReadState::Handshake);
    begin();
}

void MenuRead::leave()
{
    m_leaving = true;
    endSequence();
}

void MenuRead::step()
{
    if (transfer().TransferState > std::uint32_t(MenuReadState::Blocks)) {
        setState(MenuReadState::Idle);
        finish();
        // Only a table that arrived whole in this read counts; a menu type
        // left over from an earlier read does not.
        emit finished(m_complete);
        return;
    }
    if (m_leaving) {
        leaveStep();
        return;
    }
    switch (state()) {
    case MenuReadState::Handshake:
        handshakeTo(std::uint32_t(MenuReadState::SelectTable));
        break;
    case MenuReadState::SelectTable:
        selectMenuTableTo(std::uint32_t(MenuReadState::Header));
        break;
    case MenuReadState::Header:
        headerStep();
        break;
    case MenuReadState::Blocks:
        blockStep();
        break;
    default:
        break;
    }
}

void MenuRead::leaveStep()
{
    TransferData &t = transfer();
    const StepResult r = endSequence();
    if (r == StepResult::Pending)
        return;
    m_leaving = false;
    if (r != StepResult::Done)
        return; // the state stays: the next tick repeats its step
    setState(MenuReadState::Idle);
    if (m_complete && t.UploadType == kMenuTable) {
        takeMenuValues(m_table.constData(), std::size_t(m_table.size()), MenuParams());
        emit valuesTaken();
    } else {
        m_complete = false;
    }
}

void MenuRead::headerStep()
{
    TransferData &t = transfer();
    if (request([] { ComWriteLine("U0  2"); }, kHeaderCut) == StepResult::Pending)
        return;
    const int at = markerSearch(t.RxBuffer, replyLength(), "UPLD");
    if (at < 0) {
        leave();
        return;
    }
    parseUploadHeader(t.RxBuffer, replyLength(), at, &t.UploadType, &t.UploadLength);
    setState(MenuReadState::Blocks);
    if (t.UploadType != kMenuTable) {
        leave();
        return;
    }
    m_headerOk = true;
    t.RxLength = 0;
    t.UploadNext = 2;
    t.UploadStart = 2;
}

void MenuRead::blockStep()
{
    TransferData &t = transfer();
    if (!m_block.active()) {
        if (t.RxLength >= kMenuReadLimit || t.UploadLength <= 2 || t.UploadNext >= t.UploadLength) {
            // A table that did not fit the buffer was not read whole.
            m_complete = m_headerOk && t.RxLength < kMenuReadLimit;
            t.RxBuffer[t.RxLength] = '\0';
            m_table = QByteArray(t.RxBuffer, int(t.RxLength) + 1);
            leave();
            return;
        }
        t.UploadBlock = std::min<std::int64_t>(kMenuBlockEntries, t.UploadLength - t.UploadNext);
        t.UploadStart = t.UploadNext;
        t.UploadNext += t.UploadBlock;
        ComWriteLine("U" + QByteArray::number(t.UploadStart) + ' ' + QByteArray::number(t.UploadBlock) + "\r\n");
        // Never past the buffer, and room kept for the closing zero byte.
        const std::size_t room = kRxBufferSize - 1 - t.RxLength;
        m_block.startBlock(std::min(room, std::size_t(kBytesPerEntry * t.UploadBlock)));
        return;
    }
    if (m_block.poll() == ReplyReader::Status::Pending)
        return;
    const QByteArray &b = m_block.bytes();
    char *at = t.RxBuffer + t.RxLength;
    std::memcpy(at, b.constData(), std::size_t(b.size()));
    std::replace(at, at + b.size(), ',', '.');
    // Only a block that came whole counts: a cut one may hold "UPLD" and a
    // few values. A failed block fails the read for good, also when its 'E'
    // must be repeated and this step runs again.
    if (markerSearch(at, std::size_t(b.size()), "UPLD") >= 0 && b.endsWith('\n')) {
        t.RxLength += std::size_t(b.size());
    } else {
        m_headerOk = false;
        leave();
    }
}

// ---- menu write ----------------------------------------------------------------

void MenuWrite::start()
{
    setState(MenuWriteState::Handshake);
    begin();
}

void MenuWrite::leave()
{
    setState(MenuWriteState::Leaving);
    endSequence(); // not judged: the tick after the reply finishes
}

void MenuWrite::step()
{
    TransferData &t = transfer();
    if (state() == MenuWriteState::Leaving && awaiting()) {
        endSequence();
        return;
    }
    if (t.TransferState > std::uint32_t(MenuWriteState::Acknowledge)) {
        setState(MenuWriteState::Idle);
        finish();
        return;
    }
    switch (state()) {
    case MenuWriteState::Handshake:
        handshakeTo(std::uint32_t(MenuWriteState::SelectTable));
        // What is sent is exactly what the page shows once the device listens.
        if (state() == MenuWriteState::SelectTable && takePage)
            takePage();
        break;
    case MenuWriteState::SelectTable:
        selectMenuTableTo(std::uint32_t(MenuWriteState::SendW));
        break;
    case MenuWriteState::SendW:
        t.WriteIndex = 0;
        ComWriteByte('W');
        setState(MenuWriteState::PauseAfterW);
        break;
    case MenuWriteState::SendZero:
        t.WriteIndex = 0;
        ComWriteByte('0');
        ComWriteByte(' ');
        setState(MenuWriteState::PauseAfterZero);
        break;
    case MenuWriteState::Values:
        valueStep();
        break;
    case MenuWriteState::Acknowledge:
        if (request([] {}, kHeaderCut) == StepResult::Pending)
            break;
        if (replyLength() >= 4 && std::memcmp(t.RxBuffer, "WACK", 4) == 0)
            emit acknowledged();
        leave();
        break;
    default:
        pauseStep();
        break;
    }
}

void MenuWrite::valueStep()
{
    TransferData &t = transfer();
    for (char c : writeValueText(MenuParams()[std::size_t(t.WriteIndex)]))
        ComWriteByte(std::uint8_t(c));
    if (t.WriteIndex >= kLastWriteIndex) {
        ComWriteByte('\r');
        ComWriteByte('\n');
        setState(MenuWriteState::PauseAfterValues);
    } else {
        ++t.WriteIndex;
        ComWriteByte(' ');
        ComWriteByte(' ');
    }
}

void MenuWrite::pauseStep()
{
    // The pauses the device needs: one tick each.
    std::uint32_t &s = transfer().TransferState;
    auto within = [s](MenuWriteState from, MenuWriteState to) {
        return s >= std::uint32_t(from) && s <= std::uint32_t(to);
    };
    if (state() == MenuWriteState::PauseAfterZeroEnd)
        setState(MenuWriteState::Values);
    else if (state() == MenuWriteState::PauseAfterValuesEnd)
        setState(MenuWriteState::Acknowledge);
    else if (within(MenuWriteState::PauseAfterW, MenuWriteState::PauseAfterWEnd)
             || within(MenuWriteState::PauseAfterZero, MenuWriteState::PauseAfterZeroEnd)
             || within(MenuWriteState::PauseAfterValues, MenuWriteState::PauseAfterValuesEnd))
        ++s;
    else
        setState(MenuWriteState::Leaving); // a state the write does not use: finish
}

// ---- clock write -----------------------------------------------------------------

void ClockWrite::leave()
{
    m_leaving = true;
    endSequence();
}

void ClockWrite::start()
{
    m_leaving = false;
    m_confirmed = false;
    m_lines = 0;
    m_inStep = false;
    setState(ClockWriteState::Handshake);
    begin();
}

void ClockWrite::step()
{
    TransferData &t = transfer();
    if (t.TransferState > kClockLastState) {
        setState(ClockWriteState::Idle);
        finish();
        if (m_confirmed)
            emit clockSet(m_sent);
        return;
    }
    if (m_leaving) {
        const StepResult r = endSequence();
        if (r == StepResult::Pending)
            return;
        m_leaving = false;
        if (r == StepResult::Done)
            setState(ClockWriteState::Idle); // otherwise the state's step repeats
        return;
    }
    switch (state()) {
    case ClockWriteState::Handshake:
        handshakeTo(std::uint32_t(ClockWriteState::SendTime));
        break;
    case ClockWriteState::SendTime: {
        // The time is taken when the line goes out, so the one named is the one sent.
        if (request([this] {
                m_sent = clock();
                ++m_lines;
                ComWriteLine(clockLine(m_sent) + "\r\n");
            }, kClockReplyCut)
            == StepResult::Pending)
            break;
        if (replyHas("TIMRD")) {
            // After a repeat, a device that held its answer may send it now,
            // for an earlier line with an earlier time: one more line, whose
            // answer comes in step, names the time the device took.
            if (m_lines > 1 && !m_inStep) {
                m_inStep = true;
                break;
            }
            m_confirmed = true;
            setState(ClockWriteState::Leave);
        }
        else
            leave();
        break;
    }
    case ClockWriteState::Leave:
        leave();
        break;
    default:
        break;
    }
}

} // namespace rq7
