// The serial link against the device simulator on a real pseudo-terminal.
#include "link/comlink.h"
#include "sim/simulator.h"
#include "support/ordinaryuser.h"
#include "support/simhelpers.h"
#include "support/strictmessages.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace rq7;
using rq7sim::Simulator;

// Registers PortFault with Qt's meta-type system, which QTest::addColumn<PortFault> and QFETCH
// need before a data row can carry a fault.
Q_DECLARE_METATYPE(rq7::PortFault)

using rq7test::mapPort;
using rq7test::received;
using rq7test::replyTo;

namespace {

// Gives each fault a fixed word. The tests compare these words rather than enum values, so a
// failing QCOMPARE prints readable names, and the child processes print them so the parent can
// compare the text it reads back.
QString faultName(PortFault f)
{
    switch (f) {
    case PortFault::None: return QStringLiteral("none");
    case PortFault::Absent: return QStringLiteral("absent");
    case PortFault::NoPermission: return QStringLiteral("no permission");
    case PortFault::Held: return QStringLiteral("held");
    case PortFault::Other: return QStringLiteral("other");
    }
    // Reached only for a value outside the five listed faults, such as an integer cast to
    // PortFault.
    return QStringLiteral("?");
}

// Child: opens path as COM 1 through the link and says what happened.
int openAsChild(int argc, char **argv)
{
    // Runs in a separate process started through runChild with "--open-as-child <path>". The open
    // is then made by that process and not by the test process, which holds or restricts the
    // device.
    QCoreApplication app(argc, argv);
    // Points COM 1 at the path from the command line, so the link opens exactly that device.
    mapPort(1, QString::fromLocal8Bit(argv[2]));
    link().selection = 1;
    ComOpen();
    // A reference into the link's per-entry table, read only after ComOpen has filled in entry 1.
    const PortRefusal &r = link().PortRefused[1];
    // Each value goes out as a "name=value" line that the parent finds again in run.values. "open"
    // is yes only when ComHandle reports an open port.
    rq7test::printValue("open", ComHandle() ? "yes" : "no");
    rq7test::printValue("fault", faultName(r.fault));
    rq7test::printValue("reason", r.reason);
    // Stays empty when the refusal names no group to join, which refusedForPermission expects in
    // its mode-000 case.
    rq7test::printValue("group", r.group);
    return 0;
}

// Child: holds path open in a QSerialPort until its input ends.
int holdAsChild(int argc, char **argv)
{
    // Started by heldByAnotherProgramsPort with "--hold <path>" to stand in for another copy of
    // the program holding the port.
    QCoreApplication app(argc, argv);
    QSerialPort port(QString::fromLocal8Bit(argv[2]));
    // Prints "held=yes" on success or the port's error text; the parent waits for this line and
    // requires "held=yes" before it goes on.
    rq7test::printValue("held", port.open(QIODevice::ReadWrite) ? "yes" : port.errorString());
    char b[64];
    // Blocks until the parent closes this process's input, so the port stays open for as long as
    // the parent needs it held. The bytes read are discarded.
    while (::read(STDIN_FILENO, b, sizeof b) > 0) {
    }
    return 0;
}

} // namespace

// QTest runs init before and cleanup after every test function and every data row, so each one
// gets its own simulator. The object returned by link() carries over from one test to the next.
class TstComLink : public QObject {
    Q_OBJECT
    Simulator *sim = nullptr;
    // Each portChanged signal in order: true for an open, false for a close.
    QList<bool> portEvents;
    // Each echoChanged signal in order. noEchoIndicators uses it to check that a state is
    // announced once, not on every time-out.
    QList<EchoState> indicatorEvents;
    // The answer given to the link's slowWanted hook. silenceEndsAReadAfterOneWait sets it before
    // ComOpen to get the long read wait.
    bool slow = false;
    qint64 linkBase = 0; // the link's count when this test's device started

    // Waits until the device has received and answered all the link wrote
    // since it started.
    bool deviceSettled() const { return sim->waitIdle(link().bytesWritten - linkBase); }

