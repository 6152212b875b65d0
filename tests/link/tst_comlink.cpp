// The serial link against the device simulator on a real pseudo-terminal.
#include "link/comlink.h"
#include "sim/simulator.h"
#include "support/simhelpers.h"
#include "support/strictmessages.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QtTest>

using namespace rq7;
using rq7sim::Simulator;

using rq7test::mapPort;
using rq7test::received;

class TstComLink : public QObject {
    Q_OBJECT
    Simulator *sim = nullptr;
    QList<bool> portEvents;
    QList<EchoState> indicatorEvents;
    bool slow = false;
    qint64 linkBase = 0; // the link's count when this test's device started

    // Waits until the device has received and answered all the link wrote
    // since it started.
    bool deviceSettled() const { return sim->waitIdle(link().bytesWritten - linkBase); }

    void useSim(int entry)
    {
        mapPort(entry, sim->slavePath());
        link().selection = entry;
        ComOpen();
        QVERIFY(ComHandle());
        sim->clearTranscript();
    }

private slots:
    void init()
    {
        sim = new Simulator;
        QVERIFY2(sim->start(), qPrintable(sim->error()));
        ComLink &l = link();
        linkBase = l.bytesWritten;
        l.NoEchoCount = 0;
        l.echo = EchoState::Unknown;
        portEvents.clear();
        indicatorEvents.clear();
        slow = false;
        connect(&l, &ComLink::portChanged, this, [this](bool open) { portEvents << open; });
        connect(&l, &ComLink::echoChanged, this, [this](EchoState s) { indicatorEvents << s; });
        l.slowWanted = [this] { return slow; };
    }
    void cleanup()
    {
        link().selection = 0;
        ComOpen();
        link().disconnect(this);
        delete sim;
        sim = nullptr;
    }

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
        const QByteArray var = "RQ7CFG_COM" + QByteArray::number(entry);
        qunsetenv(var.constData());
        QCOMPARE(comPortPath(entry), path);
        if (entry >= 1 && entry <= 99) {
            qputenv(var.constData(), "/tmp/my-device");
            QCOMPARE(comPortPath(entry), QString("/tmp/my-device"));
            qunsetenv(var.constData());
        }
    }

    void openAndClose()
    {
        useSim(7);
        QCOMPARE(portEvents.last(), true);
        link().selection = 0; // "OFF"
        ComOpen();
        QVERIFY(!ComHandle());
        QCOMPARE(portEvents.last(), false);
        mapPort(8, rq7test::kNoPort);
        link().selection = 8;
        ComOpen();
        QVERIFY(!ComHandle());
        // A write with "OFF" selected fails and leaves the port closed.
        link().selection = 0;
        QVERIFY(!ComWriteByte('D'));
        QVERIFY(!ComHandle());
    }

    void openingIsExclusive()
    {
        useSim(3);
        QSerialPort other(sim->slavePath());
        QVERIFY(!other.open(QIODevice::ReadWrite));
        ComClose();
        QVERIFY(other.open(QIODevice::ReadWrite));
        ComOpen();
        QVERIFY(!ComHandle()); // held by someone else: not openable
        other.close();
        ComOpen();
        QVERIFY(ComHandle());
    }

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
        if (!reply.isNull())
            sim->setReplyOverride([reply](const QByteArray &req) -> std::optional<QByteArray> {
                if (req == QByteArray(1, '\x02'))
                    return reply;
                return std::nullopt;
            });
        useSim(4);
        QCOMPARE(ComIdentify(), found);
        QCOMPARE(received(*sim), QByteArray(1, '\x02'));
    }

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
        sim->setReplyOverride([](const QByteArray &req) -> std::optional<QByteArray> {
            if (req == "D")
                return QByteArray("MA 1,5 bar 230,25\r\n");
            return std::nullopt;
        });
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
        QCOMPARE(ComReadBlock(block.data(), block.size(), 12), std::size_t(13));
        QCOMPARE(ComReadBlock(block.data(), block.size(), 50000), std::size_t(10001));
        QCOMPARE(ComReadBlock(block.data(), 5, 50000), std::size_t(5));
        QCOMPARE(ComReadBlock(nullptr, 100, 50), std::size_t(0));
        // What is left: 20000 - 101 - 10 - 13 - 10001 - 5 = 9870 bytes.
        QCOMPARE(ComRead(block.data(), block.size(), 20000), 9870);
    }

    void silenceEndsAReadAfterOneWait()
    {
        sim->setSilent(true);
        useSim(2);
        char line[kLineMax];
        QElapsedTimer t;
        t.start();
        QCOMPARE(ComReadLine(line, sizeof line), 0);
        const qint64 normal = t.elapsed();
        QVERIFY2(normal >= 60 && normal < 1000, qPrintable(QString::number(normal)));
        QVERIFY(!link().ComReadOk);
        QCOMPARE(link().NoEchoCount, 1);

        // Opened while the language tool is visible: the long wait.
        slow = true;
        ComOpen();
        t.restart();
        QCOMPARE(ComReadByte(), std::uint8_t(0xFF));
        const qint64 longWait = t.elapsed();
        QVERIFY2(longWait >= 600 && longWait < 3000, qPrintable(QString::number(longWait)));
        // ComRead on silence waits for its first byte as long as its total
        // time-out allows, but never more than a second.
        slow = false;
        ComOpen();
        std::vector<char> buf(4000);
        t.restart();
        QCOMPARE(ComRead(buf.data(), buf.size(), buf.size()), 0);
        QVERIFY2(t.elapsed() >= 950 && t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        t.restart();
        QCOMPARE(ComRead(buf.data(), buf.size(), 2), 0); // total: 2 x 30 + 40 ms
        QVERIFY2(t.elapsed() >= 90 && t.elapsed() < 900, qPrintable(QString::number(t.elapsed())));
    }

    void blockReplyThatStartsLate()
    {
        // A device that needs 150 ms before it starts a block is still read.
        sim->setReplyLatency(150);
        sim->setReplyOverride([](const QByteArray &req) -> std::optional<QByteArray> {
            if (req == "D")
                return QByteArray("UPLD 1 2 3 4 5 6 7 8 9\r\n");
            return std::nullopt;
        });
        useSim(2);
        QVERIFY(ComWriteByte('D'));
        std::vector<char> buf(400);
        const int n = ComRead(buf.data(), buf.size(), 20 * 10);
        QCOMPARE(QByteArray(buf.data(), n), QByteArray("UPLD 1 2 3 4 5 6 7 8 9\r\n"));
    }

    void noEchoIndicators()
    {
        // With "OFF" every read is a time-out at once.
        link().selection = 0;
        ComOpen();
        for (int i = 1; i <= 149; ++i)
            ComReadByte();
        QVERIFY(indicatorEvents.isEmpty());
        ComReadByte();
        QCOMPARE(indicatorEvents, QList<EchoState>{EchoState::NoEcho});
        QCOMPARE(link().echo, EchoState::NoEcho);
        for (int i = 0; i < 10; ++i)
            ComReadByte();
        QCOMPARE(link().NoEchoCount, 151);
        QCOMPARE(indicatorEvents.size(), 1);

        // The device comes back: 149 bytes leave red, the 150th shows green.
        mapPort(2, sim->slavePath());
        link().selection = 2;
        ComOpen();
        sim->writeRaw(QByteArray(150, 'a'));
        for (int i = 1; i <= 149; ++i) {
            ComReadByte();
            QVERIFY(link().ComReadOk);
        }
        QCOMPARE(link().echo, EchoState::NoEcho);
        ComReadByte();
        QCOMPARE(link().echo, EchoState::Echo);
        QCOMPARE(link().NoEchoCount, 1);
    }

    void writes()
    {
        useSim(2);
        const qint64 start = link().bytesWritten;
        QVERIFY(ComWriteLine(QByteArray()));
        QCOMPARE(link().bytesWritten - start, qint64(2));
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("\r\n"));
        sim->clearTranscript();
        QVERIFY(ComWriteLine(QByteArray("T250\r\n")));
        QCOMPARE(link().bytesWritten - start, qint64(10));
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("T250\r\n\r\n"));
        sim->clearTranscript();
        // A zero byte ends the text.
        QVERIFY(ComWriteLine(QByteArray("AB\0CD", 5)));
        QCOMPARE(link().bytesWritten - start, qint64(14));
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("AB\r\n"));
    }

    void writeReopensAClosedPort()
    {
        useSim(6);
        ComClose();
        QVERIFY(ComWriteByte('E'));
        QVERIFY(ComHandle());
        QVERIFY(deviceSettled());
        QCOMPARE(received(*sim), QByteArray("E"));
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
        QCOMPARE(ComReadLine(line, 5), 5);
        sim->writeRaw(QByteArray("stale again\r\n"));
        QVERIFY(deviceSettled());
        ComPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
        QCOMPARE(ComReadLine(line, sizeof line), 0);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstComLink t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_comlink.moc"
