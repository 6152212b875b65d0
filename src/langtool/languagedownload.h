#pragma once
// The language table's download into the device: the second-language text
// of every row, one line at a time, each after the device acknowledged the
// one before; then the table read back, and the end. One step per tick of
// the language tool's 20 ms timer.
//
//   Drain(0) --quiet--> 'P' --> Greeting(1) --IFACE--> Open(2: "A") --> OpenReply(3)
//     ^ bytes: drained         | other: Stopped          | no ASCI: closing ('E')
//     |                                                 v ASCI
//   every tick once 21 went by     Row(4: "A" text) --> RowReply(5) --ASCI--> Row .. last row
//   without a reply                                       | no ASCI: closing   v
//                                 Read(6: 'C') --> ReadReply(7: the table back) --> End(8: 'E') --> EndReply(9)
//
//   any state --end()--> Stopped, 'E' sent and its reply read once a 'P' went out
//
// A waiting state waits for its first byte as long as a blocking read of
// one byte would (the byte time-out), without holding the event loop; that
// wait is the download's tick, and ticks without a reply are counted.
//
// From the first 'P' until "MEAS" answers the end's 'E', the device counts
// as in interface mode (Exchange::deviceInInterfaceMode): a download ended
// on the way, or one that gave up while a late 'P' got through, leaves it
// to be sent 'E'.
#include "link/exchange.h"
#include "link/replyreader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace rq7 {

enum class DownloadState : std::uint32_t {
    Drain = 0,
    Greeting = 1,
    Open = 2,
    OpenReply = 3,
    Row = 4,
    RowReply = 5,
    Read = 6,
    ReadReply = 7,
    End = 8,
    EndReply = 9,
    Stopped = 0xFFFFF,
};

inline constexpr int kEchoTimeOutTicks = 20; // the "Echo Time Out" box
inline constexpr int kGiveUpTicks = 21;      // past this, every tick starts over
inline constexpr std::size_t kDownloadReplyMax = 5000;

class LanguageDownload : public Exchange {
    Q_OBJECT
public:
    using Exchange::Exchange;

    // The grid: its row count and the second-language text of a row.
    std::function<int()> rowCount;
    std::function<QByteArray(int row)> rowText;

    void start();
    DownloadState state() const { return m_state; }
    int noReplyTicks() const { return m_noReply; }
    qint64 total() const { return m_total; }
    // Gave up: no reply for more than 21 ticks, starting over every tick.
    bool givenUp() const { return running() && m_noReply >= kGiveUpTicks; }
    // Ends a running download wherever it is (the tool closed, the program's
    // end, another transfer, a new download). Once a 'P' went out the device
    // may be in interface mode, whether it answered or not: it is sent 'E'
    // and the reply read, and a device silent now is left marked, so the
    // poll sends 'E' again once it answers.
    void end();

signals:
    void status(const QString &text); // Label3
    void detail(const QString &text); // Label4
    void barRange(int from, int to);
    void barValue(int value);
    void readBack(const QByteArray &table); // ME
    void echoTimeOut();

protected:
    void step() override;
    void stopped() override;

private:
    // One state's action; false while its reply is still due.
    bool act();
    // Reads a reply of up to `limit` bytes; Pending, Silent or Done.
    ReplyReader::Status reply(std::size_t limit);
    void closing();
    void send(char c);
    DownloadState m_state = DownloadState::Stopped;
    int m_noReply = 0;
    int m_row = 0;
    qint64 m_lineLength = 0;
    qint64 m_total = 0;
    bool m_midTick = false;
    ReplyReader m_reader;
};

} // namespace rq7