    // Opens COM entry `entry` on the simulator's pseudo-terminal and verifies that a handle
    // exists.
    void useSim(int entry)
    {
        mapPort(entry, sim->slavePath());
        link().selection = entry;
        ComOpen();
        QVERIFY(ComHandle());
        // Cleared after the open, so received() in a test sees only the bytes the test body
        // caused.
        sim->clearTranscript();
    }

private slots:
    // Starts a fresh simulator and resets the parts of the shared link that the tests read as
    // counts or states.
    void init()
    {
        sim = new Simulator;
        QVERIFY2(sim->start(), qPrintable(sim->error()));
        ComLink &l = link();
        // bytesWritten keeps growing across tests, and deviceSettled passes waitIdle only the
        // difference from this value. For example, 42 bytes written in all against a base of 40
        // asks the device to have seen 2.
        linkBase = l.bytesWritten;
        // Zeroed so the time-out count and the echo state start alike in every test.
        // noEchoIndicators relies on exactly 150 time-outs coming before the first event.
        l.NoEchoCount = 0;
        l.echo = EchoState::Unknown;
        portEvents.clear();
        indicatorEvents.clear();
        slow = false;
        // These connections are made anew in each init and cleanup removes them. Otherwise one
        // signal would append once for every earlier test.
        connect(&l, &ComLink::portChanged, this, [this](bool open) { portEvents << open; });
        connect(&l, &ComLink::echoChanged, this, [this](EchoState s) { indicatorEvents << s; });
        // The lambda reads `slow` when the link calls it, so changing the field between ComOpen
        // calls changes the wait that the next open picks.
        l.slowWanted = [this] { return slow; };
    }
    // Selecting "OFF" and opening closes the port before its simulator is deleted, so no test
    // leaves the link on a pseudo-terminal that is gone.
    void cleanup()
    {
        link().selection = 0;
        ComOpen();
        link().disconnect(this);
        delete sim;
        sim = nullptr;
    }

