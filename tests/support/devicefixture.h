#pragma once
// The window set against the simulated device on a pseudo-terminal, with
// the link's clock moved by hand: what the tests that tick the device
// exchanges themselves start from.
#include "link/comlink.h"
#include "sim/simulator.h"
#include "support/linkclock.h"
#include "support/simhelpers.h"
#include "support/windowsetfixture.h"

namespace rq7test {

class DeviceFixture : public WindowSetFixture {
protected:
    std::unique_ptr<rq7sim::Simulator> sim;
    std::unique_ptr<ManualClock> clock;

    // For initTestCase: as WindowSetFixture, with the device started and
    // COM entry port pointing at it (every other entry at nothing); false,
    // with the test failed, when the directory or the device did not come up.
    bool setUpWindowSet(int port, rq7sim::DeviceModel model = rq7sim::DeviceModel::defaults())
    {
        if (!enterDir())
            return false;
        devicePort = port;
        sim = std::make_unique<rq7sim::Simulator>(std::move(model));
        if (!sim->start()) {
            QTest::qFail(qPrintable("the simulated device did not start: " + sim->error()), __FILE__, __LINE__);
            return false;
        }
        mapPorts(port, sim.get());
        clock = std::make_unique<ManualClock>();
        buildWindows();
        return true;
    }

    // For init: no transfer running, the port open on the device, and the
    // device as resetDevice leaves it.
    bool openFreshDevice()
    {
        rq7::StopTransferTimers();
        rq7::link().selection = devicePort;
        rq7::ComOpen();
        if (!rq7::ComHandle()) {
            QTest::qFail("the device's port did not open", __FILE__, __LINE__);
            return false;
        }
        resetDevice();
        return true;
    }

    // The device answering as it does by default, its transcript cleared.
    void resetDevice()
    {
        sim->setReplyOverride(nullptr);
        sim->setSilent(false);
        sim->clearTranscript();
    }

private:
    int devicePort = 0;
};

} // namespace rq7test
