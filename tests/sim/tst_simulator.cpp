// The device simulator, driven over its real pseudo-terminal the way the
// program drives the device: one byte per write, replies ended by silence.
// The checks read each reply with the program's own rules (marker positions,
// header words, byte 9, block header stripping) so a format that the program
// would misread fails here; where the program has a function for a rule,
// that function reads the reply.
#include "app/helpers.h"
#include "link/interfacemode.h"
#include "measure/measframe.h"
#include "sim/simulator.h"
#include "support/strictmessages.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <termios.h>
#include <unistd.h>

using namespace rq7sim;

namespace {

// The program's side of the line.
class Port {
public:
    explicit Port(const QString &path) { open(path); }
    ~Port() { close(); }
    bool open(const QString &path)
    {
        close();
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            return false;
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
        return true;
    }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool isOpen() const { return fd_ >= 0; }

    // One write per byte, as the link sends.
    void send(const QByteArray &bytes)
    {
        for (char c : bytes) {
            QCOMPARE_GE(int(::write(fd_, &c, 1)), 1);
            ++written_;
        }
    }

    // Waits until the device has taken in everything sent and finished its
    // replies, then reads exactly what it still owes this side: no quiet
    // spell decides that nothing more comes.
    QByteArray settle(const Simulator &sim)
    {
        QByteArray out;
        if (!sim.waitIdle(written_)) {
            QTest::qFail("the device did not settle", __FILE__, __LINE__);
            return out;
        }
        const qint64 owed = sim.sentTotal() - read_;
        while (out.size() < owed) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                break;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, size_t(std::min<qint64>(qint64(sizeof buf), owed - out.size())));
            if (n <= 0)
                break;
            out.append(buf, int(n));
            read_ += n;
        }
        return out;
    }
    qint64 written() const { return written_; }

    // Everything until `idleMs` of silence after the first byte; empty when
    // nothing comes within `firstMs`.
    QByteArray reply(int firstMs = 2000, int idleMs = 70)
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        qint64 deadline = firstMs;
        for (;;) {
            const qint64 left = deadline - t.elapsed();
            if (left <= 0)
                return out;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left)) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                return out;
            out.append(buf, int(n));
            read_ += n;
            deadline = t.elapsed() + idleMs;
        }
    }

    QByteArray exchange(const QByteArray &request, int firstMs = 2000)
    {
        send(request);
        return reply(firstMs);
    }

    // A request that gets no reply: empty when the device sent nothing.
    QByteArray unanswered(const QByteArray &request, const Simulator &sim)
    {
        send(request);
        return settle(sim);
    }

    // What a read returns now that the far side may have gone: -1 with
    // errno, 0, or the number of bytes.
    ssize_t readOnce(int waitMs) const
    {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, waitMs);
        char c;
        return ::read(fd_, &c, 1);
    }

private:
    int fd_ = -1;
    qint64 written_ = 0; // bytes sent and read over this port's life
    qint64 read_ = 0;
};

// The program's marker search (on a copy: it blanks what it passes over),
// here also held to the positions 0..maxPos.
int markerAt(QByteArray reply, const QByteArray &marker, int maxPos)
{
    const int p = rq7::markerSearch(reply.data(), std::size_t(reply.size()), marker.constData());
    return p <= maxPos ? p : -1;
}

// Header words of the first 49 characters, read by the program: the type
// code and the table length. False when the marker or a word is missing.
bool headerWords(const QByteArray &reply, int *type, int *length)
{
    QByteArray r = reply.left(49);
    const int u = rq7::markerSearch(r.data(), std::size_t(r.size()), "UPLD");
    if (u < 0)
        return false;
    constexpr int kUnread = std::numeric_limits<int>::min();
    *type = *length = kUnread;
    rq7::parseUploadHeader(r.constData(), std::size_t(r.size()), u, type, length);
    return *type != kUnread && *length != kUnread;
}

// Blank-separated numbers from byte 9; a number counts only when a blank
// follows it inside the text.
QList<QByteArray> numbersFrom9(const QByteArray &text)
{
    QList<QByteArray> out;
    int i = 9;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const int s = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i < text.size() && i > s)
            out << text.mid(s, i - s);
    }
    return out;
}

// The upload's clean-up of later block headers and line ends, from byte 6.
// `resume` is where scanning goes on after the 7 blanked bytes (the text
// allows reading "go on one byte" from the marker or from the blanks).
QByteArray stripBlocks(QByteArray b, int resume)
{
    const int n = int(b.size());
    int i = 6;
    while (i < n) {
        if (b.mid(i, 4) == "UPLD") {
            for (int k = 0; k < 7 && i + k < n; ++k)
                b[i + k] = ' ';
            i += resume;
            for (int w = 0; w < 2; ++w) {
                while (i < n && b[i] == ' ')
                    ++i;
                while (i < n && b[i] != ' ')
                    b[i++] = ' ';
            }
        }
        if (i < n && (b[i] == '\r' || b[i] == '\n'))
            b[i] = ' ';
        ++i;
    }
    return b;
}

// The data texts' reading: numbers from byte 9, the first two skipped; a
// number that ends at the very end of the text is dropped.
QList<QByteArray> uploadedNumbers(const QByteArray &text)
{
    QList<QByteArray> out;
    int i = 9;
    const int n = int(text.size());
    for (;;) {
        while (i < n && text[i] == ' ')
            ++i;
        if (i >= n)
            break;
        const int s = i;
        while (i < n && text[i] != ' ')
            ++i;
        if (i >= n)
            break;
        out << text.mid(s, i - s);
    }
    return out.mid(2);
}

QList<QByteArray> bodyOf(const DeviceModel &m, int table)
{
    if (table == 1 || table == 2)
        return m.transients[table - 1].entries;
    if (table == 250)
        return m.menu;
    return m.records[table - 21].entries;
}

int typeOf(const DeviceModel &m, int table)
{
    if (table == 1 || table == 2)
        return m.transients[table - 1].typeCode;
    if (table == 250)
        return 250;
    if (table >= 21 && table <= 244)
        return m.records[table - 21].typeCode;
    return 0;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

} // namespace

class TstSimulator : public QObject {
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void measurementFrame_data();
    void measurementFrame();
    void menuRead();
    void directoryHeader_data();
    void directoryHeader();
    void upload_data();
    void upload();
    void menuWrite_data();
    void menuWrite();
    void clockAndLanguageTable();
    void silentAndOverride();
    void cut_data();
    void cut();
    void defaultsAreDeterministicAndPlausible();
    void iniLoader_data();
    void iniLoader();
    void slaveReopenedAfterClose();
    void wireRatePacesReplies();
    void burstDelivery_data();
    void burstDelivery();
    void rawBytesAndStop();
    void idleMeansRepliesWritten_data();
    void idleMeansRepliesWritten();
    void idleCountsAndLimits();
    void standaloneProgram();
    void standaloneBurstOptions();
    void standaloneCutOptions();
};

// ------------------------------------------------------------------ replies

