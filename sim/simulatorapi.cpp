// The simulated device's public calls: start and stop, the faults and test
// hooks, and what the device saw and keeps. Each takes the device's mutex.
#include "sim/simulatorimpl.h"

namespace rq7sim {

Simulator::Simulator(DeviceModel model) : d(std::make_unique<Impl>(std::move(model))) {}

Simulator::~Simulator()
{
    stop();
}

// Already running counts as success. The wake pipe lets public calls interrupt the service
// thread's poll. On success the parser, the byte counts and the busy flag start afresh and the
// device leaves interface mode.
bool Simulator::start()
{
    if (d->thread.joinable())
        return true;
    int w[2];
    if (::pipe(w) != 0) {
        std::lock_guard<std::mutex> lk(d->mu);
        d->error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // The mutex is held while openMaster() sets master and slave, which the public calls read
    // under it.
    std::unique_lock<std::mutex> lk(d->mu);
    QString err;
    if (!d->openMaster(&err)) {
        ::close(w[0]);
        ::close(w[1]);
        d->error = err;
        return false;
    }
    // Non-blocking, so run()'s drain loop ends once the pipe is empty and a wake write made under
    // the mutex never blocks.
    for (int fd : w) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    d->wake[0] = w[0];
    d->wake[1] = w[1];
    d->quit = false;
    d->collect = Impl::Collect::None;
    d->buf.clear();
    d->settleUntil = -1;
    d->error.clear();
    d->device.setInterfaceMode(false);
    d->receivedCount = 0;
    d->sentCount = 0;
    d->busy = false;
    d->running = true;
    // Released before the thread starts, since run() takes the mutex on its first pass.
    lk.unlock();
    d->thread = std::thread([impl = d.get()] { impl->run(); });
    return true;
}

void Simulator::stop()
{
    if (!d->thread.joinable())
        return;
    // The thread sees quit only between polls; the wake byte ends a poll that could otherwise last
    // up to 100 ms.
    d->quit = true;
    const char q = 'q';
    [[maybe_unused]] ssize_t r = ::write(d->wake[1], &q, 1);
    d->thread.join();
    // With running false, idle() needs only the received count, so the notify releases every
    // waitIdle() caller.
    std::lock_guard<std::mutex> lk(d->mu);
    d->running = false;
    d->busy = false;
    d->changed.notify_all();
    if (d->master >= 0)
        ::close(d->master); // the slave side sees the line go away
    ::close(d->wake[0]);
    ::close(d->wake[1]);
    d->master = d->wake[0] = d->wake[1] = -1;
    // removeLinkLocked() compares the link's target with slave, which stays set, so it runs before
    // link is cleared.
    d->removeLinkLocked();
    d->link.clear();
}

QString Simulator::slavePath() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->slave;
}

QString Simulator::error() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->error;
}

bool Simulator::placeSymlink(const QString &linkPath)
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (d->slave.isEmpty()) {
        d->error = QStringLiteral("not started");
        return false;
    }
    return d->placeLinkLocked(linkPath);
}

void Simulator::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->silent = silent;
}

void Simulator::setWireRate(bool emulate)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->wire = emulate;
}

void Simulator::setReplyLatency(int ms)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->latencyMs = std::max(0, ms);
}

void Simulator::setBurstDelivery(int bytes, int latencyMs)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->burstBytes = std::max(0, bytes);
    d->burstLatencyMs = std::max(0, latencyMs);
}

void Simulator::setReplyOverride(std::function<std::optional<QByteArray>(const QByteArray &)> f)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->replyOverride = std::move(f);
}

// Before start() there is no pipe: the bytes wait in the queue and go out after the next start().
// While running, a non-empty queue keeps waitIdle() from returning true.
void Simulator::writeRaw(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->rawQueue += bytes;
    if (d->wake[1] >= 0) {
        const char w = 'w';
        [[maybe_unused]] ssize_t r = ::write(d->wake[1], &w, 1);
    }
}

// Resets the byte count and any held rest. With no from text, counting starts at once; otherwise
// the cut waits for a matching request.
void Simulator::armCut(const Cut &cut)
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->cut = cut;
    d->cutSent = 0;
    d->heldRest.clear();
    d->backNow = false;
    if (d->cutState == CutState::Cut || d->cutState == CutState::Unplugging) {
        // Still cut: the new cut counts once the device is back.
        d->rearmed = true;
        return;
    }
    d->cutState = cut.from.isEmpty() ? CutState::Counting : CutState::Armed;
}

// Only a device that is Cut or Unplugging takes this. run() acts on backNow at its next pass, but
// only once the state is Cut, so an unplug first finishes draining.
void Simulator::endCut()
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (d->cutState != CutState::Cut && d->cutState != CutState::Unplugging)
        return;
    d->backNow = true;
    if (d->wake[1] >= 0) {
        const char w = 'b';
        [[maybe_unused]] ssize_t r = ::write(d->wake[1], &w, 1);
    }
}

void Simulator::disarmCut()
{
    std::lock_guard<std::mutex> lk(d->mu);
    if (d->cutState == CutState::Armed || d->cutState == CutState::Counting)
        d->cutState = CutState::None;
}

CutState Simulator::cutState() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->cutState;
}

qint64 Simulator::cutBytesSent() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->cutSent;
}

qint64 Simulator::receivedTotal() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->receivedCount;
}

qint64 Simulator::sentTotal() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->sentCount;
}

// wait_for checks the predicate before it sleeps, so an idle device returns at once. A negative
// timeout becomes zero, a single check. Wakes come from the changed notifications in
// publishBusy(), cutLine() and stop().
bool Simulator::waitIdle(qint64 receivedAtLeast, int timeoutMs) const
{
    std::unique_lock<std::mutex> lk(d->mu);
    return d->changed.wait_for(lk, std::chrono::milliseconds(std::max(0, timeoutMs)),
                               [&] { return d->idle(receivedAtLeast); });
}

QList<Received> Simulator::transcript() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->transcript;
}

QList<Received> Simulator::sent() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->sentLog;
}

// lastLineRequest indexes requests, so it is reset with them; a late line end then has no entry to
// join.
void Simulator::clearTranscript()
{
    std::lock_guard<std::mutex> lk(d->mu);
    d->transcript.clear();
    d->sentLog.clear();
    d->requests.clear();
    d->lastLineRequest = -1;
}

QList<QByteArray> Simulator::requests() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->requests;
}

QList<QByteArray> Simulator::menuValues() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->device.model().menu;
}

QByteArray Simulator::clockLine() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->device.clockLine();
}

QList<QByteArray> Simulator::languageTable() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->device.model().languageTable;
}

int Simulator::hangups() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->hangupCount;
}

bool Simulator::interfaceMode() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->device.interfaceMode();
}

DeviceModel Simulator::model() const
{
    std::lock_guard<std::mutex> lk(d->mu);
    return d->device.model();
}

} // namespace rq7sim
