#pragma once
// The record upload: the selected table, block by block, into the receive
// buffer, one step per tick of the worker's 1 ms timer; the worker's
// 250 ms timer shows the progress meanwhile.
//
//   Handshake(0) --IFACE#12--> SelectTable(1: "T<n>" CR LF) --TBLB--> HeaderRequest(4: "U0  2")
//        | none: repeat          | wrong device: Ended(100)    | else: end (cut short: Unanswered)
//        v                                                      v
//   Waiting(5..27: 23 idle ticks) --> HeaderReply(28) --data--> NextBlock(29) <-------------+
//                                        | no UPLD, N, 0, 29, 39, other, < 2: end           |
//                                        | cut short (no line end): Unanswered, end         |
//   NextBlock(29): all asked, Stoped, buffer full --> finish blocks, end                     |
//        | else "U<start> <count>"                                                          |
//        v                                                                                  |
//   BlockReply(39): chunks of 100 bytes until one ends in LF or gets nothing --LF, UPLD-----+
//        | nothing, cut before its LF, or no UPLD: the whole blocks before it are finished, end
//        | Stoped: the rest of the block is drained, 'E', nothing written
//   end: 'E', beep, reply; "MEAS", or a block loop that ended (whole or cut
//   short, whatever the reply), hands the buffer on (handOff) once a header
//   of this upload was read. Ended(100).
//
// The waits never hold the event loop: a reply still due ends the tick, the
// next tick reads what has arrived. A block reply's first byte, and each
// chunk's after a pause, may take the whole of a 100-byte read's time-out
// (30 ms a byte and 40 ms: 3040 ms, or 33 s with the slow time-outs).
#include "link/exchange.h"
#include "link/replyreader.h"

#include <cstdint>
#include <functional>

namespace rq7 {

enum class UploadState : std::uint32_t {
    Handshake = 0,
    SelectTable = 1,
    HeaderRequest = 4,
    Waiting = 5, // one tick each up to WaitingEnd
    WaitingEnd = 27,
    HeaderReply = 28,
    NextBlock = 29,
    BlockReply = 39,
    Ended = 100,
};

inline constexpr std::size_t kUploadHeaderCut = 49;

class RecordUpload : public Exchange {
    Q_OBJECT
public:
    using Exchange::Exchange;

    // The page's Stop and (hidden) Fast boxes.
    std::function<bool()> stopChecked;
    std::function<bool()> fastChecked;

    // Uploads list entry `entry` (its table number as the view's).
    void start(int entry);
    UploadState state() const;
    int entry() const { return m_entry; }
    // Why the block loop ended before all was asked for: the device sent
    // nothing (silent, or its port went away) or a reply without "UPLD";
    // or why no block was asked for: the table's or the header's reply
    // did not come whole (Unanswered).
    enum class ShortEnd { None, Silent, NoData, Unanswered };
    ShortEnd shortEnd() const { return m_shortEnd; }
    // Entries asked for, and entries of the blocks that came whole, when
    // the loop ended short (0, 0 otherwise).
    qint64 shortAsked() const { return m_shortAsked; }
    qint64 shortReceived() const { return m_shortReceived; }
    // Entries of the blocks that came whole so far: what the progress shows.
    qint64 received() const { return m_received; }

signals:
    void status(const QString &text); // the page's status line
    void progressHidden();
    void progressStarted(); // the 250 ms progress timer runs
    void progressStopped();
    void wrongDevice();
    // The blocks are in the receive buffer, terminated and cleaned up; the
    // raw bytes are for rq7cfg.tmp.
    void blocksFinished(const QByteArray &raw);
    // The device left interface mode, or the block loop ended short: the
    // data may be turned into tables.
    void handOff();
    // LogState 100: the upload is over (the finish box by the type).
    void ended(int uploadType);
    // Stopped during a block reply: nothing written.
    void abandoned();

protected:
    void step() override;
    void stopped() override;

private:
    void setState(UploadState s);
    void headerReply();
    bool replyCutShort(std::size_t cut) const;
    void nextBlock();
    void blockReply();
    void finishBlocks();
    void beginEnd();
    void endStep();
    int m_entry = 0;
    bool m_ending = false;
    bool m_abandoning = false;
    ReplyReader m_blocks;
    ShortEnd m_shortEnd = ShortEnd::None;
    qint64 m_shortAsked = 0;
    qint64 m_shortReceived = 0;
    qint64 m_received = 0;
    bool m_headerRead = false;     // this upload's header gave the type and length
    bool m_blocksFinished = false; // the block loop ended and its blocks are finished
};

} // namespace rq7