void TstSimulator::replies_data()
{
    QTest::addColumn<QByteArrayList>("before");   // requests sent first, replies drained
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("marker");      // empty: no reply at all
    QTest::addColumn<int>("maxPos");             // marker must start at 0..maxPos
    QTest::addColumn<int>("maxLen");
    QTest::addColumn<bool>("interfaceAfter");

    const QByteArrayList none;
    const QByteArrayList iface{"P"};
    QTest::newRow("identification") << none << QByteArray("\x02") << QByteArray("RQ7K") << 0 << 101 << false;
    QTest::newRow("handshake") << none << QByteArray("P") << QByteArray("IFACE#12") << 0 << 101 << true;
    QTest::newRow("handshake again") << iface << QByteArray("P") << QByteArray("IFACE#12") << 0 << 14 << true;
    QTest::newRow("menu table select") << iface << QByteArray("T250\r\n\r\n") << QByteArray("TBLB") << 0 << 11 << true;
    QTest::newRow("record select") << iface << QByteArray("T25\r\n\r\n") << QByteArray("TBLB") << 0 << 10 << true;
    QTest::newRow("clock") << iface << QByteArray("G09:05:07**  24.05.13\r\n\r\n") << QByteArray("TIMRD") << 0 << 30 << true;
    QTest::newRow("bad clock") << iface << QByteArray("G29:05:07**  24.05.13\r\n\r\n") << QByteArray("TIMBAD") << 0 << 30 << true;
    QTest::newRow("text line") << iface << QByteArray("A\r\n\r\n") << QByteArray("ASCI") << 0 << 14 << true;
    // Written over the start of the receive buffer, whose byte 9 is read next.
    QTest::newRow("end") << iface << QByteArray("E") << QByteArray("MEAS\r\n") << 0 << 9 << false;
    QTest::newRow("end in measurement mode") << none << QByteArray("E") << QByteArray("MEAS\r\n") << 0 << 9 << false;
    QTest::newRow("poll ignored in interface mode") << iface << QByteArray("D") << QByteArray() << 0 << 0 << true;
    QTest::newRow("table select ignored in measurement mode") << none << QByteArray("T250\r\n\r\n") << QByteArray() << 0 << 0 << false;
    QTest::newRow("noise ignored") << none << QByteArray("xyz\x7f\xff\r\n") << QByteArray() << 0 << 0 << false;
    QTest::newRow("noise then identification") << QByteArrayList{"\xff\x01zz"} << QByteArray("\x02") << QByteArray("RQ7K") << 0 << 101 << false;
    QTest::newRow("line cut by end") << QByteArrayList{"P", "U0 1"} << QByteArray("E") << QByteArray("MEAS\r\n") << 0 << 9 << false;
    QTest::newRow("write cut by handshake") << QByteArrayList{"P", "W0 1.0000  2"} << QByteArray("P") << QByteArray("IFACE#12") << 0 << 14 << true;
}

void TstSimulator::replies()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, marker);
    QFETCH(int, maxPos);
    QFETCH(int, maxLen);
    QFETCH(bool, interfaceAfter);

    Simulator sim;
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    Port port(sim.slavePath());
    QVERIFY(port.isOpen());
    for (const QByteArray &b : before) {
        port.send(b);
        port.settle(sim);
    }
    const QByteArray r = marker.isEmpty() ? port.unanswered(request, sim) : port.exchange(request);
    if (marker.isEmpty()) {
        QCOMPARE(r, QByteArray());
    } else {
        QVERIFY2(markerAt(r, marker, maxPos) >= 0, r.constData());
        QVERIFY2(r.size() <= maxLen, r.constData());
        QVERIFY(r.endsWith("\r\n"));
    }
    QCOMPARE(sim.interfaceMode(), interfaceAfter);
    QByteArray seen;
    for (const Received &rc : sim.transcript())
        seen += rc.bytes;
    QVERIFY(seen.endsWith(request));
}

// ------------------------------------------------------------------ 'D'

void TstSimulator::measurementFrame_data()
{
    QTest::addColumn<char>("unit");
    QTest::addColumn<char>("layout");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QByteArrayList>("channels");
    QTest::addColumn<int>("expectChannels");

    const QByteArrayList four{"YNO", "YNP", "YNT", "YNQ"};
    QTest::newRow("metric, four panels") << 'U' << 'E' << false << four << 4;
    QTest::newRow("US, four panels, commas") << 'V' << 'F' << true << four << 4;
    QTest::newRow("one panel") << 'W' << 'A' << false << four << 1;
    QTest::newRow("max, min, absent sensor") << 'U' << 'G' << true << QByteArrayList{"YAO", "YIP", "NNT"} << 3;
}

void TstSimulator::measurementFrame()
{
    QFETCH(char, unit);
    QFETCH(char, layout);
    QFETCH(bool, comma);
    QFETCH(QByteArrayList, channels);
    QFETCH(int, expectChannels);

    DeviceModel m = DeviceModel::defaults(4);
    m.unitLetter = unit;
    m.layoutLetter = layout;
    m.decimalComma = comma;
    m.frameChannels = channels;
    Simulator sim(m);
    QVERIFY(sim.start());
    Port port(sim.slavePath());

    QList<double> firstValues;
    bool changed = false;
    for (int poll = 0; poll < 4; ++poll) {
        const QByteArray f = port.exchange("D");
        // The poll reads one byte and then one line of at most 101 bytes.
        QVERIFY2(f.size() >= 8 && f.size() <= 102, f.constData());
        QVERIFY(f.endsWith("\r\n"));
        const rq7::MeasFrame decoded = rq7::decodeMeasFrame(f);
        QCOMPARE(decoded.unit, unit);
        QCOMPARE(decoded.layout, layout);
        // The channels the program found, and where their text ends.
        int pos = 2;
        int separators = 0;
        QList<double> values;
        for (int ch = 0; ch < 4 && decoded.channel[ch].quantity != 0; ++ch) {
            const rq7::MeasChannel &c = decoded.channel[ch];
            QCOMPARE(QByteArray(1, c.present) + c.mode + c.quantity, channels[ch]);
            QByteArray value = c.value;
            pos += 4 + int(value.size());
            QVERIFY2(!value.isEmpty(), f.constData());
            // The decimal separator is the model's; whole numbers have none.
            QVERIFY(!value.contains(comma ? '.' : ','));
            separators += value.count(',') + value.count('.');
            bool ok = false;
            values << value.replace(',', '.').toDouble(&ok);
            QVERIFY2(ok, value.constData());
        }
        QCOMPARE(values.size(), expectChannels);
        if (comma)
            QVERIFY(separators > 0);
        QCOMPARE(f.mid(pos), QByteArray("\r\n"));
        const double pMax = unit == 'U' ? 400 : 5802;
        if (channels[0] == "YNO" || channels[0] == "YAO")
            QVERIFY(values[0] >= 0 && values[0] <= pMax);
        if (poll == 0)
            firstValues = values;
        else if (values != firstValues)
            changed = true;
        if (channels.size() >= 3 && channels[2] == "NNT")
            QCOMPARE(values[2], 0.0); // no sensor: no reading
        if (channels[0] == "YAO" && channels[1] == "YIP")
            QVERIFY(values[0] >= values[1]); // a maximum of P1 above a minimum of P2
    }
    QVERIFY(changed); // live readings move
}