    // Default paths come in blocks of 32: COM 1–32 are ttyS0–31, 33–64 ttyUSB0–31, 65–96
    // ttyACM0–31 and 97–99 rfcomm0–2. For example, COM 64 gives 64 − 33 = 31, so ttyUSB31. "OFF"
    // and entries past 99 have no path.
    void portNames_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("path");
        QTest::newRow("OFF") << 0 << "";
        QTest::newRow("COM 1") << 1 << "/dev/ttyS0";
        QTest::newRow("COM 32") << 32 << "/dev/ttyS31";
        QTest::newRow("COM 33") << 33 << "/dev/ttyUSB0";
        QTest::newRow("COM 64") << 64 << "/dev/ttyUSB31";
        QTest::newRow("COM 65") << 65 << "/dev/ttyACM0";
        QTest::newRow("COM 96") << 96 << "/dev/ttyACM31";
        QTest::newRow("COM 97") << 97 << "/dev/rfcomm0";
        QTest::newRow("COM 99") << 99 << "/dev/rfcomm2";
        QTest::newRow("past the list") << 100 << "";
    }
    void portNames()
    {
        QFETCH(int, entry);
        QFETCH(QString, path);
        // Each entry n can be overridden by the environment variable RQ7CFG_COM<n>.
        const QByteArray var = "RQ7CFG_COM" + QByteArray::number(entry);
        // Unset first, so an override already present in the environment cannot hide the default
        // path.
        qunsetenv(var.constData());
        QCOMPARE(comPortPath(entry), path);
        // The override is checked only for entries 1 to 99. It is removed again so later rows see
        // the defaults.
        if (entry >= 1 && entry <= 99) {
            qputenv(var.constData(), "/tmp/my-device");
            QCOMPARE(comPortPath(entry), QString("/tmp/my-device"));
            qunsetenv(var.constData());
        }
    }

    void openAndClose()
    {
        useSim(7);
        // The last signal is checked, not the count: the open must have announced an open port.
        QCOMPARE(portEvents.last(), true);
        link().selection = 0; // "OFF"
        ComOpen();
        QVERIFY(!ComHandle());
        QCOMPARE(portEvents.last(), false);
        // kNoPort names a path with no device behind it, so this open must fail.
        mapPort(8, rq7test::kNoPort);
        link().selection = 8;
        ComOpen();
        QVERIFY(!ComHandle());
        // A write with "OFF" selected fails and leaves the port closed.
        link().selection = 0;
        QVERIFY(!ComWriteByte('D'));
        QVERIFY(!ComHandle());
    }

    // Shows that while the link holds the port no one else can open it, and that the link does not
    // take over a port held elsewhere.
    void openingIsExclusive()
    {
        useSim(3);
        QSerialPort other(sim->slavePath());
        QVERIFY(!other.open(QIODevice::ReadWrite));
        ComClose();
        QVERIFY(other.open(QIODevice::ReadWrite));
        // The selection is still 3 after ComClose, so this tries entry 3 again.
        ComOpen();
        QVERIFY(!ComHandle()); // held by someone else: not openable
        other.close();
        ComOpen();
        QVERIFY(ComHandle());
    }

    // A null reply means no override, and the simulator answers as the device does. QByteArray("")
    // is empty but not null, so that row overrides the answer with nothing. A reply starting with
    // RQ7K counts even with more text after it; "RQ7" alone or "XQ7K" does not.
    void identify_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("found");
        QTest::newRow("device's own") << QByteArray() << true;
        QTest::newRow("RQ7K and more") << QByteArray("RQ7Kxyz whatever\r\n") << true;
        QTest::newRow("three bytes") << QByteArray("RQ7") << false;
        QTest::newRow("other device") << QByteArray("XQ7K\r\n") << false;
        QTest::newRow("nothing") << QByteArray("") << false;
    }
    void identify()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, found);
        // The override answers the single identification byte 0x02.
        if (!reply.isNull())
            sim->setReplyOverride(replyTo(QByteArray(1, '\x02'), reply));
        useSim(4);
        QCOMPARE(ComIdentify(), found);
        // A device that stays silent may not have taken the byte in yet.
        QVERIFY(deviceSettled());
        // Identification sends exactly the one byte 0x02, whether or not the answer identified the
        // device.
        QCOMPARE(received(*sim), QByteArray(1, '\x02'));
    }

    // Unlike a write, identification does not reopen a closed port: no bytes are counted, nothing
    // is received and the port stays closed.
    void identifyOnAClosedPortSendsNothing()
    {
        useSim(4);
        ComClose();
        const qint64 before = link().bytesWritten;
        QVERIFY(!ComIdentify());
        QVERIFY(!ComHandle());
        QCOMPARE(link().bytesWritten, before);
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray());
    }

    void commasArriveAsPoints()
    {
        // The reply uses decimal commas, and ComReadLine hands them back as points: "1,5" becomes
        // "1.5". It returns 19, the length of the line including its CR LF.
        sim->setReplyOverride(replyTo("D", "MA 1,5 bar 230,25\r\n"));
        useSim(2);
        QVERIFY(ComWriteByte('D'));
        char line[kLineMax];
        const int n = ComReadLine(line, sizeof line);
        QCOMPARE(QByteArray(line, n), QByteArray("MA 1.5 bar 230.25\r\n"));
    }

    void lineAndBlockLimits()
    {
        useSim(2);
        // The device keeps sending: a line stops at 101 bytes.
        sim->writeRaw(QByteArray(20000, 'x'));
        char line[200];
        QCOMPARE(ComReadLine(line, sizeof line), 101);
        // A smaller buffer is never overrun.
        char tiny[10];
        QCOMPARE(ComReadLine(tiny, sizeof tiny), 10);
        std::vector<char> block(20000);
        // Asked for 12, the block read takes 13 bytes. Asked for 50000, it stops at 10001. With a
        // 5-byte buffer it takes 5.
        QCOMPARE(ComReadBlock(block.data(), block.size(), 12), std::size_t(13));
        QCOMPARE(ComReadBlock(block.data(), block.size(), 50000), std::size_t(10001));
        QCOMPARE(ComReadBlock(block.data(), 5, 50000), std::size_t(5));
        // A null buffer takes nothing, which is why the sum below has no term for it.
        QCOMPARE(ComReadBlock(nullptr, 100, 50), std::size_t(0));
        // What is left: 20000 - 101 - 10 - 13 - 10001 - 5 = 9870 bytes.
        QCOMPARE(ComRead(block.data(), block.size(), 20000), 9870);
    }

    // With a silent device, each read ends after one wait and counts as a time-out.
    void silenceEndsAReadAfterOneWait()
    {
        sim->setSilent(true);
        useSim(2);
        char line[kLineMax];
        QElapsedTimer t;
        t.start();
        QCOMPARE(ComReadLine(line, sizeof line), 0);
        const qint64 normal = t.elapsed();
        // The upper bound is wide so a loaded machine still passes. The lower bound shows the read
        // really waited at least 60 ms.
        QVERIFY2(normal >= 60 && normal < 1000, qPrintable(QString::number(normal)));
        // A false ComReadOk and a NoEchoCount of 1 record the single time-out.
        QVERIFY(!link().ComReadOk);
        QCOMPARE(link().NoEchoCount, 1);

        // Opened while the language tool is visible: the long wait.
        slow = true;
        // slowWanted is consulted on opening, so the port is opened again after `slow` changes.
        ComOpen();
        t.restart();
        // A byte read that times out returns 0xFF.
        QCOMPARE(ComReadByte(), std::uint8_t(0xFF));
        const qint64 longWait = t.elapsed();
        QVERIFY2(longWait >= 600 && longWait < 3000, qPrintable(QString::number(longWait)));
        // ComRead on silence waits for its first byte as long as its total
        // time-out allows, but never more than a second.
        slow = false;
        // Reopened with the normal wait before the ComRead checks.
        ComOpen();
        std::vector<char> buf(4000);
        t.restart();
        // By the 30 ms per byte plus 40 ms rule, 4000 bytes would allow 120040 ms. The measured
        // wait must instead stay near one second.
        QCOMPARE(ComRead(buf.data(), buf.size(), buf.size()), 0);
        QVERIFY2(t.elapsed() >= 950 && t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        t.restart();
        QCOMPARE(ComRead(buf.data(), buf.size(), 2), 0); // total: 2 x 30 + 40 ms
        // The 100 ms total is checked from 90 ms, leaving room for timer rounding.
        QVERIFY2(t.elapsed() >= 90 && t.elapsed() < 900, qPrintable(QString::number(t.elapsed())));
    }

    void blockReplyThatStartsLate()
    {
        // A device that needs 150 ms before it starts a block is still read.
        sim->setReplyLatency(150);
        // The reply is 24 bytes, well short of the 20 × 10 = 200 asked for below. The read must
        // therefore end with fewer bytes and still hold the whole late reply.
        sim->setReplyOverride(replyTo("D", "UPLD 1 2 3 4 5 6 7 8 9\r\n"));
        useSim(2);
        QVERIFY(ComWriteByte('D'));
        std::vector<char> buf(400);
        const int n = ComRead(buf.data(), buf.size(), 20 * 10);
        QCOMPARE(QByteArray(buf.data(), n), QByteArray("UPLD 1 2 3 4 5 6 7 8 9\r\n"));
    }

    // Time-outs are counted, and the echo state is announced once per change.
    void noEchoIndicators()
    {
        // With "OFF" every read is a time-out at once.
        link().selection = 0;
        ComOpen();
        // 149 time-outs, one short of the number that announces NoEcho.
        for (int i = 1; i <= 149; ++i)
            ComReadByte();
        QVERIFY(indicatorEvents.isEmpty());
        ComReadByte();
        QCOMPARE(indicatorEvents, QList<EchoState>{EchoState::NoEcho});
        QCOMPARE(link().echo, EchoState::NoEcho);
        for (int i = 0; i < 10; ++i)
            ComReadByte();
        // After 160 time-outs in all, the count reads 151 and still only one event has been sent.
        QCOMPARE(link().NoEchoCount, 151);
        QCOMPARE(indicatorEvents.size(), 1);

        // The device comes back: 149 bytes leave red, the 150th shows green.
        mapPort(2, sim->slavePath());
        link().selection = 2;
        // ComOpen does not reset the echo state, so it stays NoEcho through the good reads that
        // follow.
        ComOpen();
        sim->writeRaw(QByteArray(150, 'a'));
        for (int i = 1; i <= 149; ++i) {
            ComReadByte();
            QVERIFY(link().ComReadOk);
        }
        QCOMPARE(link().echo, EchoState::NoEcho);
        ComReadByte();
        QCOMPARE(link().echo, EchoState::Echo);
        // Once the good bytes are read, the count stands at 1.
        QCOMPARE(link().NoEchoCount, 1);
    }

    // ComWriteLine adds CR LF to whatever it is given. `start` is taken once, so the counts are
    // cumulative: 2, then 2 + 8 = 10, then 10 + 4 = 14.
    void writes()
    {
        useSim(2);
        const qint64 start = link().bytesWritten;
        QVERIFY(ComWriteLine(QByteArray()));
        QCOMPARE(link().bytesWritten - start, qint64(2));
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("\r\n"));
        sim->clearTranscript();
        // A text that already ends in CR LF still gets another, 8 bytes in all.
        QVERIFY(ComWriteLine(QByteArray("T250\r\n")));
        QCOMPARE(link().bytesWritten - start, qint64(10));
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("T250\r\n\r\n"));
        sim->clearTranscript();
        // A zero byte ends the text.
        QVERIFY(ComWriteLine(QByteArray("AB\0CD", 5)));
        // Only "AB" and CR LF are sent: 4 bytes.
        QCOMPARE(link().bytesWritten - start, qint64(14));
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("AB\r\n"));
    }

    // Unlike ComIdentify, a write reopens the entry that is still selected.
    void writeReopensAClosedPort()
    {
        useSim(6);
        ComClose();
        QVERIFY(ComWriteByte('E'));
        QVERIFY(ComHandle());
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("E"));
    }

    // The placeholders are replaced inside the test, because the temporary directory exists only
    // while a row runs.
    void whyAnEntryDidNotOpen_data()
    {
        QTest::addColumn<QString>("path"); // "<dir>" is a temporary directory, "<file>" a file in it
        QTest::addColumn<PortFault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such file") << QString(rq7test::kNoPort) << PortFault::Absent
                                      << "no such device: " + QString(rq7test::kNoPort);
        // A path whose directory is missing is reported as absent too, not as another error.
        QTest::newRow("no such directory") << "<dir>/gone/ttyUSB0" << PortFault::Absent
                                           << "no such device: <dir>/gone/ttyUSB0";
        // The system's words, in the desktop's language.
        QTest::newRow("a directory") << "<dir>" << PortFault::Other
                                     << "cannot open: <dir> (" + qt_error_string(EISDIR) + ")";
        // A plain file gives ENOTTY, the error that terminal calls return on a file that is not a
        // terminal.
        QTest::newRow("not a terminal") << "<file>" << PortFault::Other
                                        << "cannot open: <file> (" + qt_error_string(ENOTTY) + ")";
    }
    void whyAnEntryDidNotOpen()
    {
        QFETCH(QString, path);
        QFETCH(PortFault, fault);
        QFETCH(QString, reason);
        // The directory and its empty file are removed when the test function returns.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("plain"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Both the path and the expected reason carry placeholders.
        for (QString *s : {&path, &reason}) {
            s->replace("<file>", file.fileName());
            s->replace("<dir>", dir.path());
        }
        link().PortPresent[8] = true; // as an earlier search left it
        mapPort(8, path);
        link().selection = 8;
        ComOpen();
        QVERIFY(!ComHandle());
        QCOMPARE(faultName(link().PortRefused[8].fault), faultName(fault));
        QCOMPARE(link().PortRefused[8].reason, reason);
        QCOMPARE(link().PortRefused[8].path, path);
        QVERIFY(link().PortPresent[8]); // the search keeps its own record

        // The entry's device appears: the reason goes.
        mapPort(8, sim->slavePath());
        // The selection is still 8, so remapping the entry and opening again retries it.
        ComOpen();
        QVERIFY(ComHandle());
        QCOMPARE(faultName(link().PortRefused[8].fault), faultName(PortFault::None));
        QCOMPARE(link().PortRefused[8].reason, QString());
        // Reset because link() outlives this test and later tests read PortPresent.
        link().PortPresent[8] = false;
    }

    // A port held by a QSerialPort in this same process is reported with the same words as one
    // held by another program.
    void heldByAPortInThisProcess()
    {
        QSerialPort other(sim->slavePath());
        QVERIFY(other.open(QIODevice::ReadWrite));
        mapPort(3, sim->slavePath());
        link().selection = 3;
        ComOpen();
        QVERIFY(!ComHandle());
        QCOMPARE(faultName(link().PortRefused[3].fault), faultName(PortFault::Held));
        QCOMPARE(link().PortRefused[3].reason, "held by another program: " + sim->slavePath());
        other.close();
        ComOpen();
        QVERIFY(ComHandle());
        QCOMPARE(faultName(link().PortRefused[3].fault), faultName(PortFault::None));
    }

    // The values are copied before the holder is released and compared only afterwards. QCOMPARE
    // returns from the test on failure, and releasing first means the child never stays blocked on
    // its input.
    void heldByAnotherProgramsPort()
    {
        // Another copy of the program: its lock file, whoever it runs as.
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold", sim->slavePath()});
        QVERIFY(holder.waitForStarted());
        // Waits, one second at a time, for the child's first line or its exit, so the port is
        // known to be held before the link tries it.
        while (!holder.canReadLine() && holder.state() == QProcess::Running)
            holder.waitForReadyRead(1000);
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held=yes"));
        mapPort(3, sim->slavePath());
        link().selection = 3;
        ComOpen();
        const bool openedWhileHeld = ComHandle();
        // A copy, since the next ComOpen rewrites entry 3's refusal.
        const PortRefusal whileHeld = link().PortRefused[3];
        ComClose();
        // Ends the child's input, which ends its read loop; the child exits and lets the port go.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
        QVERIFY(!openedWhileHeld);
        QCOMPARE(faultName(whileHeld.fault), faultName(PortFault::Held));
        QCOMPARE(whileHeld.reason, "held by another program: " + sim->slavePath());
        ComOpen();
        QVERIFY(ComHandle());
    }

    void heldExclusivelyWithoutALockFile()
    {
        // A program that takes no lock file but sets TIOCEXCL: an ordinary
        // user gets EBUSY (root would be let through).
        const QByteArray slave = QFile::encodeName(sim->slavePath());
        // Opened up to everyone so the child's refusal can come only from the exclusive flag.
        QVERIFY(::chmod(slave.constData(), 0666) == 0);
        // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal,
        // and O_NONBLOCK keeps the open from waiting on the line.
        const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QVERIFY(::ioctl(fd, TIOCEXCL) == 0);
        const rq7test::ChildRun run = rq7test::runChild({"--open-as-child", sim->slavePath()});
        ::close(fd);
        if (!run.skip.isEmpty())
            QSKIP(qPrintable(run.skip));
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.values.value("open"), QString("no"));
        QCOMPARE(run.values.value("fault"), faultName(PortFault::Held));
        QCOMPARE(run.values.value("reason"), "held by another program: " + sim->slavePath());
    }

    void refusedForPermission()
    {
        QString skip;
        // Returns the group the reason should name, or an empty string when there is none. A
        // non-empty `skip` ends the test as skipped.
        const QString group = rq7test::refuseToChild(sim->slavePath(), &skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        const rq7test::ChildRun run = rq7test::runChild({"--open-as-child", sim->slavePath()});
        if (!run.skip.isEmpty())
            QSKIP(qPrintable(run.skip));
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.values.value("open"), QString("no"));
        QCOMPARE(run.values.value("fault"), faultName(PortFault::NoPermission));
        if (group.isEmpty()) { // mode 000: no group to join
            // Without a group, only the start of the reason is fixed.
            QVERIFY2(run.values.value("reason").startsWith("no permission: " + sim->slavePath() + " (group "),
                     qPrintable(run.values.value("reason")));
            QCOMPARE(run.values.value("group"), QString());
        } else {
            QCOMPARE(run.values.value("reason"), "no permission: " + sim->slavePath() + " (group " + group + ")");
            QCOMPARE(run.values.value("group"), group);
        }
    }

    // Absent and other refusals give no hint, and a permission refusal is named before a held one.
    // Between two of the same kind, the entry the search asks first, which is the higher number,
    // is named: COM 33 over COM 1, COM 70 over COM 3. The command uses "tech", the user that main
    // puts in USER.
    void hintNamesTheRefusalToActOn_data()
    {
        // Entries as "n:fault[:group]"; the search asks from COM 99 down.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("hint");
        QTest::newRow("none refused") << QStringList{"5:absent", "9:other"} << "";
        QTest::newRow("permission, group to join")
            << QStringList{"33:permission:dialout"}
            << "No permission for /dev/x33: join group dialout (sudo adduser tech dialout), then log in again.";
        QTest::newRow("permission, owner only")
            << QStringList{"33:permission"} << "No permission for /dev/x33: ask the administrator for access.";
        QTest::newRow("held") << QStringList{"40:held", "2:absent"}
                              << "/dev/x40 (COM\u00a040) is held by another program: close it, then Find COM.";
        QTest::newRow("permission before held")
            << QStringList{"60:held", "33:permission:dialout", "1:permission:dialout"}
            << "No permission for /dev/x33: join group dialout (sudo adduser tech dialout), then log in again.";
        QTest::newRow("the search's first of two held") << QStringList{"3:held", "70:held"}
                                                        << "/dev/x70 (COM\u00a070) is held by another program: close it, then Find COM.";
        QTest::newRow("OFF is never named") << QStringList{"0:held"} << "";
    }
    void hintNamesTheRefusalToActOn()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, hint);
        // Default-constructed refusals for every entry; only the listed entries are filled in.
        PortRefusal r[kComEntries];
        for (const QString &e : entries) {
            const QStringList f = e.split(':');
            const int n = f[0].toInt();
            // Made-up paths, "/dev/x" plus the entry number, so the expected hints can name them.
            r[n].path = "/dev/x" + f[0];
            // Any word other than held, permission or absent becomes Other, as "other" does.
            r[n].fault = f[1] == "held" ? PortFault::Held
                : f[1] == "permission"  ? PortFault::NoPermission
                : f[1] == "absent"      ? PortFault::Absent
                                        : PortFault::Other;
            // value(2) gives an empty group when the entry has none.
            r[n].group = f.value(2);
        }
        // hintEntry returns 0 when no refusal should be named, and refusalHint is then not called.
        // "OFF" is never named, even when held.
        const int n = hintEntry(r, kComEntries);
        QCOMPARE(n ? refusalHint(n, r[n]) : QString(), hint);
    }

    void purgeDiscardsWhatArrived()
    {
        useSim(2);
        // Once the device has written them, the bytes are the port's: a
        // flush of its input drops them even if they are still on their way.
        sim->writeRaw(QByteArray("stale reply\r\n"));
        QVERIFY(deviceSettled());
        ComPurge(PurgeTxAbort | PurgeRxAbort); // abort only: the queue stays
        char line[kLineMax];
        // Five bytes are still there after the abort-only purge, so the queue was kept.
        QCOMPARE(ComReadLine(line, 5), 5);
        sim->writeRaw(QByteArray("stale again\r\n"));
        QVERIFY(deviceSettled());
        // Clearing both queues drops the rest of the first reply and all of the second, so the
        // next line read gets nothing.
        ComPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
        QCOMPARE(ComReadLine(line, sizeof line), 0);
    }
};

// Child modes are dispatched on exactly two arguments, before the strict message handler and the
// test application are set up; each child builds its own application.
int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--open-as-child") == 0)
        return openAsChild(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return holdAsChild(argc, argv);
    rq7test::installStrictMessages();
    qputenv("USER", "tech"); // the name the permission hint puts in its command
    QCoreApplication app(argc, argv);
    TstComLink t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_comlink.moc"
