// Where a reply ends when it is read without blocking: the same place a
// reader waiting on each byte would have ended it. Bytes come from the
// simulated device over a pseudo-terminal; the link's clock is moved by
// hand, so every arrival time is exact.
#include "link/comlink.h"
#include "link/replyreader.h"
#include "sim/simulator.h"
#include "support/linkclock.h"
#include "support/simhelpers.h"
#include "support/strictmessages.h"

#include <QtTest>
#include <memory>

using namespace rq7;
using rq7sim::Simulator;
using Status = ReplyReader::Status;

// One delivery from the simulated device. endOfReply moves the clock by the difference to each
// non-negative offset in list order, so rows give those offsets in rising order.
struct Arrival {
    int at; // ms after the read began; below 0: already waiting when it began
    QByteArray bytes;
};
// These declarations let the arrival list and the reader's status travel through addColumn and
// QFETCH as test-data columns.
Q_DECLARE_METATYPE(QList<Arrival>)
Q_DECLARE_METATYPE(ReplyReader::Status)

constexpr int kLine = 0, kBlock = 1, kChunks = 2;

// Every row shares one open link. Each row drains what its reader left, so the next row starts
// with an empty receive queue.
class TstReplyReader : public QObject {
    Q_OBJECT
    std::unique_ptr<Simulator> sim;
    std::unique_ptr<rq7test::ManualClock> clock;

    // Sends bytes as the device and makes the link take them in while the clock stands still, so
    // they all carry one arrival time. It pumps for at most 100 rounds of 10 ms waits, until the
    // link's received count catches up with everything the simulator has sent.
    void arrive(const QByteArray &bytes)
    {
        sim->writeRaw(bytes);
        // The written bytes must already have left the simulator, or the loop below would wait on
        // bytes that are not yet in the terminal.
        QVERIFY(sim->waitIdle(0));
        // The bytes are in the terminal; take them in now, at the clock's time.
        for (int i = 0; i < 100 && link().bytesReceived < sim->sentTotal() - sentBase; ++i)
            link().waitForBytes(10), link().pump();
    }
    // The offset between the simulator's sent total and the link's received count. sentTotal() -
    // sentBase is the received count to reach once all written bytes are in.
    qint64 sentBase = 0;

private slots:
    // The clock is created before ComOpen, and port 3 is mapped to the simulator's terminal before
    // it is selected and opened.
    void initTestCase()
    {
        sim = std::make_unique<Simulator>();
        QVERIFY(sim->start());
        rq7test::mapPort(3, sim->slavePath());
        clock = std::make_unique<rq7test::ManualClock>();
        link().selection = 3;
        ComOpen();
        QVERIFY(ComHandle());
        // For example, if the simulator has sent 20 bytes and the link counted 5, sentBase is 15.
        // After 4 more are written, arrive pumps until bytesReceived reaches 9.
        sentBase = sim->sentTotal() - link().bytesReceived;
    }
    // The clock is dropped first, then the link is reopened with selection 0.
    void cleanupTestCase()
    {
        clock.reset();
        link().selection = 0;
        ComOpen();
    }