// ------------------------------------------------------------------ menu read

void TstSimulator::menuRead()
{
    Simulator sim(DeviceModel::defaults(9));
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    QVERIFY(markerAt(port.exchange("P"), "IFACE#12", 19) >= 0);
    QVERIFY(markerAt(port.exchange("T250\r\n\r\n").left(11), "TBLB", 7) >= 0);

    const QByteArray header = port.exchange("U0  2\r\n");
    QVERIFY(header.size() <= 101);
    int type = 0, length = 0;
    QVERIFY2(headerWords(header, &type, &length), header.constData());
    QCOMPARE(type, 250);
    QCOMPARE(length, 30);

    // One block of 28 entries, read as up to 20 bytes an entry.
    const QByteArray block = port.exchange("U2 28\r\n\r\n");
    QVERIFY(block.size() <= 20 * 28);
    QCOMPARE(markerAt(block, "UPLD", 19), 0);
    QByteArray rx = block;
    rx.replace(',', '.');

    const QByteArray end = port.exchange("E");
    QVERIFY(end.startsWith("MEAS"));
    rx.replace(0, end.size(), end);

    // Values from byte 9, blank-separated, the first two dropped.
    QList<double> numbers;
    int i = rx[0] != ' ' ? 9 : 0;
    while (i < rx.size() && numbers.size() < 30) {
        while (i < rx.size() && rx[i] == ' ')
            ++i;
        bool ok = false;
        const double v = rq7::scanFloat(rx.mid(i), &ok);
        if (!ok)
            break;
        numbers << v;
        while (i < rx.size() && rx[i] != ' ')
            ++i;
    }
    QCOMPARE(numbers.size(), 30);
    const QList<QByteArray> menu = sim.menuValues();
    QCOMPARE(menu.size(), 28);
    for (int k = 0; k < 28; ++k)
        QCOMPARE(numbers[k + 2], menu[k].toDouble());
    QCOMPARE(numbers[2], 400.0); // SCALE P1 of the default device
}

// ------------------------------------------------------------------ directory

void TstSimulator::directoryHeader_data()
{
    QTest::addColumn<int>("table");
    QTest::newRow("transient with data") << 1;
    QTest::newRow("empty transient") << 2;
    QTest::newRow("record 1") << 21;
    QTest::newRow("record 3, US units") << 23;
    QTest::newRow("record 4, third unit set") << 24;
    QTest::newRow("empty record") << 40;
    QTest::newRow("no such table") << 0;
}

void TstSimulator::directoryHeader()
{
    QFETCH(int, table);
    const DeviceModel m = DeviceModel::defaults(5);
    Simulator sim(m);
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    QVERIFY(markerAt(port.exchange("P"), "IFACE#12", 19) >= 0);
    QVERIFY(markerAt(port.exchange("T" + QByteArray::number(table) + "\r\n\r\n").left(10), "TBLB", 6) >= 0);

    const int expectType = typeOf(m, table);
    const QList<QByteArray> body = expectType == 0 ? QList<QByteArray>{} : bodyOf(m, table);
    const int expectLength = expectType == 0 ? 0 : int(body.size()) + 2;
    for (const QByteArray &req : {QByteArray("U0 12\r\n"), QByteArray("U0  2\r\n")}) {
        const QByteArray r = port.exchange(req);
        QVERIFY2(r.size() <= 101, r.constData()); // one line read
        QCOMPARE(markerAt(r, "UPLD", 19), 0);
        int type = -1, length = -1;
        QVERIFY2(headerWords(r, &type, &length), r.constData());
        QCOMPARE(type, expectType);
        QCOMPARE(length, expectLength);
    }

    // The directory row reads the same header again from byte 9 of its
    // first 49 characters: 0, 12, type, length, [mask], day, seconds.
    // (The length is only needed there for tables with data.)
    const QByteArray r = port.exchange("U0 12\r\n");
    const QList<QByteArray> n = numbersFrom9(r.left(49));
    QVERIFY2(n.size() >= 3, r.constData());
    QCOMPARE(n[0].toInt(), 0);
    QCOMPARE(n[1].toInt(), 12);
    QCOMPARE(n[2].toInt(), expectType);
    const bool hasData = (expectType >= 20 && expectType <= 22) || (expectType >= 30 && expectType <= 32);
    if (hasData) {
        QCOMPARE(n[3].toInt(), expectLength);
        const bool record = expectType < 30;
        const int dayAt = record ? 5 : 4;
        QVERIFY2(n.size() > dayAt + 1, r.constData());
        QCOMPARE(n[dayAt], body[dayAt - 4]);
        QCOMPARE(n[dayAt + 1], body[dayAt - 3]);
        QVERIFY(n[dayAt].toInt() > 0);
        QVERIFY(n[dayAt + 1].toInt() >= 0 && n[dayAt + 1].toInt() < 86400);
    }
}

// ------------------------------------------------------------------ upload

void TstSimulator::upload_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<bool>("comma");
    QTest::newRow("record 1, several blocks") << 21 << false;
    QTest::newRow("record 5, nine blocks") << 25 << false;
    QTest::newRow("transient 1, commas on") << 1 << true;
    QTest::newRow("record 2, one short block") << 22 << false;
}

void TstSimulator::upload()
{
    QFETCH(int, table);
    QFETCH(bool, comma);
    DeviceModel m = DeviceModel::defaults(11);
    m.decimalComma = comma; // frames only; the tables never carry commas
    Simulator sim(m);
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    QVERIFY(markerAt(port.exchange("P"), "IFACE#12", 19) >= 0);
    QVERIFY(markerAt(port.exchange("T" + QByteArray::number(table) + "\r\n\r\n").left(10), "TBLB", 6) >= 0);
    int type = 0, length = 0;
    QVERIFY(headerWords(port.exchange("U0  2\r\n"), &type, &length));
    QCOMPARE(type, typeOf(m, table));
    const QList<QByteArray> body = bodyOf(m, table);
    QCOMPARE(length, int(body.size()) + 2);
    if (table == 21 || table == 25)
        QVERIFY(length > 2002); // at least three blocks

    QByteArray rx;
    int blocks = 0;
    for (int next = 2; next < length;) {
        const int count = std::min(1000, length - next);
        const QByteArray req = "U" + QByteArray::number(next) + " " + QByteArray::number(count) + "\r\n";
        const QByteArray r = port.exchange(req);
        next += count;
        ++blocks;
        QCOMPARE(markerAt(r, "UPLD", 19), 0); // the first block's must stay out of the clean-up from byte 6
        QVERIFY(r.endsWith('\n'));
        QCOMPARE(r.indexOf('\n'), r.size() - 1); // a block read stops at a chunk ending in LF
        rx += r;
    }
    QCOMPARE(blocks, (length - 2 + 999) / 1000);
    const QByteArray end = port.exchange("E");
    QVERIFY(end.size() <= 9);

    // Every request seen whole and in order.
    const QList<QByteArray> reqs = sim.requests();
    QCOMPARE(reqs.size(), 3 + blocks + 1);
    QCOMPARE(reqs[1], "T" + QByteArray::number(table) + "\r\n\r\n");
    QCOMPARE(reqs[2], QByteArray("U0  2\r\n"));
    QCOMPARE(reqs.last(), QByteArray("E"));

    rx.replace(0, end.size(), end);
    for (int resume : {1, 7}) {
        const QList<QByteArray> numbers = uploadedNumbers(stripBlocks(rx, resume));
        QCOMPARE(numbers.size(), body.size());
        QCOMPARE(numbers, body);
    }
}

