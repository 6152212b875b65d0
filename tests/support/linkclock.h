#pragma once
// The link's clock in tests that drive exchange ticks by hand: time moves
// only when the test says so, so a reply "ends" (a byte time of silence)
// exactly when the test advances past it.
#include "link/comlink.h"
#include "link/exchange.h"
#include "support/simhelpers.h"

#include <QTimer>
#include <functional>

namespace rq7test {

class ManualClock {
public:
    ManualClock()
    {
        rq7::link().setClock([this] { return m_now; });
    }
    ~ManualClock() { rq7::link().setClock(nullptr); }
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;
    void advance(qint64 ms) { m_now += ms; }
    qint64 now() const { return m_now; }

private:
    qint64 m_now = 1000000;
};

// Lets the device take in and answer everything sent so far, then lets the
// link take in every byte of the answer (stamped with the clock's now).
inline void settleLink(const rq7sim::Simulator &sim)
{
    settled(sim);
    rq7::link().pump();
}

// An exchange's timer ticked by hand, a byte time apart: whatever the
// device answered to one tick has arrived and ended by the next.
class HandTicks {
public:
    HandTicks(const rq7sim::Simulator &sim, ManualClock &clock, std::function<void()> tick)
        : m_sim(sim), m_clock(clock), m_tick(std::move(tick))
    {
    }
    void tick()
    {
        settleLink(m_sim);
        m_clock.advance(rq7::kNormalByteWaitMs);
        m_tick();
    }
    // The ticks of one step: a step waiting for a reply goes on until it ended.
    void step(const rq7::Exchange *e)
    {
        tick();
        for (int n = 0; e->awaiting() && n < 100; ++n)
            tick();
    }
    // Ticks while the timer runs (the exchange stops it at its end).
    int run(const QTimer *timer, int limit)
    {
        int n = 0;
        while (timer->isActive() && n++ < limit)
            tick();
        return n;
    }

private:
    const rq7sim::Simulator &m_sim;
    ManualClock &m_clock;
    std::function<void()> m_tick;
};

} // namespace rq7test
