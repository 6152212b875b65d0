#include "logger/recordupload.h"

#include "app/messages.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "logger/directory.h"
#include "logger/recordview.h"
#include "logger/uploadblocks.h"

#include <algorithm>

namespace rq7 {

namespace {

bool hasData(int type) { return isRecordType(type) || isTransientType(type); }

} // namespace

UploadState RecordUpload::state() const { return UploadState(loggerState().LogState); }

void RecordUpload::setState(UploadState s) { loggerState().LogState = std::uint32_t(s); }

void RecordUpload::start(int entry)
{
    m_entry = entry;
    m_ending = false;
    m_abandoning = false;
    m_blocks.clear();
    m_shortEnd = ShortEnd::None;
    m_shortAsked = 0;
    m_shortReceived = 0;
    m_received = 0;
    m_headerRead = false;
    m_blocksFinished = false;
    loggerState().AnimFrame = 0;
    setState(UploadState::Handshake);
    begin();
}

void RecordUpload::stopped()
{
    m_ending = false;
    m_abandoning = false;
    m_blocks.cancel();
}

void RecordUpload::step()
{
    if (m_abandoning) {
        // What the device still sends of the block is read and dropped, then
        // it is taken out of interface mode; nothing is written.
        if (m_blocks.active() && m_blocks.poll() == ReplyReader::Status::Pending)
            return;
        if (endSequence() == StepResult::Pending)
            return;
        m_abandoning = false;
        finish();
        ComPurge(PurgeRxAbort | PurgeRxClear);
        emit abandoned();
        return;
    }
    if (m_ending) {
        endStep();
        return;
    }
    LoggerState &l = loggerState();
    switch (state()) {
    case UploadState::Handshake: {
        emit progressHidden();
        const StepResult r = handshake();
        if (r == StepResult::Done) {
            emit status(QStringLiteral("IFACE Start"));
            setState(UploadState::SelectTable);
        } else if (r == StepResult::Failed) {
            // A wrong answer may still come from a device that took the
            // 'P': the poll sends it 'E' first.
            Exchange::setDeviceInInterfaceMode(true);
            setState(UploadState::Ended);
            finish();
            emit wrongDevice();
            emit ended(transfer().UploadType);
        }
        return;
    }
    case UploadState::SelectTable: {
        const QByteArray line = "T" + QByteArray::number(tableNumber(m_entry)) + "\r\n";
        const StepResult r = request([line] { ComWriteLine(line); }, kTableReplyCut);
        if (r == StepResult::Pending)
            return;
        const bool cut = replyCutShort(kTableReplyCut); // before the search blanks it
        if (replyHas("TBLB")) {
            setState(UploadState::HeaderRequest);
        } else {
            if (cut)
                m_shortEnd = ShortEnd::Unanswered;
            beginEnd();
        }
        return;
    }
    case UploadState::HeaderRequest:
        ComWriteLine("U0  2");
        setState(UploadState::Waiting);
        return;
    case UploadState::HeaderReply:
        headerReply();
        return;
    case UploadState::NextBlock:
        nextBlock();
        return;
    case UploadState::BlockReply:
        blockReply();
        return;
    default:
        // The device's time to answer: one tick each.
        if (l.LogState >= std::uint32_t(UploadState::Waiting) && l.LogState <= std::uint32_t(UploadState::WaitingEnd))
            ++l.LogState;
        else
            beginEnd();
        return;
    }
}

void RecordUpload::headerReply()
{
    if (request([] {}, kUploadHeaderCut) == StepResult::Pending)
        return;
    TransferData &t = transfer();
    LoggerState &l = loggerState();
    const std::size_t n = replyLength();
    if (replyCutShort(kUploadHeaderCut)) {
        // Words cut off would read as another type or length.
        m_shortEnd = ShortEnd::Unanswered;
        beginEnd();
        return;
    }
    const int at = markerSearch(t.RxBuffer, n, "UPLD");
    if (at < 0) {
        beginEnd();
        return;
    }
    t.UploadType = 0;
    l.RecordLength = 0;
    if (!parseViewHeader(t.RxBuffer, n, at, &t.UploadType, &l.RecordLength)) {
        beginEnd();
        return;
    }
    m_headerRead = true;
    l.RecordLength = capRecordLength(t.UploadType, l.RecordLength);
    const int type = t.UploadType;
    if (type == 29 || type == 39) {
        emit status(QStringLiteral("NULL"));
    } else if (!hasData(type)) {
        emit status(Msg("Msg24"));
    } else if (l.RecordLength < 2) {
        emit status(QStringLiteral("NULL"));
    } else {
        emit status(QString::number(l.RecordLength - 2) + ' ' + Msg("Msg25"));
        t.RxLength = 0;
        t.UploadNext = 2;
        t.UploadStart = 2;
        setState(UploadState::NextBlock);
        return;
    }
    beginEnd();
}

bool RecordUpload::replyCutShort(std::size_t cut) const
{
    // Nothing, or a reply that stopped before its line end and before the
    // length it is cut to: the device stopped answering inside it.
    const std::size_t n = replyLength();
    if (n == 0)
        return true;
    const char last = transfer().RxBuffer[n - 1];
    return n < cut && last != '\n' && last != '\r';
}

void RecordUpload::nextBlock()
{
    TransferData &t = transfer();
    const LoggerState &l = loggerState();
    emit progressStarted();
    if (t.RxLength >= kUploadRxLimit || (stopChecked && stopChecked()) || l.RecordLength <= 2
        || t.UploadNext >= l.RecordLength) {
        finishBlocks();
        beginEnd();
        return;
    }
    qint64 block = !fastChecked || fastChecked() ? kFastBlock : kSlowBlock;
    block = std::min(block, l.RecordLength - t.UploadNext);
    t.UploadBlock = block;
    t.UploadStart = t.UploadNext;
    t.UploadNext += block;
    ComWriteLine(blockRequest(t.UploadStart, block));
    m_blocks.clear();
    setState(UploadState::BlockReply);
}

void RecordUpload::blockReply()
{
    TransferData &t = transfer();
    // Room for the reply and the zero byte the finish puts after it.
    const std::size_t room = kRxBufferSize - 1 - t.RxLength;
    if (!m_blocks.active() && m_blocks.bytes().isEmpty()) {
        // The first tick of the reply: a Stop seen now abandons the upload.
        if (stopChecked && stopChecked()) {
            m_abandoning = true;
            m_blocks.startChunks(room, kUploadChunk, '\n', true, true);
            step();
            return;
        }
        m_blocks.startChunks(room, kUploadChunk, '\n', true, true);
    }
    if (m_blocks.poll() == ReplyReader::Status::Pending)
        return;
    const QByteArray &b = m_blocks.bytes();
    const std::size_t n = std::min<std::size_t>(std::size_t(b.size()), room);
    char *at = t.RxBuffer + t.RxLength;
    std::copy(b.constData(), b.constData() + n, at);
    std::replace(at, at + n, ',', '.');
    // A block ends with its line end: one cut off before it (the device
    // fell silent or went away) is not whole, whatever it begins with.
    const bool whole = n > 0 && at[n - 1] == '\n';
    if (whole && markerSearch(at, n, "UPLD") >= 0) {
        t.RxLength += n;
        m_received = t.UploadNext - 2;
        m_blocks.clear();
        setState(UploadState::NextBlock);
        return;
    }
    // Only the blocks that came whole before this one are kept, finished as
    // the loop's end finishes them: never a text built from stale bytes.
    m_shortEnd = whole ? ShortEnd::NoData : ShortEnd::Silent;
    m_shortAsked = loggerState().RecordLength - 2;
    m_shortReceived = m_received;
    finishBlocks();
    beginEnd();
}

void RecordUpload::finishBlocks()
{
    TransferData &t = transfer();
    const QByteArray raw(t.RxBuffer, qsizetype(t.RxLength));
    cleanUpBlockHeaders(t.RxBuffer, t.RxLength);
    m_blocksFinished = true;
    emit blocksFinished(raw);
}

void RecordUpload::beginEnd()
{
    const int type = transfer().UploadType;
    emit progressStopped();
    emit status(type == 29 || type == 39 ? QStringLiteral("NULL, IFACE Closed") : QStringLiteral("IFACE Closed"));
    setState(UploadState::Ended);
    m_ending = true;
    endStep();
}

void RecordUpload::endStep()
{
    const StepResult r = endSequence();
    if (r == StepResult::Pending)
        return;
    m_ending = false;
    finish();
    // Whatever the device still sends of this upload is no reply to the
    // next exchange.
    ComPurge(PurgeRxAbort | PurgeRxClear);
    // What came is shown even when the device no longer answers the end.
    // Without a header of this upload the buffer and the type are an
    // earlier transfer's: nothing to hand on.
    if (m_headerRead && (r == StepResult::Done || m_blocksFinished))
        emit handOff();
    emit ended(transfer().UploadType);
}

} // namespace rq7