// ------------------------------------------------------------------ 'W'

void TstSimulator::menuWrite_data()
{
    QTest::addColumn<int>("values");
    QTest::addColumn<QByteArray>("end");    // bytes after the values
    QTest::addColumn<QByteArray>("reply");  // expected start of the reply
    QTest::addColumn<bool>("kept");
    QTest::newRow("22 values") << 22 << QByteArray("\r\n") << QByteArray("WACK") << true;
    QTest::newRow("one value short") << 21 << QByteArray("\r\n") << QByteArray("WERR") << false;
    QTest::newRow("cut off by the end") << 10 << QByteArray("E") << QByteArray("MEAS") << false;
}

void TstSimulator::menuWrite()
{
    QFETCH(int, values);
    QFETCH(QByteArray, end);
    QFETCH(QByteArray, reply);
    QFETCH(bool, kept);
    Simulator sim(DeviceModel::defaults(2));
    QVERIFY(sim.start());
    const QList<QByteArray> before = sim.menuValues();
    Port port(sim.slavePath());
    QVERIFY(markerAt(port.exchange("P"), "IFACE#12", 19) >= 0);
    QVERIFY(markerAt(port.exchange("T250\r\n\r\n"), "TBLB", 7) >= 0);

    // 'W', idle ticks, "0 ", idle ticks, one value per tick: each piece is
    // taken in by the device before the next leaves, as between ticks.
    QByteArray sent = "W0 ";
    port.send("W");
    QVERIFY(sim.waitIdle(port.written()));
    port.send("0 ");
    QVERIFY(sim.waitIdle(port.written()));
    QList<QByteArray> written;
    for (int i = 0; i < values; ++i) {
        const QByteArray v = QByteArray::number(i * 1.25 + 0.5, 'f', 4);
        written << v;
        const QByteArray piece = i + 1 < values ? v + "  " : v;
        port.send(piece);
        sent += piece;
        QVERIFY(sim.waitIdle(port.written()));
    }
    port.send(end);
    const QByteArray r = port.reply();
    QVERIFY2(r.startsWith(reply), r.constData());

    const QList<QByteArray> after = sim.menuValues();
    QCOMPARE(after.size(), 28);
    if (kept) {
        QCOMPARE(after.mid(0, 22), written);
        QCOMPARE(after.mid(22), before.mid(22)); // device values stay
        QVERIFY(sim.requests().contains(sent + end));
    } else {
        QCOMPARE(after, before);
    }
}

// ------------------------------------------------------------------ 'G', 'A', 'C'

void TstSimulator::clockAndLanguageTable()
{
    Simulator sim;
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    QVERIFY(markerAt(port.exchange("P"), "IFACE#12", 19) >= 0);
    QVERIFY(port.exchange("G23:59:59**  31.12.99\r\n\r\n").startsWith("TIMRD"));
    QCOMPARE(sim.clockLine(), QByteArray("G23:59:59**  31.12.99"));
    QVERIFY(port.exchange("G23:59:59**  31.13.99\r\n\r\n").startsWith("TIMBAD"));
    QCOMPARE(sim.clockLine(), QByteArray("G23:59:59**  31.12.99")); // a bad clock is not taken

    const QByteArrayList rows{"Hallo", "DRUCK P1", QByteArray("Temp. \xb0" "C")};
    QVERIFY(markerAt(port.exchange("A\r\n\r\n"), "ASCI", 9) >= 0);
    int total = 0;
    for (const QByteArray &row : rows) {
        total += row.size() + 3;
        const QByteArray r = port.exchange("A" + row + "\r\n\r\n");
        QVERIFY(markerAt(r.left(row.size() + 11), "ASCI", 19) >= 0);
    }
    QCOMPARE(sim.languageTable(), rows);
    const QByteArray back = port.exchange("C", 3000);
    QVERIFY(back.size() <= total + 11); // the read-back buffer's limit
    QCOMPARE(back, rows.join("\r\n") + "\r\n");
    QVERIFY(port.exchange("E").startsWith("MEAS"));

    // The lines are logged whole, with both line ends.
    const QList<QByteArray> reqs = sim.requests();
    QVERIFY(reqs.contains("G23:59:59**  31.12.99\r\n\r\n"));
    QVERIFY(reqs.contains("ADRUCK P1\r\n\r\n"));
    QCOMPARE(reqs.last(), QByteArray("E"));

    // A new "A" alone starts a new table.
    port.exchange("P");
    port.exchange("A\r\n\r\n");
    QVERIFY(sim.languageTable().isEmpty());
}

// ------------------------------------------------------------------ faults

void TstSimulator::silentAndOverride()
{
    Simulator sim;
    QVERIFY(sim.start());
    Port port(sim.slavePath());

    sim.setSilent(true);
    QCOMPARE(port.unanswered("P", sim), QByteArray());
    QVERIFY(!sim.interfaceMode()); // a dead device does not change its mode
    QCOMPARE(sim.requests(), QList<QByteArray>{"P"});
    sim.setSilent(false);
    QVERIFY(port.exchange("P").startsWith("IFACE#12"));

    QList<QByteArray> seen;
    QMutex seenMutex;
    sim.setReplyOverride([&](const QByteArray &req) -> std::optional<QByteArray> {
        QMutexLocker lock(&seenMutex);
        seen << req;
        if (req.startsWith("T"))
            return QByteArray("xxTBLB\r\n"); // stray bytes before the marker
        if (req == "P")
            return QByteArray("HELLO\r\n"); // no "IFACE#12"
        if (req == "E")
            return QByteArray(); // no reply at all
        return std::nullopt;
    });
    QCOMPARE(port.exchange("T250\r\n\r\n"), QByteArray("xxTBLB\r\n"));
    QCOMPARE(port.exchange("P"), QByteArray("HELLO\r\n"));
    QVERIFY(sim.interfaceMode()); // the device still acted on it
    QVERIFY(port.exchange("U0  2\r\n").startsWith("UPLD")); // not overridden
    QCOMPARE(port.unanswered("E", sim), QByteArray());
    {
        QMutexLocker lock(&seenMutex);
        QCOMPARE(seen, (QList<QByteArray>{"T250\r\n\r\n", "P", "U0  2\r\n", "E"}));
    }
    sim.setReplyOverride(nullptr);
    QVERIFY(port.exchange("\x02").startsWith("RQ7K"));

    // The transcript holds every byte in arrival order with rising times.
    const QList<Received> t = sim.transcript();
    QByteArray all;
    qint64 last = -1;
    for (const Received &r : t) {
        QVERIFY(r.us >= last);
        last = r.us;
        all += r.bytes;
    }
    QCOMPARE(all, QByteArray("PPT250\r\n\r\nPU0  2\r\nE\x02"));
    QVERIFY(!sim.sent().isEmpty());
    sim.clearTranscript();
    QVERIFY(sim.transcript().isEmpty() && sim.requests().isEmpty() && sim.sent().isEmpty());
}

