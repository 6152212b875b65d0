#pragma once
// The link's clock in tests that drive exchange ticks by hand: time moves
// only when the test says so, so a reply "ends" (a byte time of silence)
// exactly when the test advances past it.
#include "link/comlink.h"
#include "support/simhelpers.h"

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

} // namespace rq7test
