#pragma once
// The measurement poll: one 'D' request, then its reply line, on the main
// window's 300 ms timer. A tick never waits: a reply that has not come yet
// is looked for again on the next tick.
//
//   Request(0) --'D'/'E'--> Waiting(1) --no byte--> WaitingMore(2) --no byte--> Request
//                              |                         |
//                              +------ bytes came -------+--> [reply ends] --> Request
//                                                              frame shown when whole
//
// PollPhase is the state's number, as the main window keeps it: 0 sends, 1 and 2 wait.
// A reply that is no frame (no CR LF, or as long as a read takes) is the
// rest of an earlier transfer: the input is purged. When the last transfer
// left the device in interface mode, the requests are 'E' and 'D' in turn
// until "MEAS" or a frame comes.
#include "link/exchange.h"

#include <QByteArray>

namespace rq7 {

enum class PollState { Request = 0, Waiting = 1, WaitingMore = 2 };

inline constexpr int kPollTimeoutsPerTick = 10; // byte time-outs a waiting tick counts at most

class MeasurementPoll : public Exchange {
    Q_OBJECT
public:
    using Exchange::Exchange;

    // Runs or stops the timer; the state stays as it is.
    void run(bool on);
    int PollPhase() const { return int(m_state); }
    void setPollPhase(int phase);

signals:
    // A reply with CR LF (two bytes at least): the frame to show.
    void frameReceived(const QByteArray &reply);

protected:
    void step() override;
    bool stepsWhenStopped() const override { return true; }

private:
    PollState m_state = PollState::Request;
    ReplyReader m_reader;
    qint64 m_countedUntil = 0; // silence already counted as time-outs
    bool m_leaving = false;    // the device may still be in interface mode
    bool m_sendEnd = false;    // the next request is 'E'
};

} // namespace rq7