// The exchange the cut falls into: its requests, each answered whole by a
// device without a cut.
static const QList<QByteArray> kCutRequests = {"P", "T21\r\n\r\n", "U2 1000\r\n", "E"};

void TstSimulator::cut_data()
{
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<bool>("resume");
    QTest::addColumn<int>("backMs");  // -1: brought back by endCut()
    QTest::addColumn<int>("reply");   // the reply the cut falls into
    QTest::addColumn<int>("offset");  // bytes of it that go; negative: from its end

    QTest::newRow("silent before the first byte") << false << false << -1 << 0 << 0;
    QTest::newRow("silent inside the first reply") << false << false << 300 << 0 << 4;
    QTest::newRow("silent between replies") << false << false << -1 << 2 << 0;
    QTest::newRow("silent inside a block, resumed") << false << true << -1 << 2 << 1500;
    QTest::newRow("silent at a block's last byte, resumed") << false << true << 300 << 2 << -1;
    QTest::newRow("unplugged before the first byte") << true << false << 300 << 0 << 0;
    QTest::newRow("unplugged inside a block") << true << false << -1 << 2 << 1500;
    QTest::newRow("unplugged at a block's last byte") << true << false << 300 << 2 << -1;
    QTest::newRow("unplugged inside the end") << true << false << -1 << 3 << 2;
}

void TstSimulator::cut()
{
    QFETCH(bool, unplug);
    QFETCH(bool, resume);
    QFETCH(int, backMs);
    QFETCH(int, reply);
    QFETCH(int, offset);

    // The replies of a device without a cut, and where this cut falls.
    QList<QByteArray> whole;
    {
        Simulator clean;
        QVERIFY(clean.start());
        Port port(clean.slavePath());
        for (const QByteArray &r : kCutRequests)
            whole << port.exchange(r);
    }
    qint64 after = 0;
    for (int i = 0; i < reply; ++i)
        after += whole[i].size();
    after += offset >= 0 ? offset : whole[reply].size() + offset;
    const QByteArray all = whole.join();
    const QByteArray lostRest = all.mid(int(after), int(whole.mid(0, reply + 1).join().size() - after));

    QTemporaryDir dir;
    const QString link = dir.filePath("com7");
    Simulator sim;
    QVERIFY(sim.start());
    QVERIFY(sim.placeSymlink(link));
    Port port(link);
    QCOMPARE(sim.cutState(), CutState::None);
    Cut c;
    c.mode = unplug ? Cut::Mode::Unplug : Cut::Mode::Silent;
    c.afterBytes = after;
    c.from = "P";
    c.backAfterMs = backMs;
    c.resume = resume;
    sim.armCut(c);
    QCOMPARE(sim.cutState(), CutState::Armed);
    // Counting starts at the exchange's first request, not before.
    QVERIFY(port.exchange("D").endsWith("\r\n"));
    QCOMPARE(sim.cutBytesSent(), qint64(0));

    QByteArray got;
    for (const QByteArray &r : kCutRequests) {
        if (sim.cutState() == CutState::Cut)
            break;
        port.send(r);
        // An unplug waits for this side to read what came before the cut,
        // so read as it comes; a silent device is read to what it owes.
        got += unplug ? port.reply(5000) : port.settle(sim);
    }
    if (unplug)
        got += port.reply(200);
    QCOMPARE(got, all.left(int(after)));
    QCOMPARE(sim.cutState(), CutState::Cut);
    QCOMPARE(sim.cutBytesSent(), after);
    // The device acted on the request it was cut in ('E' the last).
    const bool measuring = reply == kCutRequests.size() - 1;
    QCOMPARE(sim.interfaceMode(), !measuring);
    if (unplug) {
        QVERIFY(!QFileInfo::exists(link)); // the device went with its link
        QVERIFY(port.readOnce(50) <= 0);
    } else {
        // Silent: requests are read, not answered nor acted on.
        QCOMPARE(port.unanswered(measuring ? "P" : "E", sim), QByteArray());
        QCOMPARE(sim.interfaceMode(), !measuring);
        QCOMPARE(sim.requests().last(), QByteArray(measuring ? "P" : "E"));
    }

    if (backMs < 0)
        sim.endCut();
    QTRY_COMPARE_WITH_TIMEOUT(sim.cutState(), CutState::Back, 5000);
    if (unplug) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 5000);
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.slavePath());
        QVERIFY(port.open(link));
    } else {
        // A resumed device first sends what it still owed.
        QCOMPARE(port.settle(sim), resume ? lostRest : QByteArray());
    }
    // Back in the mode it was cut in, and answering.
    QCOMPARE(sim.interfaceMode(), !measuring);
    QCOMPARE(port.exchange("E"), QByteArray("MEAS\r\n"));
    QVERIFY(!sim.interfaceMode());
    QVERIFY(port.exchange("D").endsWith("\r\n"));
}

// ------------------------------------------------------------------ model

void TstSimulator::defaultsAreDeterministicAndPlausible()
{
    const DeviceModel a = DeviceModel::defaults(21), b = DeviceModel::defaults(21), c = DeviceModel::defaults(22);
    QCOMPARE(a.menu, b.menu);
    bool differs = a.menu != c.menu;
    for (int i = 0; i < 224; ++i) {
        QCOMPARE(a.records[i].typeCode, b.records[i].typeCode);
        QCOMPARE(a.records[i].entries, b.records[i].entries);
        differs = differs || a.records[i].entries != c.records[i].entries;
    }
    for (int i = 0; i < 2; ++i)
        QCOMPARE(a.transients[i].entries, b.transients[i].entries);
    QVERIFY(differs);

    QCOMPARE(a.menu.size(), 28);
    QVERIFY(a.identification.startsWith("RQ7K"));
    QCOMPARE(a.transients[0].typeCode, 30);
    QCOMPARE(a.transients[1].typeCode, 39);
    QSet<int> types;
    bool big = false;
    for (const Recording &r : a.records) {
        types << r.typeCode;
        big = big || r.entries.size() > 1000;
        if (r.typeCode == 29) {
            QVERIFY(r.entries.isEmpty());
            continue;
        }
        // mask, day, seconds, then one value per mask bit.
        for (int i = 0; i < r.entries.size();) {
            const int mask = r.entries[i].toInt();
            QVERIFY(i + 3 <= r.entries.size());
            QVERIFY(r.entries[i + 2].toInt() < 86400);
            i += 3;
            for (int bit = 0; bit < 5; ++bit) {
                if (!(mask & (1 << bit)))
                    continue;
                QVERIFY(i < r.entries.size());
                const double v = r.entries[i++].toDouble();
                if (r.typeCode != 20)
                    continue;
                const double hi[5] = {400, 400, 80, 150, 100};
                const double lo[5] = {0, 0, 20, 0, 0};
                QVERIFY2(v >= lo[bit] && v <= hi[bit], qPrintable(QString::number(v)));
            }
        }
    }
    QVERIFY(types.contains(20) && types.contains(21) && types.contains(22) && types.contains(29));
    QVERIFY(big);

    // The transient: header numbers, then raw samples with a spike.
    const QList<QByteArray> &t = a.transients[0].entries;
    const double f1 = t[2].toDouble(), f2 = t[3].toDouble(), f3 = t[4].toDouble(), f4 = t[5].toDouble(),
                 f5 = t[6].toDouble();
    double first = -1, peak = 0, lowest = 1e9;
    int samples = 0;
    for (int i = 10; i < t.size(); ++i) {
        const int raw = t[i].toInt();
        if (raw >= 65280) {
            samples += raw - 65280;
            continue;
        }
        const double p = (raw / f1 - f2) * f5 / (f3 - f2) - f4;
        if (first < 0)
            first = p;
        peak = std::max(peak, p);
        lowest = std::min(lowest, p);
        ++samples;
    }
    QCOMPARE(samples, t[9].toInt());
    QVERIFY(peak <= 400 && lowest >= 0);
    QVERIFY2(peak > first * 2, qPrintable(QStringLiteral("%1 %2").arg(peak).arg(first)));
}

