/*
 * Holds the program's single serial link in one shared ComLink, reached through link() by every
 * free function the windows call. Arriving bytes are drained by takeArrived, from readyRead, pump
 * or waitForBytes, into a deque of time-stamped chunks. takeRaw consumes them in order through
 * m_rxOffset and m_queued, which close, lose and clearQueues reset together. Byte reads feed
 * countByte and countTimeout, whose NoEchoCount switches the circles through setEcho. A write
 * reopens the selected entry when no port is open, and a short write or a resource, read or write
 * error drops the port through lose.
 */
#include "link/comlink.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <algorithm>

namespace rq7 {
namespace {

// Milliseconds since the first call: the static timer starts once, on first use, so values are
// only meaningful compared with each other.
qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

QString comPortPath(int n)
{
    // Entry 0 is OFF and has no device, so like any out-of-range entry it gets an empty path.
    if (n < 1 || n > 99)
        return {};
    // An environment override such as RQ7CFG_COM5 wins over the built-in mapping on every
    // platform.
    const QByteArray env = qgetenv(("RQ7CFG_COM" + QByteArray::number(n)).constData());
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    // Entries map in blocks of 32: COM 1 is /dev/ttyS0, COM 33 /dev/ttyUSB0, COM 70 /dev/ttyACM5,
    // COM 98 /dev/rfcomm1.
    if (n <= 32)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (n <= 64)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 33);
    if (n <= 96)
        return QStringLiteral("/dev/ttyACM%1").arg(n - 65);
    return QStringLiteral("/dev/rfcomm%1").arg(n - 97);
#endif
}

ComLink::ComLink() = default;
ComLink::~ComLink() = default;

// Built on the first call; every free function below shares this one instance.
ComLink &link()
{
    static ComLink l;
    return l;
}

void ComLink::setClock(Clock clock) { m_clock = std::move(clock); }
// With no clock installed, or an empty one set, the real monotonic clock is used.
qint64 ComLink::now() const { return m_clock ? m_clock() : monotonicMs(); }

// All three time-outs follow slowSet, which only open sets, so they change at the next open.
int ComLink::byteWaitMs() const { return slowSet ? kSlowByteWaitMs : kNormalByteWaitMs; }
int ComLink::intervalWaitMs() const { return slowSet ? kSlowIntervalWaitMs : kNormalIntervalWaitMs; }
int ComLink::perByteMs() const { return slowSet ? kSlowPerByteMs : kNormalPerByteMs; }

bool ComLink::hasByte() const { return m_queued > 0; }
std::size_t ComLink::queued() const { return m_queued; }
// Returns 0 when nothing is queued. For a partly taken chunk this is the chunk's stamp, since all
// of its bytes share one arrival time.
qint64 ComLink::nextArrival() const { return m_rx.empty() ? 0 : m_rx.front().at; }

// Returns NUL on an empty queue, so callers test hasByte first, as ComRead and ComReadByte do.
char ComLink::takeRaw()
{
    if (m_rx.empty())
        return '\0';
    Chunk &c = m_rx.front();
    const char b = c.bytes[m_rxOffset++];
    --m_queued;
    // A chunk leaves once its last byte is taken, and the offset starts over for the next one.
    if (m_rxOffset >= c.bytes.size()) {
        m_rx.pop_front();
        m_rxOffset = 0;
    }
    return b;
}

void ComLink::takeArrived()
{
    if (!m_port)
        return;
    const QByteArray b = m_port->readAll();
    if (b.isEmpty())
        return;
    // One readAll becomes one chunk stamped now. Empty reads add none, so every queued chunk has a
    // byte for takeRaw.
    m_rx.push_back({b, now()});
    m_queued += std::size_t(b.size());
    bytesReceived += b.size();
}

void ComLink::pump()
{
    if (!isOpen())
        return;
    // A zero wait polls the descriptor once; what it finds goes through readyRead.
    if (m_port->bytesAvailable() == 0)
        m_port->waitForReadyRead(0);
    // Also takes bytes already buffered whose readyRead has not been delivered yet.
    takeArrived();
}

bool ComLink::waitForBytes(int ms)
{
    if (hasByte())
        return true;
    if (!isOpen())
        return false;
    takeArrived();
    // A wait happens only when the drain found nothing and the port is still open.
    if (!hasByte() && ms > 0 && isOpen())
        m_port->waitForReadyRead(ms);
    // readyRead may have queued the bytes during the wait already; this takes any left, and does
    // nothing if an error dropped the port meanwhile.
    takeArrived();
    return hasByte();
}

// The count falls by one per byte, and green shows on reaching 1. From the cap of 151 that takes
// 150 bytes.
void ComLink::countByte()
{
    ComReadOk = true;
    if (NoEchoCount > 0)
        --NoEchoCount;
    if (NoEchoCount == 1)
        ShowEcho();
}

void ComLink::countTimeout()
{
    ComReadOk = false;
    ++NoEchoCount;
    // Red shows once, exactly at 150; the clamp keeps recovery at 150 bytes at most.
    if (NoEchoCount == kNoEchoLimit)
        ShowNoEcho();
    if (NoEchoCount > kNoEchoLimit + 1)
        NoEchoCount = kNoEchoLimit + 1;
}

bool ComLink::isOpen() const { return m_port && m_port->isOpen(); }

void ComLink::close()
{
    // Disconnecting first keeps later signals of this port away from the link. Queued bytes go
    // too, so a reopened port starts empty.
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
        m_port.reset();
    }
    m_rx.clear();
    m_rxOffset = 0;
    m_queued = 0;
}

