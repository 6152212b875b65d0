/*
 * Runs the language download as a state machine that advances when step is called. step starts
 * each tick by clearing the shared ReplyReader and counting the tick as one without a reply. act
 * then performs the current state's send or reply check. When act returns false, m_midTick stays
 * set, so later step calls continue the same wait without clearing or counting again. Each
 * acknowledged row advances the progress bar up to the last row; then the table is read back and
 * 'E' closes the session.
 */
#include "langtool/languagedownload.h"
#include "app/messages.h"

#include "link/comlink.h"

#include <algorithm>

namespace rq7 {

void LanguageDownload::start()
{
    // Every run starts at Drain with its counters at zero.
    m_state = DownloadState::Drain;
    m_noReply = 0;
    m_row = 0;
    m_lineLength = 0;
    m_total = 0;
    m_midTick = false;
    m_reader.clear();
    begin();
}

void LanguageDownload::stopped()
{
    m_midTick = false;
    m_reader.cancel();
}

void LanguageDownload::end()
{
    // Calling end on a download that is not running changes nothing.
    if (!running())
        return;
    m_state = DownloadState::Stopped;
    // The retries drop what comes back, so whether the device took a 'P'
    // is unknown; 'E' is harmless to a measuring device.
    abandon();
}

void LanguageDownload::send(char c) { ComWriteByte(std::uint8_t(c)); }

ReplyReader::Status LanguageDownload::reply(std::size_t limit)
{
    // A read starts only when the reader is idle and empty, so polls within one tick continue the
    // same read.
    if (!m_reader.active() && m_reader.bytes().isEmpty())
        m_reader.startLine(limit, link().byteWaitMs());
    const ReplyReader::Status s = m_reader.poll();
    // Any finished reply that brought bytes resets the no-reply count.
    if (s != ReplyReader::Status::Pending && !m_reader.bytes().isEmpty())
        m_noReply = 0;
    return s;
}

void LanguageDownload::closing()
{
    emit status(QStringLiteral("IFACE Closed"));
    send('E');
    m_state = DownloadState::Stopped;
    finish();
}

void LanguageDownload::step()
{
    // Stopped's value 0xFFFFF sorts above EndReply, so a state set to Stopped finishes on the next
    // step.
    if (m_state > DownloadState::EndReply) {
        m_state = DownloadState::Stopped;
        finish();
        return;
    }
    if (!m_midTick) {
        // One wait for a first byte: counted, and past 21 without a reply the
        // exchange starts over.
        m_midTick = true;
        m_reader.clear();
        // The pre-increment hits 20 once: after 21 the count is held at 21, so every later empty
        // tick gives 22, goes back to 21 and restarts at Drain.
        if (++m_noReply == kEchoTimeOutTicks)
            emit echoTimeOut(); // the box's own event loop runs; nested ticks are refused
        if (m_noReply > kGiveUpTicks) {
            m_noReply = kGiveUpTicks;
            m_state = DownloadState::Drain;
        }
        // A handler of echoTimeOut may have ended the download.
        if (!running())
            return; // stopped while the box was open
    }
    if (act())
        m_midTick = false;
}

bool LanguageDownload::act()
{
    switch (m_state) {
    case DownloadState::Drain: {
        if (!m_reader.active() && m_reader.bytes().isEmpty())
            m_reader.startLine(ReplyReader::kUnlimited, link().byteWaitMs());
        const ReplyReader::Status s = m_reader.poll();
        if (s == ReplyReader::Status::Pending)
            return false;
        if (s == ReplyReader::Status::Silent) {
            send('P');
            // The device counts as in interface mode from this 'P' on.
            setDeviceInInterfaceMode(true);
            m_state = DownloadState::Greeting;
        }
        return true;
    }
    case DownloadState::Greeting: {
        const ReplyReader::Status s = reply(14);
        if (s == ReplyReader::Status::Pending)
            return false;
        if (s == ReplyReader::Status::Silent)
            return true;
        if (m_reader.bytes().contains("IFACE")) {
            emit status(QStringLiteral("IFACE Start"));
            // An unset rowCount callback counts as one row.
            emit barRange(1, rowCount ? rowCount() : 1);
            emit barValue(1);
            m_state = DownloadState::Open;
        } else {
            m_state = DownloadState::Stopped; // the next tick ends it, saying nothing
        }
        return true;
    }
    case DownloadState::Open:
        emit status(Msg("TableSend"));
        emit detail(QStringLiteral("A\r\n"));
        ComWriteLine("A\r\n");
        m_state = DownloadState::OpenReply;
        return true;
    case DownloadState::OpenReply: {
        const ReplyReader::Status s = reply(14);
        if (s == ReplyReader::Status::Pending)
            return false;
        if (s == ReplyReader::Status::Silent)
            return true;
        emit status(Msg("TableEcho"));
        // The acknowledgement must fall within the first 10 bytes.
        if (m_reader.bytes().left(10).contains("ASCI")) {
            m_row = 0;
            m_state = DownloadState::Row;
        } else {
            closing();
        }
        return true;
    }
    case DownloadState::Row: {
        // Rows are sent from grid row 1, so m_row 0 sends rowText(1).
        const QByteArray line = 'A' + (rowText ? rowText(m_row + 1) : QByteArray()) + "\r\n";
        m_lineLength = line.size();
        m_total += m_lineLength;
        ComWriteLine(line);
        emit status(Msg("TableSendMore") + QLatin1Char(' '));
        emit detail(QString::fromLatin1(line.mid(1)));
        m_state = DownloadState::RowReply;
        return true;
    }
    case DownloadState::RowReply: {
        // Room for the echoed line plus a short status.
        const ReplyReader::Status s = reply(std::size_t(m_lineLength) + 12);
        if (s == ReplyReader::Status::Pending)
            return false;
        if (s == ReplyReader::Status::Silent)
            return true;
        emit status(QString::number(m_total));
        const QByteArray r = m_reader.bytes().left(int(m_lineLength) + 10);
        const int at = r.indexOf("ASCI");
        // "ASCI" must begin at byte 0 to 19 of the first line length + 10 bytes.
        if (at >= 0 && at <= 19) {
            emit barValue(m_row + 1);
            ++m_row;
            // With rowCount() = 5, the fourth acknowledgement gives m_row 4, and 4 < 4 fails, so
            // rows 1 to 4 go out before Read.
            m_state = m_row < (rowCount ? rowCount() : 1) - 1 ? DownloadState::Row : DownloadState::Read;
        } else {
            closing();
        }
        return true;
    }
    case DownloadState::Read:
        emit status(Msg("TransferRead"));
        send('C');
        m_state = DownloadState::ReadReply;
        return true;
    case DownloadState::ReadReply: {
        // All of it is read, what the reply buffer cannot hold too: left on
        // the line, the rest of a long table would be taken for the answer
        // to 'E'.
        const ReplyReader::Status s = reply(ReplyReader::kUnlimited);
        if (s == ReplyReader::Status::Pending)
            return false;
        if (s == ReplyReader::Status::Silent)
            return true;
        // The read-back table is capped at the bytes sent plus 10, and never more than 5000.
        emit readBack(m_reader.bytes().left(int(std::min<qint64>(m_total + 10, qint64(kDownloadReplyMax)))));
        m_state = DownloadState::End;
        return true;
    }
    case DownloadState::End:
        emit status(QStringLiteral("IFACE End"));
        send('E');
        m_state = DownloadState::EndReply;
        return true;
    case DownloadState::EndReply: {
        const ReplyReader::Status s = reply(14);
        if (s == ReplyReader::Status::Pending)
            return false;
        if (s == ReplyReader::Status::Silent)
            return true;
        const QByteArray r = m_reader.bytes().left(12);
        // Only "MEAS" clears the interface-mode mark; any other end leaves the device marked.
        if (r.startsWith("MEAS"))
            setDeviceInInterfaceMode(false);
        emit status(r.startsWith("MEAS") ? QStringLiteral("O.K.") : Msg("BadEnd"));
        emit detail(QString::number(m_total));
        m_state = DownloadState::Stopped;
        finish();
        return true;
    }
    case DownloadState::Stopped:
        return true;
    }
    return true;
}

} // namespace rq7