    // Each row gives how the reader is started, when the bytes come, the single moment it is
    // polled, and what it must hold and leave queued.
    void endOfReply_data()
    {
        QTest::addColumn<int>("mode");     // kLine, kBlock (ComRead) or kChunks (100-byte ComReads up to LF)
        QTest::addColumn<int>("limit");    // bytes (line) or n (block)
        QTest::addColumn<int>("firstWait");
        QTest::addColumn<QList<Arrival>>("arrivals");
        QTest::addColumn<int>("pollAt");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("left"); // still queued for the next read
        const int w = kNormalByteWaitMs;
        const int none = ReplyReader::kNoFirstLimit;
        // Bytes at 5 ms with poll at 5 + w give Done, while the next row polls at 4 + w and gets
        // Pending: the reply ends exactly one byte wait after its last byte.
        QTest::newRow("ends a byte time after its last byte")
            << kLine << 102 << w << QList<Arrival>{{5, "OK\r\n"}} << 5 + w << Status::Done << QByteArray("OK\r\n")
            << QByteArray();
        QTest::newRow("not yet ended just before")
            << kLine << 102 << w << QList<Arrival>{{5, "OK\r\n"}} << 4 + w << Status::Pending << QByteArray("OK\r\n")
            << QByteArray();
        // A gap of exactly w splits the bytes even though both are in before the poll at 500. The
        // end is found from arrival times, not from when poll runs.
        QTest::newRow("a longer gap ends it, also when looked at late")
            << kLine << 102 << w << QList<Arrival>{{10, "AB"}, {10 + w, "CD"}} << 500 << Status::Done
            << QByteArray("AB") << QByteArray("CD");
        QTest::newRow("a shorter gap does not")
            << kLine << 102 << w << QList<Arrival>{{10, "AB"}, {9 + w, "CD"}} << 500 << Status::Done
            << QByteArray("ABCD") << QByteArray();
        QTest::newRow("silence") << kLine << 102 << w << QList<Arrival>{} << w << Status::Silent << QByteArray()
                                 << QByteArray();
        QTest::newRow("silence not yet") << kLine << 102 << w << QList<Arrival>{} << w - 1 << Status::Pending
                                         << QByteArray() << QByteArray();
        // The first byte at w + 30 misses a first wait of w, so the read is Silent and "AB" stays
        // queued.
        QTest::newRow("first byte after the wait, looked at late")
            << kLine << 102 << w << QList<Arrival>{{w + 30, "AB"}} << 500 << Status::Silent << QByteArray()
            << QByteArray("AB");
        QTest::newRow("no limit on the first byte")
            << kLine << 102 << none << QList<Arrival>{{500, "AB"}} << 500 + w << Status::Done << QByteArray("AB")
            << QByteArray();
        // 150 bytes against a limit of 102: Done with no wait, 102 taken and 48 left.
        QTest::newRow("limit reached: ends at once")
            << kLine << 102 << w << QList<Arrival>{{5, QByteArray(150, 'x')}} << 5 << Status::Done
            << QByteArray(102, 'x') << QByteArray(48, 'x');
        // Line mode turns commas into points; the block row below keeps "UPLD 1,5" raw.
        QTest::newRow("commas become points") << kLine << 102 << w << QList<Arrival>{{1, "1,5 2,25"}} << 200
                                              << Status::Done << QByteArray("1.5 2.25") << QByteArray();
        // "MEA" came 1000 ms before the start, yet "S\r\n" at w - 1 joins it. The gap is not
        // counted from those bytes' own arrival.
        QTest::newRow("bytes already waiting, then the rest")
            << kLine << 102 << w << QList<Arrival>{{-1000, "MEA"}, {w - 1, "S\r\n"}} << 500 << Status::Done
            << QByteArray("MEAS\r\n") << QByteArray();
        // A block of n entries: first byte within min(30 n + 40, 1000) ms,
        // then ended by a gap of one byte wait (70 ms); raw bytes.
        QTest::newRow("block: late first byte within a second")
            << kBlock << 100 << 0 << QList<Arrival>{{900, "UPLD 1,5"}} << 2000 << Status::Done
            << QByteArray("UPLD 1,5") << QByteArray();
        // With n = 100 the first-byte limit is min(3040, 1000) = 1000. A byte at 900 counts, one
        // at exactly 1000 is too late.
        QTest::newRow("block: first byte after a second")
            << kBlock << 100 << 0 << QList<Arrival>{{1000, "UPLD"}} << 2000 << Status::Silent << QByteArray()
            << QByteArray("UPLD");
        // With n = 2 the limit is min(100, 1000) = 100, so "AB" at 100 ms is already too late.
        QTest::newRow("block: short total time-out")
            << kBlock << 2 << 0 << QList<Arrival>{{100, "AB"}} << 2000 << Status::Silent << QByteArray()
            << QByteArray("AB");
        // "CD" arrives 70 ms after "AB", one full byte wait, so the block ends at "AB".
        QTest::newRow("block: ended by a byte wait's gap")
            << kBlock << 100 << 0 << QList<Arrival>{{10, "AB"}, {80, "CD"}} << 2000 << Status::Done << QByteArray("AB")
            << QByteArray("CD");
        // A USB-serial adapter sends a short last packet after its latency timer.
        QTest::newRow("block: a 45 ms adapter gap is not the end")
            << kBlock << 100 << 0 << QList<Arrival>{{10, "AB"}, {55, "CD"}} << 2000 << Status::Done
            << QByteArray("ABCD") << QByteArray();
        // The upload's block reply: 100-byte reads until one ends in LF.
        QTest::newRow("chunks: 100, 100 and 50 bytes, the last ending in LF")
            << kChunks << 4000 << 0
            << QList<Arrival>{{10, QByteArray(100, 'a')}, {20, QByteArray(100, 'b')}, {30, QByteArray(49, 'c') + '\n'}}
            << 1000 << Status::Done << QByteArray(100, 'a') + QByteArray(100, 'b') + QByteArray(49, 'c') + '\n'
            << QByteArray();
        // 99 bytes plus LF fill one 100-byte read that ends in LF, so "more\n" is left for the
        // next read.
        QTest::newRow("chunks: a 100th byte LF ends it there")
            << kChunks << 4000 << 0 << QList<Arrival>{{10, QByteArray(99, 'a') + "\nmore\n"}} << 1000 << Status::Done
            << QByteArray(99, 'a') + '\n' << QByteArray("more\n");
        // A chunk without LF keeps the read going across a 590 ms pause; a 1090 ms pause in the
        // next row ends it with what it has.
        QTest::newRow("chunks: a pause after a chunk without LF")
            << kChunks << 4000 << 0 << QList<Arrival>{{10, "AB"}, {600, "CD\n"}} << 2000 << Status::Done
            << QByteArray("ABCD\n") << QByteArray();
        QTest::newRow("chunks: a chunk read that gets nothing")
            << kChunks << 4000 << 0 << QList<Arrival>{{10, "AB"}, {1100, "CD\n"}} << 2000 << Status::Done
            << QByteArray("AB") << QByteArray("CD\n");
        // No LF arrives, so the capacity of 150 is what stops the read.
        QTest::newRow("chunks: never past the capacity")
            << kChunks << 150 << 0 << QList<Arrival>{{10, QByteArray(200, 'a')}} << 1000 << Status::Done
            << QByteArray(150, 'a') << QByteArray(50, 'a');
        QTest::newRow("block: n bytes") << kBlock << 4 << 0 << QList<Arrival>{{10, "ABCDEF"}} << 10 << Status::Done
                                        << QByteArray("ABCD") << QByteArray("EF");
    }
    // Bytes already waiting are delivered and aged before the reader starts. The others land at
    // exact offsets, and a single poll at pollAt must work out the end from stored timestamps.
    void endOfReply()
    {
        QFETCH(int, mode);
        QFETCH(int, limit);
        QFETCH(int, firstWait);
        QFETCH(QList<Arrival>, arrivals);
        QFETCH(int, pollAt);
        QFETCH(Status, status);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, left);
        // A row that left bytes queued would push them into this row's reply.
        QCOMPARE(link().queued(), std::size_t(0));
        int earliest = 0;
        for (const Arrival &a : arrivals)
            if (a.at < 0) {
                arrive(a.bytes);
                earliest = std::min(earliest, a.at);
            }
        // For example, an earliest offset of -1000 moves the clock 1000 ms, so the read starts
        // 1000 ms after those bytes came.
        clock->advance(-earliest); // they came that long before the read began
        ReplyReader r;
        const qint64 start = clock->now();
        if (mode == kBlock)
            r.startBlock(std::size_t(limit));
        else if (mode == kChunks)
            r.startChunks(std::size_t(limit), 100, '\n');
        else
            r.startLine(std::size_t(limit), firstWait);
        for (const Arrival &a : arrivals) {
            if (a.at < 0)
                continue;
            // Advances by the difference, so the bytes land at exactly start + a.at.
            clock->advance(start + a.at - clock->now());
            arrive(a.bytes);
        }
        clock->advance(start + pollAt - clock->now());
        QCOMPARE(r.poll(), status);
        QCOMPARE(r.bytes(), reply);
        QByteArray rest;
        // The leftovers are read raw, bypassing the reader, and doing so empties the queue for the
        // next row.
        while (link().hasByte())
            rest += link().takeRaw();
        QCOMPARE(rest, left);
    }

    void timeOutsAreCounted()
    {
        // A line read ends with one timed-out byte read, as ComReadLine does;
        // every byte read counts the other way.
        link().NoEchoCount = 10;
        ReplyReader r;
        r.startLine(102, kNormalByteWaitMs);
        clock->advance(1);
        arrive("abc");
        clock->advance(kNormalByteWaitMs);
        QCOMPARE(r.poll(), Status::Done);
        // Three bytes read count down and the closing timed-out read counts up: 10 - 3 + 1 = 8.
        QCOMPARE(link().NoEchoCount, 10 - 3 + 1);
        r.startLine(102, kNormalByteWaitMs);
        clock->advance(kNormalByteWaitMs);
        QCOMPARE(r.poll(), Status::Silent);
        // A read with no byte at all adds only its one time-out: 8 + 1 = 9. It also leaves
        // ComReadOk false.
        QCOMPARE(link().NoEchoCount, 9);
        QVERIFY(!link().ComReadOk);
    }
};

int main(int argc, char **argv)
{
    // Strict message handling is installed before the application object exists.
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstReplyReader t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_replyreader.moc"