void TstSimulator::iniLoader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // empty: loads

    QTest::newRow("good") << QByteArray(
        "; a test device\n"
        "[device]\nseed = 3\nidentification = RQ7K100 V9.99\nunit = V\nlayout = A\ncomma = true\n"
        "channels = YNT YNO\n"
        "[menu]\nvalues = 250 300 1.5\n5 = 0.25\n"
        "[transient2]\ntype = 31\nsamples = 500\npeak = 300\nseed = 4\n"
        "[record1]\ntype = 21\nentries = 3 8000 100 12.5\nentries = 30.25\n"
        "[record2]\ntype = 22\nsamples = 200\nmask = 5\ninterval = 2\n"
        "[record3]\ntype = 29\n"
        "[language]\nline = EINS\nline = ZWEI\n") << QString();
    QTest::newRow("unknown section") << QByteArray("[devices]\nunit = U\n") << QString("unknown section");
    QTest::newRow("record type for a transient") << QByteArray("[transient1]\ntype = 20\nsamples = 5\n") << QString("does not fit");
    QTest::newRow("word among entries") << QByteArray("[record1]\ntype = 20\nentries = 1 2 x\n") << QString("not a number");
    QTest::newRow("slot out of range") << QByteArray("[record225]\ntype = 29\n") << QString("no slot");
    QTest::newRow("no equals sign") << QByteArray("[device]\nunit U\n") << QString("line 2");
    QTest::newRow("two letters") << QByteArray("[device]\nunit = UV\n") << QString("one letter");
    QTest::newRow("too many menu values") << QByteArray("[menu]\nvalues = " + QByteArray("1 ").repeated(29) + "\n") << QString("28 entries");
    QTest::newRow("content but no type") << QByteArray("[record4]\nsamples = 3\n") << QString("needs a type");
    QTest::newRow("empty slot with content") << QByteArray("[record4]\ntype = 29\nentries = 1\n") << QString("takes no content");
}

void TstSimulator::iniLoader()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir, "model.ini", text);
    QString err;
    const std::optional<DeviceModel> m = DeviceModel::load(path, &err);
    if (!error.isEmpty()) {
        QVERIFY(!m);
        QVERIFY2(err.contains(error), qPrintable(err));
        QVERIFY(err.contains(path));
        return;
    }
    QVERIFY2(m, qPrintable(err));
    const DeviceModel d3 = DeviceModel::defaults(3);
    QCOMPARE(m->identification, QByteArray("RQ7K100 V9.99"));
    QCOMPARE(m->unitLetter, 'V');
    QCOMPARE(m->layoutLetter, 'A');
    QVERIFY(m->decimalComma);
    QCOMPARE(m->frameChannels, (QByteArrayList{"YNT", "YNO"}));
    QCOMPARE(m->menu.mid(0, 3), (QByteArrayList{"250", "300", "1.5"}));
    QCOMPARE(m->menu[5], QByteArray("0.25"));
    QCOMPARE(m->menu.mid(6), d3.menu.mid(6));
    QCOMPARE(m->transients[0].entries, d3.transients[0].entries); // untouched: seed 3's default
    QCOMPARE(m->transients[1].typeCode, 31);
    QVERIFY(m->transients[1].entries.size() > 10);
    QCOMPARE(m->records[0].typeCode, 21);
    QCOMPARE(m->records[0].entries, (QByteArrayList{"3", "8000", "100", "12.5", "30.25"}));
    QCOMPARE(m->records[1].typeCode, 22);
    QCOMPARE(m->records[1].entries.size(), 200 * 5); // mask 5: two values a line
    QCOMPARE(m->records[2].typeCode, 29);
    QCOMPARE(m->records[3].entries, d3.records[3].entries);
    QCOMPARE(m->languageTable, (QByteArrayList{"EINS", "ZWEI"}));

    // The loaded model is what the device serves.
    Simulator sim(*m);
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    QVERIFY(port.exchange("\x02").startsWith("RQ7K100 V9.99"));
    const QByteArray f = port.exchange("D");
    QVERIFY2(f.startsWith("VAYNT ") && f.contains(','), f.constData());
    port.exchange("P");
    port.exchange("T21\r\n\r\n");
    QCOMPARE(port.exchange("U2 10\r\n"), QByteArray("UPLD 00002 00010 3 8000 100 12.5 30.25\r\n"));
    QCOMPARE(port.exchange("C"), QByteArray("EINS\r\nZWEI\r\n"));
}

// ------------------------------------------------------------------ the line

void TstSimulator::slaveReopenedAfterClose()
{
    Simulator sim;
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    QVERIFY(port.exchange("\x02").startsWith("RQ7K"));
    QVERIFY(port.exchange("P").startsWith("IFACE"));
    port.send("T25"); // half a request when the line drops
    QTRY_COMPARE_WITH_TIMEOUT(sim.requests().size(), 2, 2000); // "T25" read, not complete
    QTRY_VERIFY_WITH_TIMEOUT(sim.transcript().last().bytes.endsWith("5"), 2000);
    for (int round = 0; round < 3; ++round) {
        const int hangups = sim.hangups();
        port.close();
        QTRY_VERIFY_WITH_TIMEOUT(sim.hangups() > hangups, 2000);
        QVERIFY(port.open(sim.slavePath()));
        // The device kept its mode; the half line is gone, so the table
        // number is not taken from it.
        QVERIFY(sim.interfaceMode());
        const QByteArray r = port.unanswered("0\r\n\r\n", sim);
        QCOMPARE(r, QByteArray());
        QVERIFY(port.exchange("E").startsWith("MEAS"));
        QVERIFY(port.exchange("\x02").startsWith("RQ7K"));
        QVERIFY(port.exchange("P").startsWith("IFACE"));
    }
}

