#pragma once
// The search for the RQ7100 over all 99 COM entries. It runs inside the
// event that asked for it, one port per step, and lets pending events run
// between ports (so the Stop box and the window stay live).
//
//   OpenPass(1..99: which ports open) --done or Stop--> CloseAfterOpen
//     --> AskPass(99..1: identify each openable port, 'E' first while a
//         transfer left the device in interface mode) --answer--> Found
//              | done or Stop
//              v
//           NotFound (port closed, "OFF" selected, red circles)
//
// A port the user chooses while it runs ends it at once (HandedOver): the
// port, the selection and the circles are left to that choice.
#include "link/exchange.h"

#include <functional>

namespace rq7 {

// A device a transfer left in interface mode (cut short, or ended while
// the device was silent) ignores the identification: it is sent 'E' first,
// which is harmless to a measuring device, and the reply read.
void leaveInterfaceMode();

enum class SearchState { OpenPass, CloseAfterOpen, AskPass, Found, NotFound, HandedOver, Idle };

inline constexpr int kFirstPort = 1;
inline constexpr int kLastPort = 99;

class PortSearch : public Exchange {
    Q_OBJECT
public:
    explicit PortSearch(QObject *parent = nullptr) : Exchange(nullptr, parent) {}

    // The whole search; true when the device answered (its port stays open
    // and selected). A call while a search runs returns false at once.
    bool ComFind();
    SearchState state() const { return m_state; }
    // The user chose a port: a running search ends before its next step
    // and touches nothing more.
    void handOver();

    std::function<bool()> stopRequested; // the Stop box
    std::function<void(int)> select;     // the program's own list selection
    std::function<void()> refresh;       // redraw the list's colours

signals:
    // The device answered on the selected port (the window shows it).
    void deviceFound();

protected:
    void step() override;

private:
    bool stopNow() const { return stopRequested && stopRequested(); }
    void selectEntry(int n);
    void closeWithOff();
    SearchState m_state = SearchState::Idle;
    int m_i = kFirstPort;
};

} // namespace rq7