void ComLink::open()
{
    // The previous port and its bytes are gone even when the new entry fails or is 0.
    close();
    const int n = selection;
    if (n >= 1 && n <= 99) {
        const QString path = comPortPath(n);
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(path);
        // Exclusive: QSerialPort locks the device, so a port another program
        // holds does not open.
        if (port->open(QIODevice::ReadWrite)) {
            port->setBaudRate(230400);
            port->setDataBits(QSerialPort::Data8);
            port->setParity(QSerialPort::NoParity);
            port->setStopBits(QSerialPort::OneStop);
            port->setFlowControl(QSerialPort::NoFlowControl);
            // A size of 0 leaves QSerialPort's buffer unbounded, so bytes wait there until
            // takeArrived reads them.
            port->setReadBufferSize(0);
            // Pseudo-terminals have no modem lines; that is not an error here.
            port->setDataTerminalReady(false);
            port->setRequestToSend(false);
            port->clearError();
            connect(port.get(), &QSerialPort::readyRead, this, &ComLink::takeArrived);
            connect(port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
                // Only these errors drop the port; any other error leaves it open.
                if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError)
                    lose(m_port ? m_port->errorString() : QString());
            });
            m_port = std::move(port);
            // Success clears the entry's refusal; failure records why, for the list's tooltip and
            // the hints.
            PortRefused[n] = {};
        } else {
            PortRefused[n] = classifyOpenFailure(path, port->error(), port->errorString());
        }
    }
    // Slow time-outs apply only when a port opened and slowWanted is set and returns true.
    slowSet = m_port && slowWanted && slowWanted();
    emit portChanged(isOpen());
}

void ComLink::lose(const QString &reason)
{
    if (!m_port)
        return;
    // Called from inside the port's own signal: hand the object to the event
    // loop instead of deleting it under its feet.
    QSerialPort *dead = m_port.release();
    dead->disconnect(this);
    dead->close();
    dead->deleteLater();
    m_rx.clear();
    m_rxOffset = 0;
    m_queued = 0;
    emit portChanged(false);
    // portChanged comes first, so listeners already see the port closed when the reason arrives.
    emit portLost(reason);
}

bool ComLink::write(const char *data, std::size_t n)
{
    // A lost port is retried here, on the next write.
    if (!isOpen())
        open();
    if (!isOpen())
        return false;
    if (m_port->write(data, qint64(n)) != qint64(n)) {
        lose(m_port->errorString());
        return false;
    }
    // The write time-outs: 10 ms plus 10 ms a byte.
    const int ms = 10 + 10 * int(std::min<std::size_t>(n, 100000));
    // m_port is rechecked because an error during the wait can drop the port. A wait that times
    // out returns false but keeps the port.
    while (m_port && m_port->bytesToWrite() > 0)
        if (!m_port->waitForBytesWritten(ms))
            return false;
    if (!m_port)
        return false;
    bytesWritten += qint64(n);
    return true;
}

void ComLink::clearQueues(bool output, bool input)
{
    if (!isOpen())
        return;
    QSerialPort::Directions dirs;
    if (output)
        dirs |= QSerialPort::Output;
    if (input) {
        dirs |= QSerialPort::Input;
        // What the port holds is read and discarded, then the link's own queue is emptied, so no
        // stale byte reaches takeRaw.
        m_port->readAll();
        m_rx.clear();
        m_rxOffset = 0;
        m_queued = 0;
    }
    if (dirs)
        m_port->clear(dirs);
}

void ComLink::setEcho(EchoState s)
{
    echo = s;
    emit echoChanged(s);
}

