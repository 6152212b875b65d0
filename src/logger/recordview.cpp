/*
 * Steps the datalogger's record view one tick at a time, as a state machine kept in the
 * program-wide LoggerState, so the view and the upload see the same LogState, EntryLength and
 * DirRow. step picks the entry from the page's list. viewStep takes that entry through handshake,
 * table select, header request, idle ticks and header reply. step then moves to the next entry or
 * ends the view. Sending 'E' takes several ticks, so m_endingEntry and m_leaving keep the
 * following ticks on endSequence until it is no longer pending.
 */
#include "logger/recordview.h"

#include "app/messages.h"
#include "link/comlink.h"
#include "link/interfacemode.h"

#include <cstring>

namespace rq7 {

LoggerState &loggerState()
{
    static LoggerState s;
    return s;
}

void RecordView::start()
{
    // Cleared so that a view stopped while it was sending 'E' does not take up that exchange
    // again; DirRow 0 makes the rows fill from the top.
    m_endingEntry = false;
    m_leaving = false;
    m_entrySentEnd = false;
    LoggerState &l = loggerState();
    l.LogState = std::uint32_t(ViewState::Handshake);
    l.AnimFrame = 0;
    l.DirRow = 0;
    begin();
}

void RecordView::stopped()
{
    m_endingEntry = false;
    m_leaving = false;
}

void RecordView::endView()
{
    // An entry that ended with 'E' has had its say, whatever the reply.
    if (Exchange::deviceInInterfaceMode() && !m_entrySentEnd) {
        // From here step only drives endSequence until it is no longer pending, and then finish
        // runs.
        m_leaving = true;
        endSequence();
        return;
    }
    finish();
}

void RecordView::step()
{
    if (m_leaving) {
        // The reply to 'E' is read but not judged: the view is over.
        if (endSequence() != StepResult::Pending) {
            m_leaving = false;
            finish();
        }
        return;
    }
    LoggerState &l = loggerState();
    // The Stop box is checked only once a row is ready to show, never in the middle of an
    // exchange.
    if (state() == ViewState::ShowRow && stopChecked && stopChecked()) {
        endView();
        return;
    }
    const int i = selectedEntry ? selectedEntry() : 0;
    // Past the last viewed entry, the Stop box is ticked and the view ends without reading that
    // entry.
    if (i >= kLastViewedEntry + 1) {
        if (setStopChecked)
            setStopChecked(true);
        endView();
        return;
    }
    if (!viewStep(i))
        return;
    const bool transient = i < kTransientEntries;
    // Below Next the entry is still being read, so nothing moves on in this tick.
    if (l.LogState < std::uint32_t(ViewState::Next))
        return;
    // An entry that ended before its row was shown gets a row of type 0, which keeps DirRow one
    // ahead of i.
    ensureRow(i);
    // A record entry moves on from Next (30) but ends the view from Ended (100).
    if (transient || l.LogState < std::uint32_t(ViewState::Ended)) {
        // A transient never ends the view, whatever its header said.
        setState(ViewState::Handshake);
        if (selectEntry)
            selectEntry(i + 1);
        if (transient && setStopChecked)
            setStopChecked(false);
        return;
    }
    if (setStopChecked)
        setStopChecked(true);
    endView();
}

bool RecordView::viewStep(int i)
{
    LoggerState &l = loggerState();
    // While 'E' is pending the tick is spent; once it is done, true lets step see the Ended state
    // that endEntry set.
    if (m_endingEntry) {
        if (endSequence() == StepResult::Pending)
            return false;
        m_endingEntry = false;
        return true;
    }
    switch (state()) {
    case ViewState::Handshake: {
        emit progressHidden();
        l.EntryLength = 0;
        m_entrySentEnd = false;
        // Pending repeats on the next tick; any result other than Done or Failed also leaves the
        // state at Handshake for another try.
        const StepResult r = handshake();
        if (r == StepResult::Pending)
            return false;
        if (r == StepResult::Done) {
            emit status(QStringLiteral("IFACE Start"));
            setState(ViewState::SelectTable);
        } else if (r == StepResult::Failed) {
            setState(ViewState::Ended);
            emit wrongDevice();
        }
        return true;
    }
    case ViewState::SelectTable: {
        const QByteArray line = "T" + QByteArray::number(tableNumber(i)) + "\r\n";
        const StepResult r = request([line] { ComWriteLine(line); }, kTableReplyCut);
        if (r == StepResult::Pending)
            return false;
        if (replyHas("TBLB"))
            setState(ViewState::HeaderRequest);
        else
            endEntry(i);
        return !m_endingEntry;
    }
    case ViewState::HeaderRequest:
        // Written without waiting for an answer; the Waiting ticks give the device time before
        // HeaderReply reads.
        ComWriteLine("U0 12");
        setState(ViewState::Waiting);
        return true;
    case ViewState::HeaderReply:
        return headerReply(i);
    case ViewState::ShowRow:
        setState(ViewState::Next);
        showRow(i, transfer().UploadType);
        return true;
    // From Waiting (5) each tick adds one, until 27 becomes 28 (HeaderReply), which makes 23
    // ticks; Next and Ended also land here and stay as they are.
    default:
        // The device's time to answer: one tick each.
        if (l.LogState >= std::uint32_t(ViewState::Waiting) && l.LogState <= std::uint32_t(ViewState::WaitingEnd))
            ++l.LogState;
        return true;
    }
}

bool RecordView::headerReply(int i)
{
    TransferData &t = transfer();
    LoggerState &l = loggerState();
    // Nothing is sent here, since "U0 12" went out in HeaderRequest, so this only reads the reply,
    // cut at 49 bytes.
    if (request([] {}, kViewHeaderCut) == StepResult::Pending)
        return false;
    // Kept as the cut reply and a zero byte: the row reads it again.
    const std::size_t n = replyLength();
    // RxLength is 50 whatever came: with n of 40, bytes 40 to 49 become zero.
    std::memset(t.RxBuffer + n, 0, kViewHeaderCopy - n);
    t.RxLength = kViewHeaderCopy;
    const int at = markerSearch(t.RxBuffer, n, "UPLD");
    if (at < 0 || !parseViewHeader(t.RxBuffer, n, at, &t.UploadType, &l.RecordLength)) {
        endEntry(i);
        return !m_endingEntry;
    }
    // From here EntryLength is nonzero unless the header gave 0, and that decides whether endEntry
    // sends 'E'.
    l.EntryLength = l.RecordLength;
    const int type = t.UploadType;
    if (type == 39) {
        setState(ViewState::Ended);
        showRow(i, type);
    } else if (type == 29) {
        setState(ViewState::Ended);
        showRow(i, type);
        endEntry(i);
        return !m_endingEntry;
    } else if (isRecordType(type) || isTransientType(type)) {
        emit status(QString::number(entriesOf(l.EntryLength)) + ' ' + Msg("Msg25"));
        setState(ViewState::ShowRow);
    } else {
        emit status(Msg("Msg24"));
        endEntry(i);
        return !m_endingEntry;
    }
    return true;
}

void RecordView::endEntry(int i)
{
    setState(ViewState::Ended);
    // Only a record entry that still has no length is sent 'E'; m_entrySentEnd then spares endView
    // a second one.
    if (i >= kTransientEntries && loggerState().EntryLength == 0) {
        m_endingEntry = true;
        m_entrySentEnd = true;
        endSequence(); // the reply is read, not judged
    }
}

void RecordView::showRow(int i, int type)
{
    LoggerState &l = loggerState();
    const TransferData &t = transfer();
    emit rowReady(ShowDirectoryRow(l.DirRow, i, type, l.EntryLength, t.RxBuffer, kViewHeaderCopy));
    ++l.DirRow;
}

void RecordView::ensureRow(int i)
{
    if (loggerState().DirRow == i)
        showRow(i, 0);
}

} // namespace rq7