void TstSimulator::wireRatePacesReplies()
{
    Simulator sim(DeviceModel::defaults(1));
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    port.exchange("P");
    port.exchange("T25\r\n\r\n");
    sim.setWireRate(true);
    QElapsedTimer t;
    t.start();
    const QByteArray r = port.exchange("U2 1000\r\n");
    const qint64 ms = t.elapsed() - 70; // the reply read's closing wait
    QVERIFY(r.size() > 4000);
    const double wire = r.size() / 23.04; // milliseconds at 230400 baud
    QVERIFY2(ms >= wire * 0.9, qPrintable(QStringLiteral("%1 ms for %2 bytes").arg(ms).arg(r.size())));
    QVERIFY2(ms <= wire * 3 + 500, qPrintable(QStringLiteral("%1 ms for %2 bytes").arg(ms).arg(r.size())));
    sim.setWireRate(false);
    t.restart();
    QCOMPARE(port.exchange("U2 1000\r\n"), r);
    QVERIFY(t.elapsed() - 70 < wire * 0.9);
}

// Pieces of a reply as the program's side reads them, each with the time
// (ms after the request) it arrived; ends after 300 ms of silence.
struct Piece {
    qint64 at;
    QByteArray bytes;
};

static QList<Piece> pieces(int fd, const QElapsedTimer &t)
{
    QList<Piece> out;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 300) <= 0)
            return out;
        char buf[8192];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return out;
        out.append(Piece{t.elapsed(), QByteArray(buf, int(n))});
    }
}

void TstSimulator::burstDelivery_data()
{
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<bool>("wire");
    QTest::newRow("16 ms") << 16 << false;
    QTest::newRow("40 ms") << 40 << false;
    QTest::newRow("40 ms, at wire rate") << 40 << true;
}

// A USB-serial adapter: packets of 62 bytes as soon as they are full, a short
// one (a short reply, or a long reply's tail) when its latency timer runs out.
void TstSimulator::burstDelivery()
{
    QFETCH(int, latencyMs);
    QFETCH(bool, wire);
    Simulator sim(DeviceModel::defaults(1));
    QVERIFY(sim.start());
    const QString path = sim.slavePath();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fd >= 0);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    auto ask = [&](const QByteArray &request) {
        QElapsedTimer t;
        t.start();
        for (char c : request)
            if (::write(fd, &c, 1) != 1)
                return QList<Piece>();
        return pieces(fd, t);
    };
    auto joined = [](const QList<Piece> &ps) {
        QByteArray all;
        for (const Piece &p : ps)
            all += p.bytes;
        return all;
    };
    ask("P");
    const QByteArray selected = joined(ask("T25\r\n\r\n"));
    QVERIFY(selected.startsWith("TBLB"));
    const QByteArray block = joined(ask("U2 1000\r\n"));
    QVERIFY(block.size() > 4000 && block.size() % 62 != 0);

    sim.setWireRate(wire);
    sim.setBurstDelivery(62, latencyMs);
    const QList<Piece> shortReply = ask("T25\r\n\r\n");
    QCOMPARE(joined(shortReply), selected);
    QCOMPARE(shortReply.size(), 1);
    QVERIFY2(shortReply[0].at >= latencyMs, qPrintable(QString::number(shortReply[0].at)));

    const QList<Piece> longReply = ask("U2 1000\r\n");
    QCOMPARE(joined(longReply), block);
    // The tail comes on its own, a latency after the last full packet went
    // (at once, or as the wire carried it).
    QVERIFY(longReply.size() >= 2);
    const Piece &tail = longReply.last();
    QCOMPARE(tail.bytes.size(), block.size() % 62);
    const double fullPackets = wire ? (block.size() - tail.bytes.size()) / 23.04 * 0.9 : 0;
    QVERIFY2(tail.at >= fullPackets + latencyMs, qPrintable(QString::number(tail.at)));

    sim.setBurstDelivery(0, 0);
    sim.setWireRate(false);
    const QList<Piece> again = ask("T25\r\n\r\n");
    QCOMPARE(joined(again), selected);
    ::close(fd);
}

void TstSimulator::rawBytesAndStop()
{
    Simulator sim;
    QVERIFY(sim.start());
    const QString path = sim.slavePath();
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyRQ7");
    QVERIFY(sim.placeSymlink(link));
    QVERIFY(sim.placeSymlink(link)); // replaces its own link
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);
    const QString plain = writeFile(dir, "plain", "x");
    QVERIFY(!sim.placeSymlink(plain)); // never replaces a real file
    Port port(link);
    QVERIFY(port.isOpen());
    sim.writeRaw("\xffstray\r\n");
    QCOMPARE(port.reply(), QByteArray("\xffstray\r\n"));

    sim.stop();
    QVERIFY(!QFileInfo(link).isSymLink());
    // The line is gone: the open port reads end of file or an error.
    QVERIFY(port.readOnce(1000) <= 0);
    QVERIFY(sim.start()); // serves again on a new terminal
    Port again(sim.slavePath());
    QVERIFY(again.exchange("\x02").startsWith("RQ7K"));
}

// ------------------------------------------------------------------ idle

void TstSimulator::idleMeansRepliesWritten_data()
{
    QTest::addColumn<QByteArrayList>("before");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("latencyMs");
    QTest::addColumn<bool>("wire");
    QTest::addColumn<QByteArray>("replyStart"); // empty: no reply

    const QByteArrayList none;
    QTest::newRow("reply latency") << none << QByteArray("\x02") << 150 << false << QByteArray("RQ7K");
    QTest::newRow("paced block") << QByteArrayList{"P", "T25\r\n\r\n"} << QByteArray("U2 1000\r\n") << 0 << true
                                 << QByteArray("UPLD 00002");
    QTest::newRow("second line end awaited") << QByteArrayList{"P"} << QByteArray("T250\r\n") << 0 << false
                                             << QByteArray("TBLB 250");
    QTest::newRow("awaited, then latency") << QByteArrayList{"P"} << QByteArray("G09:05:07**  24.05.13\r\n") << 100
                                           << false << QByteArray("TIMRD");
    QTest::newRow("half a line") << QByteArrayList{"P"} << QByteArray("U0 1") << 0 << false << QByteArray();
    QTest::newRow("noise") << none << QByteArray("xyz\r\n") << 50 << false << QByteArray();
}