// Leaves bytesWritten, bytesReceived, slowWanted and the clock untouched.
void ComLink::reset()
{
    close();
    selection = 0;
    ComReadOk = false;
    NoEchoCount = 0;
    std::fill(std::begin(PortPresent), std::end(PortPresent), false);
    std::fill(std::begin(PortRefused), std::end(PortRefused), PortRefusal{});
    echo = EchoState::Unknown;
    slowSet = false;
}

// ---- the port operations the windows call by name -----------------------------

bool ComHandle() { return link().isOpen(); }
void ComClose() { link().close(); }
void ComOpen() { link().open(); }
int byteWaitMs() { return link().byteWaitMs(); }

int ComRead(char *buffer, std::size_t capacity, std::size_t n)
{
    ComLink &l = link();
    if (!ComHandle() || !buffer)
        return 0;
    n = std::min(n, capacity);
    // At normal speed, n = 10 gives 340 ms in total and a first wait of min(340, 1000). Later
    // waits use the 70 ms gap, each cut to what is left of the total.
    const qint64 total = qint64(n) * l.perByteMs() + l.intervalWaitMs();
    const qint64 start = l.now();
    std::size_t got = 0;
    int wait = int(std::min<qint64>(total, kFirstBlockByteMaxMs));
    while (got < n) {
        const qint64 left = std::max<qint64>(0, total - (l.now() - start));
        // A wait that finds nothing, because the gap passed or the total ran out, ends the read
        // with what it has.
        if (!l.waitForBytes(int(std::min<qint64>(wait, left))))
            break;
        while (got < n && l.hasByte())
            buffer[got++] = l.takeRaw();
        wait = l.blockGapWaitMs();
    }
    return int(got);
}

std::uint8_t ComReadByte()
{
    ComLink &l = link();
    // Unlike ComRead, this tries to open the selected entry first.
    if (!ComHandle())
        ComOpen();
    if (l.waitForBytes(l.byteWaitMs())) {
        char c = l.takeRaw();
        if (c == ',')
            c = '.';
        l.countByte();
        return std::uint8_t(c);
    }
    l.countTimeout();
    // 0xFF can also be a real byte, so callers read ComReadOk to tell a time-out apart.
    return 0xFF;
}

namespace {

// Bytes until the first time-out, at most limit of them.
std::size_t readUntilTimeout(char *buffer, std::size_t limit)
{
    std::size_t i = 0;
    while (i < limit) {
        const std::uint8_t b = ComReadByte();
        // The stop test is ComReadOk, not the value, so a received 0xFF is kept.
        if (!link().ComReadOk)
            break;
        buffer[i++] = char(b);
    }
    return i;
}

} // namespace

int ComReadLine(char *buffer, std::size_t capacity)
{
    // A null buffer gives a limit of 0, so nothing is read.
    return int(readUntilTimeout(buffer, std::min<std::size_t>(kLineMax, buffer ? capacity : 0)));
}

std::size_t ComReadBlock(char *buffer, std::size_t capacity, unsigned n)
{
    // n = 20 stores up to 21 bytes; any n above 10000 stores at most 10001.
    const std::size_t want = std::size_t(std::min(n, kBlockMax)) + 1;
    return readUntilTimeout(buffer, std::min(want, buffer ? capacity : 0));
}

bool ComWrite(const char *buffer, std::size_t n) { return link().write(buffer, n); }

bool ComWriteByte(std::uint8_t b)
{
    const char c = char(b);
    return ComWrite(&c, 1);
}

bool ComWriteLine(const QByteArray &text)
{
    bool ok = true;
    for (char c : text) {
        // The text stops at its first NUL, but CR and LF are still sent.
        if (c == '\0')
            break;
        // The write is the left operand, so every byte is sent even after a failure.
        ok = ComWriteByte(std::uint8_t(c)) && ok;
    }
    ok = ComWriteByte(13) && ok;
    return ComWriteByte(10) && ok;
}

bool ComIdentify()
{
    // Unlike the byte read and write, this never opens a port.
    if (!ComHandle())
        return false;
    char reply[kLineMax] = {};
    ComWriteByte(0x02);
    // The reply goes through ComReadByte, so it also moves the echo counter and turns commas into
    // full stops.
    const int n = ComReadLine(reply, sizeof reply);
    return n >= 4 && QByteArray(reply, 4) == "RQ7K";
}

void ShowEcho() { link().setEcho(EchoState::Echo); }
void ShowNoEcho() { link().setEcho(EchoState::NoEcho); }

void ComPurge(int flags)
{
    // PurgeRxClear also empties the queue takeRaw reads from.
    link().clearQueues(flags & PurgeTxClear, flags & PurgeRxClear);
}

} // namespace rq7
