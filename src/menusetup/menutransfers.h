#pragma once
// The three menu transfers with the device. Each runs one step per tick of
// its window's 1 ms timer; the state is the program-wide TransferState word,
// whose numbers the device conversation is described in.
//
// Menu read:
//   Handshake(0) --IFACE#12--> SelectTable(1) --TBLB--> Header(4)
//        |  no answer: repeat        | else: end          | type 250: Blocks(5)
//        |  wrong device: Idle       v                    | else: end
//                                   end  <--- Blocks(5): one block a tick, until
//                                              the table is in or a block fails
//   end: 'E' until "MEAS" (the failed state's step repeats meanwhile) -> Idle
//
// Menu write:
//   Handshake(0) -> SelectTable(1) -> SendW(4) -> idle 5..8 -> SendZero(9)
//     -> idle 10..13 -> Values(15, one a tick, then CR LF) -> idle 16..25
//     -> Acknowledge(30: "WACK"?) -> Leaving(100: 'E', reply not judged) -> Idle
//
// Clock write:
//   Handshake(0) -> SendTime(1) --TIMRD--> Leave(2) --MEAS--> Idle
//                        | else: end, repeating until "MEAS"
//                        | TIMRD after the line went out more than once: the
//                        |   line once more, since that TIMRD may answer an
//                        |   earlier line the device held (another time)
#include "link/exchange.h"
#include "link/interfacemode.h"

#include <QDateTime>
#include <cstdint>
#include <functional>

namespace rq7 {

enum class MenuReadState : std::uint32_t { Handshake = 0, SelectTable = 1, Header = 4, Blocks = 5, Idle = kIdle };

enum class MenuWriteState : std::uint32_t {
    Handshake = 0,
    SelectTable = 1,
    SendW = 4,
    PauseAfterW = 5, // one tick each up to PauseAfterWEnd
    PauseAfterWEnd = 8,
    SendZero = 9,
    PauseAfterZero = 10,
    PauseAfterZeroEnd = 13,
    Values = 15,
    PauseAfterValues = 16,
    PauseAfterValuesEnd = 25,
    Acknowledge = 30,
    Leaving = 100,
    Idle = kIdle,
};

enum class ClockWriteState : std::uint32_t { Handshake = 0, SendTime = 1, Leave = 2, Idle = kIdle };

// Limits of the menu read.
inline constexpr std::size_t kTableSelectCut = 11;
inline constexpr int kMenuTable = 250;
inline constexpr int kMenuBlockEntries = 200;
inline constexpr int kBytesPerEntry = 20;         // asked for per entry of a block
inline constexpr std::size_t kMenuReadLimit = 3999000;
// Limits of the write.
inline constexpr int kLastWriteIndex = 21;
// Limits of the clock write.
inline constexpr std::size_t kClockReplyCut = 30;
inline constexpr std::uint32_t kClockLastState = 5; // a tick finding a later state finishes

// What the three menu transfers share: the program-wide state word, and
// their first two steps.
class MenuTransfer : public Exchange {
    Q_OBJECT
public:
    using Exchange::Exchange;

signals:
    // The device answered 'P' without "IFACE#12"; the transfer is over.
    void wrongDevice();

protected:
    std::uint32_t word() const { return transfer().TransferState; }
    void setWord(std::uint32_t s) { transfer().TransferState = s; }
    // The handshake of state 0: on success the state becomes next; a wrong
    // device leaves the state idle and is reported.
    void handshakeTo(std::uint32_t next);
    // "T250": "TBLB" makes the state next, anything else leaves.
    void selectMenuTableTo(std::uint32_t next);
    virtual void leave() = 0;
};

class MenuRead : public MenuTransfer {
    Q_OBJECT
public:
    using MenuTransfer::MenuTransfer;
    void start();
    MenuReadState state() const { return MenuReadState(word()); }

signals:
    // The table arrived whole in this read and its values are in MenuParams.
    void valuesTaken();
    // The finishing tick: complete is false when no table was taken.
    void finished(bool complete);

protected:
    void step() override;

private:
    void setState(MenuReadState s) { setWord(std::uint32_t(s)); }
    void leave() override;
    void leaveStep();
    void headerStep();
    void blockStep();
    bool m_leaving = false;
    bool m_complete = false;
    bool m_headerOk = false;
    // The table as it came, kept from the replies to 'E' that the end may
    // read into the buffer.
    QByteArray m_table;
    ReplyReader m_block;
};

class MenuWrite : public MenuTransfer {
    Q_OBJECT
public:
    using MenuTransfer::MenuTransfer;
    void start();
    MenuWriteState state() const { return MenuWriteState(word()); }
    // Run when the device is in interface mode, before anything is sent:
    // makes MenuParams exactly what the page shows.
    std::function<void()> takePage;

signals:
    void acknowledged();

protected:
    void step() override;

private:
    void setState(MenuWriteState s) { setWord(std::uint32_t(s)); }
    void leave() override;
    void valueStep();
    void pauseStep();
};

class ClockWrite : public MenuTransfer {
    Q_OBJECT
public:
    using MenuTransfer::MenuTransfer;
    void start();
    ClockWriteState state() const { return ClockWriteState(word()); }
    // The computer's local time; tests set a fixed one.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

signals:
    // The finishing tick of a write the device confirmed: the time sent.
    void clockSet(const QDateTime &time);

protected:
    void step() override;

private:
    void setState(ClockWriteState s) { setWord(std::uint32_t(s)); }
    void leave() override;
    bool m_leaving = false;
    QDateTime m_sent; // the time in the line that went out
    bool m_confirmed = false;
    int m_lines = 0;       // time lines sent in this transfer
    bool m_inStep = false; // a TIMRD after a repeated line was taken: the next one confirms
};

} // namespace rq7
