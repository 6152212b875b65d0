#include "link/comlink.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <algorithm>
#include <memory>

namespace rq7 {
namespace {

ComLinkState g_state;
std::unique_ptr<QSerialPort> g_port;

int intervalWaitMs() { return g_state.slowSet ? 340 : 40; }

bool waitForData(int ms)
{
    if (g_port->bytesAvailable() > 0)
        return true;
    if (ms <= 0)
        return false;
    return g_port->waitForReadyRead(ms) || g_port->bytesAvailable() > 0;
}

} // namespace

QString comPortPath(int n)
{
    if (n < 1 || n > 99)
        return {};
    const QByteArray env = qgetenv(("RQ7CFG_COM" + QByteArray::number(n)).constData());
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    if (n <= 32)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (n <= 64)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 33);
    if (n <= 96)
        return QStringLiteral("/dev/ttyACM%1").arg(n - 65);
    return QStringLiteral("/dev/rfcomm%1").arg(n - 97);
#endif
}

ComLinkState &link() { return g_state; }

bool ComHandle() { return g_port && g_port->isOpen(); }

void ComClose()
{
    if (g_port) {
        g_port->close();
        g_port.reset();
    }
}

void ComOpen()
{
    ComClose();
    const int n = g_state.selection;
    if (n >= 1 && n <= 99) {
        auto port = std::make_unique<QSerialPort>();
        port->setPortName(comPortPath(n));
        // Exclusive: QSerialPort locks the device, so a port another program
        // holds does not open.
        if (port->open(QIODevice::ReadWrite)) {
            port->setBaudRate(230400);
            port->setDataBits(QSerialPort::Data8);
            port->setParity(QSerialPort::NoParity);
            port->setStopBits(QSerialPort::OneStop);
            port->setFlowControl(QSerialPort::NoFlowControl);
            port->setReadBufferSize(0);
            // Pseudo-terminals have no modem lines; that is not an error here.
            port->setDataTerminalReady(false);
            port->setRequestToSend(false);
            port->clearError();
            g_port = std::move(port);
        }
    }
    g_state.slowSet = g_port && g_state.slowWanted && g_state.slowWanted();
    if (g_state.portChanged)
        g_state.portChanged(ComHandle());
}

int byteWaitMs() { return g_state.slowSet ? kSlowByteWaitMs : kNormalByteWaitMs; }

int ComRead(char *buffer, std::size_t capacity, std::size_t n)
{
    if (!ComHandle() || !buffer)
        return 0;
    n = std::min(n, capacity);
    std::size_t got = 0;
    // The first byte gets the same wait as a single byte read, so a silent
    // device never holds the program for long; then the read ends at the
    // first gap longer than the interval wait, or when the total runs out.
    const qint64 total = qint64(n) * (g_state.slowSet ? 330 : 30) + intervalWaitMs();
    QElapsedTimer clock;
    clock.start();
    int wait = byteWaitMs();
    while (got < n) {
        const int left = int(std::max<qint64>(0, total - clock.elapsed()));
        if (!waitForData(std::min(wait, left)))
            break;
        const qint64 r = g_port->read(buffer + got, qint64(n - got));
        if (r <= 0)
            break;
        got += std::size_t(r);
        wait = intervalWaitMs();
    }
    return int(got);
}

std::uint8_t ComReadByte()
{
    if (!ComHandle())
        ComOpen();
    char c = 0;
    bool got = false;
    if (ComHandle() && waitForData(byteWaitMs()))
        got = g_port->getChar(&c);
    if (got) {
        if (c == ',')
            c = '.';
        g_state.ComReadOk = true;
        if (g_state.NoEchoCount > 0)
            --g_state.NoEchoCount;
        if (g_state.NoEchoCount == 1)
            ShowEcho();
        return std::uint8_t(c);
    }
    g_state.ComReadOk = false;
    ++g_state.NoEchoCount;
    if (g_state.NoEchoCount == kNoEchoLimit)
        ShowNoEcho();
    if (g_state.NoEchoCount > kNoEchoLimit + 1)
        g_state.NoEchoCount = kNoEchoLimit + 1;
    return 0xFF;
}

namespace {

// Bytes until the first time-out, at most limit of them.
std::size_t readUntilTimeout(char *buffer, std::size_t limit)
{
    std::size_t i = 0;
    while (i < limit) {
        const std::uint8_t b = ComReadByte();
        if (!g_state.ComReadOk)
            break;
        buffer[i++] = char(b);
    }
    return i;
}

} // namespace

int ComReadLine(char *buffer, std::size_t capacity)
{
    return int(readUntilTimeout(buffer, std::min<std::size_t>(kLineMax, buffer ? capacity : 0)));
}

std::size_t ComReadBlock(char *buffer, std::size_t capacity, unsigned n)
{
    const std::size_t want = std::size_t(std::min(n, kBlockMax)) + 1;
    return readUntilTimeout(buffer, std::min(want, buffer ? capacity : 0));
}

bool ComWrite(const char *buffer, std::size_t n)
{
    if (!ComHandle())
        ComOpen();
    if (!ComHandle())
        return false;
    if (g_port->write(buffer, qint64(n)) != qint64(n))
        return false;
    // The write time-outs: 10 ms plus 10 ms a byte.
    const int ms = 10 + 10 * int(std::min<std::size_t>(n, 100000));
    while (g_port->bytesToWrite() > 0)
        if (!g_port->waitForBytesWritten(ms))
            return false;
    g_state.bytesWritten += qint64(n);
    return true;
}

bool ComWriteByte(std::uint8_t b)
{
    const char c = char(b);
    return ComWrite(&c, 1);
}

bool ComWriteLine(const QByteArray &text)
{
    for (char c : text) {
        if (c == '\0')
            break;
        ComWriteByte(std::uint8_t(c));
    }
    ComWriteByte(13);
    return ComWriteByte(10);
}

bool ComIdentify()
{
    if (!ComHandle())
        return false;
    char reply[kLineMax] = {};
    ComWriteByte(0x02);
    const int n = ComReadLine(reply, sizeof reply);
    return n >= 4 && QByteArray(reply, 4) == "RQ7K";
}

void ShowEcho()
{
    g_state.echo = EchoState::Echo;
    if (g_state.indicatorChanged)
        g_state.indicatorChanged(EchoState::Echo);
}

void ShowNoEcho()
{
    g_state.echo = EchoState::NoEcho;
    if (g_state.indicatorChanged)
        g_state.indicatorChanged(EchoState::NoEcho);
}

void ComPurge(int flags)
{
    if (!ComHandle())
        return;
    if (flags & (PurgeTxClear | PurgeRxClear)) {
        QSerialPort::Directions dirs;
        if (flags & PurgeTxClear)
            dirs |= QSerialPort::Output;
        if (flags & PurgeRxClear)
            dirs |= QSerialPort::Input;
        g_port->clear(dirs);
    }
}

} // namespace rq7