// Once waitIdle returns, the device's byte count already holds the whole
// reply: reading it afterwards finds no byte more than was counted.
void TstSimulator::idleMeansRepliesWritten()
{
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArray, request);
    QFETCH(int, latencyMs);
    QFETCH(bool, wire);
    QFETCH(QByteArray, replyStart);

    Simulator sim;
    QVERIFY(sim.start());
    Port port(sim.slavePath());
    for (const QByteArray &b : before)
        QVERIFY(!port.exchange(b).isEmpty());
    sim.setReplyLatency(latencyMs);
    sim.setWireRate(wire);
    const qint64 sentBefore = sim.sentTotal();
    QElapsedTimer t;
    t.start();
    port.send(request);
    QVERIFY(sim.waitIdle(port.written()));
    const qint64 counted = sim.sentTotal() - sentBefore;
    if (!replyStart.isEmpty())
        QVERIFY2(t.elapsed() >= latencyMs, qPrintable(QString::number(t.elapsed())));
    const QByteArray r = port.reply(replyStart.isEmpty() ? 200 : 2000);
    QVERIFY2(r.startsWith(replyStart), r.constData());
    QCOMPARE(counted, qint64(r.size()));
    QCOMPARE(sim.receivedTotal(), port.written());
}

void TstSimulator::idleCountsAndLimits()
{
    Simulator sim;
    QVERIFY(sim.waitIdle(0, 0)); // not started: nothing to wait for
    QVERIFY(sim.start());
    Port port(sim.slavePath());

    // Nothing sent: the count is never reached.
    QElapsedTimer t;
    t.start();
    QVERIFY(!sim.waitIdle(1, 100));
    QVERIFY(t.elapsed() >= 100);

    // Raw bytes count as a pending reply until written.
    sim.writeRaw("stray");
    QVERIFY(sim.waitIdle(0));
    QCOMPARE(sim.sentTotal(), qint64(5));
    QCOMPARE(port.reply(), QByteArray("stray"));

    const QByteArray id = sim.model().identification + "\r\n";
    QCOMPARE(port.exchange("\x02"), id);
    QCOMPARE(sim.receivedTotal(), qint64(1));
    QCOMPARE(sim.sentTotal(), qint64(5 + id.size()));
    sim.clearTranscript(); // the counts stay
    QCOMPARE(sim.receivedTotal(), qint64(1));
    QCOMPARE(sim.sentTotal(), qint64(5 + id.size()));

    // Waiting from another thread while this one sends.
    std::atomic<bool> settled{false};
    std::thread waiter([&] { settled = sim.waitIdle(4); });
    port.send("\x02\x02\x02");
    waiter.join();
    QVERIFY(settled);
    QCOMPARE(sim.sentTotal(), qint64(5 + 4 * id.size()));

    // Stopped: only the count matters, and a new start counts afresh.
    sim.stop();
    QVERIFY(sim.waitIdle(4, 0));
    QVERIFY(!sim.waitIdle(5, 50));
    QVERIFY(sim.start());
    QCOMPARE(sim.receivedTotal(), qint64(0));
    QCOMPARE(sim.sentTotal(), qint64(0));
}

void TstSimulator::standaloneProgram()
{
    const QString exe = QCoreApplication::applicationDirPath() + "/../sim/rq7sim";
    QVERIFY2(QFileInfo::exists(exe), qPrintable(exe));
    QTemporaryDir dir;
    const QString link = dir.filePath("com3");
    QProcess p;
    p.start(exe, {"--seed", "6", "--comma", "--link", link});
    QVERIFY(p.waitForStarted());
    QVERIFY(p.waitForReadyRead(5000));
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 5000);
    const QString slave = QString::fromLocal8Bit(p.readLine()).trimmed();
    QVERIFY2(slave.startsWith("/dev/"), qPrintable(slave));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 5000);
    {
        Port port(link);
        QVERIFY(port.exchange("\x02").startsWith("RQ7K"));
        QVERIFY(port.exchange("D").contains(','));
    }
    p.terminate(); // SIGTERM
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!QFileInfo(link).isSymLink());

    QProcess bad;
    bad.start(exe, {"--model", dir.filePath("missing.ini")});
    QVERIFY(bad.waitForFinished(5000));
    QCOMPARE(bad.exitCode(), 2);
}

void TstSimulator::standaloneBurstOptions()
{
    const QString exe = QCoreApplication::applicationDirPath() + "/../sim/rq7sim";
    QVERIFY2(QFileInfo::exists(exe), qPrintable(exe));
    for (const QStringList &bad : {QStringList{"--burst", "-1"}, QStringList{"--burst", "x"},
                                   QStringList{"--burst", "62", "--burst-latency", "soon"}}) {
        QProcess p;
        p.start(exe, bad);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 2);
    }
    QProcess help;
    help.start(exe, {"--help"});
    QVERIFY(help.waitForFinished(5000));
    const QByteArray text = help.readAllStandardOutput();
    QVERIFY(text.contains("--burst <bytes>"));
    QVERIFY(text.contains("--burst-latency <ms>"));

    QProcess p;
    p.start(exe, {"--burst", "62", "--burst-latency", "40"});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 5000);
    const QString slave = QString::fromLocal8Bit(p.readLine()).trimmed();
    {
        Port port(slave);
        QElapsedTimer t;
        t.start();
        QVERIFY(port.exchange("\x02").startsWith("RQ7K"));
        // The whole short reply waited for the latency timer.
        QVERIFY2(t.elapsed() >= 40 + 70, qPrintable(QString::number(t.elapsed())));
    }
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
}

void TstSimulator::standaloneCutOptions()
{
    const QString exe = QCoreApplication::applicationDirPath() + "/../sim/rq7sim";
    QVERIFY2(QFileInfo::exists(exe), qPrintable(exe));
    for (const QStringList &bad : {QStringList{"--cut", "x"}, QStringList{"--cut", "-3"},
                                   QStringList{"--cut-back", "100"}, QStringList{"--cut", "5", "--cut-back", "soon"}}) {
        QProcess p;
        p.start(exe, bad);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 2);
    }
    QProcess help;
    help.start(exe, {"--help"});
    QVERIFY(help.waitForFinished(5000));
    const QByteArray text = help.readAllStandardOutput();
    QVERIFY(text.contains("--cut <bytes>"));
    QVERIFY(text.contains("--cut-unplug"));
    QVERIFY(text.contains("--cut-back <ms>"));

    QTemporaryDir dir;
    const QString link = dir.filePath("com3");
    QProcess p;
    p.start(exe, {"--cut", "4", "--cut-unplug", "--cut-back", "300", "--link", link});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 5000);
    const QString first = QString::fromLocal8Bit(p.readLine()).trimmed();
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(link).symLinkTarget(), first, 5000);
    {
        Port port(link);
        QVERIFY(port.exchange("\x02").startsWith("RQ7K")); // before 'P': not counted
        QByteArray got = port.exchange("P", 5000);
        got += port.reply(200);
        QCOMPARE(got, QByteArray("IFAC"));
    }
    // Back on a new terminal, printed as a line, the link moved to it.
    QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 5000);
    const QString again = QString::fromLocal8Bit(p.readLine()).trimmed();
    QVERIFY2(again.startsWith("/dev/"), qPrintable(again));
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(link).symLinkTarget(), again, 5000);
    {
        Port port(link);
        QCOMPARE(port.exchange("E"), QByteArray("MEAS\r\n"));
    }
    p.terminate();
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 0);
}

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstSimulator t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_simulator.moc"
