#pragma once
// The record view: walks the list entries, reads each table's header and
// fills the directory grid, one step per tick of the worker's 1 ms timer.
//
// Per entry (LogState):
//   Handshake(0) --IFACE#12--> SelectTable(1: "T<n>" CR LF) --TBLB--> HeaderRequest(4: "U0 12")
//        | none: repeat          | wrong device: Ended                 | else: entry end
//        v                                                            v
//   Waiting(5..27: 23 idle ticks) --> HeaderReply(28) --20-22, 30-32--> ShowRow(29) --> Next(30)
//                                        | 39: row, Ended  | 29: row, entry end  | else: entry end
//   entry end: Ended(100); a record whose length never came is sent 'E'.
//
// Between entries (each tick): Next or any state at or past it moves on to
// the next entry after a transient; after a record, Next moves on and Ended
// ends the view. Stoped is looked at only in ShowRow. Entry 225 is not read.
// A view that ends with the device in interface mode leaves it ('E'),
// unless its last entry has just sent 'E' (one is enough, whatever the reply).
#include "link/exchange.h"
#include "logger/directory.h"

#include <cstdint>
#include <functional>

namespace rq7 {

enum class ViewState : std::uint32_t {
    Handshake = 0,
    SelectTable = 1,
    HeaderRequest = 4,
    Waiting = 5, // one tick each up to WaitingEnd
    WaitingEnd = 27,
    HeaderReply = 28,
    ShowRow = 29,
    Next = 30,
    Ended = 100,
};

// The datalogger's program-wide state, shared by the view and the upload.
struct LoggerState {
    std::uint32_t LogState = std::uint32_t(ViewState::Ended);
    qint64 RecordLength = 0; // from the last header, its two entries included
    qint64 EntryLength = 0;  // the view's copy for the entry being read; 0 until its header came
    int DirRow = 0;          // the next directory row to fill
    int AnimFrame = 0;
};
LoggerState &loggerState();

inline constexpr std::size_t kTableReplyCut = 10;
inline constexpr std::size_t kViewHeaderCut = 49;
inline constexpr std::size_t kViewHeaderCopy = 50; // the cut reply and its zero byte

class RecordView : public Exchange {
    Q_OBJECT
public:
    using Exchange::Exchange;

    // The list and the Stop box of the page (read and set as the view goes).
    std::function<int()> selectedEntry;
    std::function<void(int)> selectEntry;
    std::function<bool()> stopChecked;
    std::function<void(bool)> setStopChecked;

    // From entry 0, with the rows from the top.
    void start();
    ViewState state() const { return ViewState(loggerState().LogState); }

signals:
    void status(const QString &text); // the page's status line
    void progressHidden();
    void rowReady(const rq7::DirectoryRow &row);
    void wrongDevice();

protected:
    void step() override;
    void stopped() override;

private:
    // One view step for entry i; false while it waits for a reply.
    bool viewStep(int i);
    bool headerReply(int i);
    void endEntry(int i);
    void showRow(int i, int type);
    // Every entry the view passes gets its row, so row r + 1 stays entry r.
    void ensureRow(int i);
    // Ends the view, leaving interface mode first when the device is in it.
    void endView();
    void setState(ViewState s) { loggerState().LogState = std::uint32_t(s); }
    bool m_endingEntry = false;
    bool m_leaving = false;
    bool m_entrySentEnd = false; // the entry being read ended with 'E'
};

} // namespace rq7
