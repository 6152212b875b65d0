// The record upload against the simulated device on a pseudo-terminal: the
// wire, the files it leaves, the table it shows, how it ends and stops.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "logger/datatexts.h"
#include "logger/loggerworker.h"
#include "logger/recordupload.h"
#include "logger/recordview.h"
#include "logger/uploadblocks.h"
#include "measure/mainwindow.h"
#include "sim/generate.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"
#include "uploadfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <memory>

using namespace rq7;
using namespace rq7test;

// Test class over the upload fixture; statuses collects every status string the upload emits, in
// order, so tests can check which came, which came last, or what followed "IFACE Start".
class TstUpload : public QObject, UploadFixture {
    Q_OBJECT
    QStringList statuses;

private slots:
    void initTestCase()
    {
        QVERIFY(setUpUpload());
        // Connected once for the whole run; init only clears the list, so each test sees just its
        // own statuses.
        connect(memo->upload(), &RecordUpload::status, this, [this](const QString &s) { statuses << s; });
    }
    void init()
    {
        // Cleared after the fixture is reset, so indexOf, mid and last in a test never reach an
        // earlier test's messages.
        QVERIFY(freshUpload());
        statuses.clear();
    }
    void cleanup()
    {
        // The prompt's unexpected count must stay zero after every test, and the simulated device
        // must not be left in interface mode.
        QCOMPARE(prompt->unexpected, 0);
        QVERIFY(!sim->interfaceMode()); // every upload leaves the device measuring
    }

    void aRecordEndToEnd()
    {
        // Stale bytes past what any upload receives must never reach a table.
        std::memset(transfer().RxBuffer, '9', kRxBufferSize);
        // An old text file is planted to show it survives until the new table is written over it.
        putFile(file("rq7cfg.tx2"), "old table");
        upload(2);
        // upload() only starts the transfer; the file stays as it was until run() drives it to the
        // end.
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), QByteArray("old table")); // until the new one replaces it
        // Before the upload is run, the table holds a single row.
        QCOMPARE(windows().TABLE2Form->model()->rowCount(), 1);
        run();
        QVERIFY(!memo->Timer1->isActive());
        // 2500 records are requested from entry 2 in blocks of 1000: starts 2, 1002 and 2002,
        // counts 1000 + 1000 + 500 = 2500.
        QCOMPARE(blockRequests(), (QList<QByteArray>{"U2 1000\r\n", "U1002 1000\r\n", "U2002 500\r\n"}));
        // The header request and the table request must both have gone out besides the block
        // requests.
        QVERIFY(sim->requests().contains("U0  2\r\n"));
        QVERIFY(sim->requests().contains("T21\r\n\r\n"));
        // The progress line reports the bytes received (RxLength) and the record count; the bar
        // ends full at 2500 of 2500.
        QCOMPARE(f1->Label2->text(), QString("Upload %1B. (2500 Records)").arg(transfer().RxLength));
        QCOMPARE(f1->Progress->value(), 2500);
        QCOMPARE(f1->Progress->maximum(), 2500);
        QVERIFY(statuses.contains("IFACE Start"));
        QVERIFY(statuses.contains("2500 Records"));
        QCOMPARE(statuses.last(), QString("IFACE Closed"));
        // The stop box is left checked once the upload has finished on its own.
        QVERIFY(f1->Stoped->isChecked());

        // The expected bytes are built from the simulator's own first record, so the comparison
        // does not depend on the device's data.
        const QByteArray blocks = blocksOf(tableOf(sim->model().records[0]));
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), blocks);
        const QByteArray text = currentTextOf(blocks);
        // A sanity floor, so an empty or near-empty conversion cannot pass by matching an equally
        // empty expectation.
        QVERIFY(text.size() > 10000);
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), text);
        // Both text files receive the same converted text.
        QCOMPARE(fileBytes(file("rq7cfg.tx4")), text);
        // Shown, in EU format.
        TTABLE2Form *t = windows().TABLE2Form;
        QVERIFY(t->isVisible());
        // 2500 entries at five a line make 500 lines, plus the title row: 501.
        QCOMPARE(t->model()->rowCount(), 501);
        // The data cells use a comma as decimal separator, while row 0 holds the column title.
        QVERIFY(t->model()->index(1, 3).data().toString().contains(','));
        QCOMPARE(t->model()->index(0, 3).data().toString(), QString("P1(bar)"));
        QVERIFY(windows().GForm2->isVisible());
        QVERIFY(prompt->asked.isEmpty());
    }

    void aTransientEndToEnd()
    {
        putFile(file("rq7cfg.tx1"), "old table");
        upload(0);
        run();
        const QList<QByteArray> table = tableOf(sim->model().transients[0]);
        const QByteArray blocks = blocksOf(table);
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), blocks);
        const QByteArray text = transientTextOf(blocks);
        QCOMPARE(fileBytes(file("rq7cfg.tx1")), text);
        QCOMPARE(fileBytes(file("rq7cfg.tx3")), text);
        // One request per 1000 entries, rounded up: the table's line count less 2, e.g. 2502 lines
        // give (2500 + 999) / 1000 = 3 requests.
        QCOMPARE(blockRequests().size(), int((table.size() - 2 + 999) / 1000));
        TTABLE1Form *t = windows().TABLE1Form;
        QVERIFY(t->isVisible());
        // A transient upload shows only the transient table; the record table stays hidden.
        QVERIFY(!windows().TABLE2Form->isVisible());
        QVERIFY(t->model()->rowCount() > 4);
    }

    void anEmptyTable_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("textFile");
        QTest::newRow("record 9, type 29") << 10 << "rq7cfg.tx2"; // empty in the default device
        QTest::newRow("transient 2, type 39") << 1 << "rq7cfg.tx1";
    }
    void anEmptyTable()
    {
        QFETCH(int, entry);
        QFETCH(QString, textFile);
        putFile(dir.filePath(textFile), "old table");
        upload(entry);
        run();
        // After "IFACE Start" exactly two statuses follow, "NULL" then "NULL, IFACE Closed";
        // nothing else may be emitted for an empty entry.
        QCOMPARE(statuses.mid(statuses.indexOf("IFACE Start") + 1), (QStringList{"NULL", "NULL, IFACE Closed"}));
        // An empty entry removes the old text file rather than keeping it, and no temporary file
        // is left.
        QVERIFY(!QFile::exists(dir.filePath(textFile)));
        QVERIFY(!QFile::exists(file("rq7cfg.tmp")));
        QVERIFY(!windows().TABLE2Form->isVisible());
        QVERIFY(!windows().TABLE1Form->isVisible());
        QVERIFY(blockRequests().isEmpty());
        QVERIFY(prompt->asked.isEmpty()); // type 29: no box
    }

    void headersThatEndTheUpload_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box"); // empty: none
        // Each row gives a header reply, the status expected just before the closing one, and the
        // box text; "N in a word" and "type 0" both give "No Record".
        QTest::newRow("type 0") << QByteArray("UPLD 00000 00002 00000 00002\r\n") << "IFACE Start" << "No Record";
        QTest::newRow("type 99") << QByteArray("UPLD 00000 00002 00099 00002\r\n") << "No Record"
                                 << "Bad data format";
        QTest::newRow("N in a word") << QByteArray("UPLD 00000 0N002 00020 00900\r\n") << "IFACE Start"
                                     << "No Record";
        QTest::newRow("one entry") << QByteArray("UPLD 00000 00002 00020 00001\r\n") << "NULL" << "";
        QTest::newRow("no UPLD") << QByteArray("garbage\r\n") << "IFACE Start" << "";
    }
    void headersThatEndTheUpload()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, status);
        QFETCH(QString, box);
        // The stale type is set on purpose, so the outcome depends on the header just received and
        // not on what the buffer held before.
        transfer().UploadType = 20; // left by an earlier transfer
        sim->setReplyOverride(replyTo("U0  2", header));
        if (!box.isEmpty())
            prompt->answers = {Answer::Ok};
        upload(2);
        run();
        // The next-to-last status, the one before the closing status, tells how far the upload
        // got.
        QCOMPARE(statuses.at(statuses.size() - 2), status);
        QVERIFY(blockRequests().isEmpty());
        // Only rows with a box text expect one box, always captioned "Transfer aborted"; no row
        // requests a block.
        QCOMPARE(prompt->asked.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(prompt->asked[0].text, box);
            QCOMPARE(prompt->asked[0].caption, QString("Transfer aborted"));
        }
    }

    void lengthsAreCapped_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("records");
        // The header's last word less 2 is the record count, capped: 600000, 4000000000 and 518147
        // all give 518144, 300000 for a transient gives 240011, and 3 gives 1.
        QTest::newRow("record 600000") << 2 << QByteArray("UPLD 00000 00002 00020 600000\r\n") << "518144 Records";
        QTest::newRow("record 4,000,000,000") << 2 << QByteArray("UPLD 00000 00002 00021 4000000000\r\n")
                                              << "518144 Records";
        QTest::newRow("record 518147") << 2 << QByteArray("UPLD 00000 00002 00022 518147\r\n") << "518144 Records";
        QTest::newRow("transient 300000") << 0 << QByteArray("UPLD 00000 00002 00030 300000\r\n") << "240011 Records";
        QTest::newRow("record 3") << 2 << QByteArray("UPLD 00000 00002 00020 00003\r\n") << "1 Records";
    }
    void lengthsAreCapped()
    {
        QFETCH(int, entry);
        QFETCH(QByteArray, header);
        QFETCH(QString, records);
        // The header is answered and the first block request gets an empty reply, so the cap shows
        // only in the status and the box.
        sim->setReplyOverride([header](const QByteArray &r) -> std::optional<QByteArray> {
            if (r.startsWith("U0  2"))
                return header;
            if (r.startsWith("U2 "))
                return QByteArray(); // the device falls silent
            return std::nullopt;
        });
        // One Ok is queued for the box that reports the silent device.
        prompt->answers = {Answer::Ok};
        upload(entry);
        run();
        QVERIFY(statuses.contains(records));
        // After a block request goes unanswered, no further block is requested.
        QCOMPARE(blockRequests().size(), 1);
        // Nothing came: said so, and no table is built from the buffer.
        QCOMPARE(prompt->asked.size(), 1);
        // The box counts zero records received; the temporary file exists but stays empty, so
        // nothing from the buffer becomes a table.
        QVERIFY(prompt->asked[0].text.contains("after 0 of"));
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), QByteArray());
    }

    // A block reply without "UPLD": the blocks before it are kept and
    // finished; nothing stale, nothing half made.
    void aBlockWithoutItsHeader()
    {
        // The receive buffer is filled with '7' so any stale byte that reached a file would show.
        std::memset(transfer().RxBuffer, '7', kRxBufferSize);
        // The block from entry 1002 has "UPLD" at 20: too late.
        sim->setReplyOverride(replyTo("U1002 ", "12345678901234567890UPLD 01002 01000 1 2 3\r\n"));
        prompt->answers = {Answer::Ok};
        upload(2);
        run();
        // The first block reply is its first line with its LF restored, since split drops it.
        const QByteArray first = blocksOf(tableOf(sim->model().records[0])).split('\n').first() + '\n';
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), first);
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(first));
        QCOMPARE(prompt->asked.size(), 1);
        // The first block of 1000 entries counts; the broken second one does not.
        QVERIFY(prompt->asked[0].text.contains("after 1000 of 2500"));
        QCOMPARE(windows().TABLE2Form->model()->rowCount(), 201); // 1000 entries of 5 a line
    }

    void markerPositionsInABlock_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("kept");
        QTest::newRow("UPLD at 19") << 19 << true;
        QTest::newRow("UPLD at 20") << 20 << false;
    }
    void markerPositionsInABlock()
    {
        QFETCH(int, position);
        QFETCH(bool, kept);
        // position filler bytes precede the marker, so the marker starts exactly at that offset.
        const QByteArray reply = QByteArray(position, 'x') + "UPLD 00002 00003 10 20 30\r\n";
        sim->setReplyOverride([reply](const QByteArray &r) -> std::optional<QByteArray> {
            if (r.startsWith("U0  2"))
                return QByteArray("UPLD 00000 00002 00020 00005\r\n");
            if (r.startsWith("U2 "))
                return reply;
            return std::nullopt;
        });
        if (!kept)
            prompt->answers = {Answer::Ok};
        upload(2);
        run();
        // A header whose last word is 5 gives one request for 3 entries from entry 2.
        QCOMPARE(blockRequests(), QList<QByteArray>{"U2 3\r\n"});
        // A marker at offset 19 is kept with the filler turned into spaces; at offset 20 the block
        // is rejected and the file stays empty.
        QCOMPARE(fileBytes(file("rq7cfg.tmp")),
                 kept ? QByteArray(position, ' ') + "UPLD 00002 00003 10 20 30\r\n" : QByteArray());
    }

    // Chunks of 100 bytes: a reply of 250 bytes is read whole; one whose
    // 100th byte is LF ends there.
    void chunkedBlockReads_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("block");
        const QByteArray head = "UPLD 00002 00003";
        // 16 header bytes, 231 spaces and " 1\n" make exactly 250 bytes, more than two 100-byte
        // chunks.
        const QByteArray whole = head + QByteArray(250 - head.size() - 3, ' ') + " 1\n";
        QTest::newRow("250 bytes") << whole << whole;
        // 16 header bytes, 83 spaces and LF make 100 bytes, so the LF is the last byte of the
        // first chunk.
        const QByteArray cut = head + QByteArray(99 - head.size(), ' ') + '\n';
        // Bytes after that LF must not join the block; only the first 100 bytes are kept.
        QTest::newRow("LF as the 100th byte") << cut + "rest 7 8\r\n" << cut;
    }
    void chunkedBlockReads()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, block);
        sim->setReplyOverride([reply](const QByteArray &r) -> std::optional<QByteArray> {
            if (r.startsWith("U0  2"))
                return QByteArray("UPLD 00000 00002 00020 00005\r\n");
            if (r.startsWith("U2 "))
                return reply;
            // The end request is answered with MEAS so the upload closes normally.
            if (r == "E")
                return QByteArray("MEAS\r\n");
            return std::nullopt;
        });
        upload(2);
        tickUntilState(UploadState::BlockReply);
        // The reply is in, and no time has passed since its last byte: a
        // reply ending in LF is over without waiting out the silence.
        settleLink(*sim);
        // A single tick by hand, with the reply already settled and no time advanced, must take
        // the state on to NextBlock.
        memo->Timer1Timer();
        QCOMPARE(state(), UploadState::NextBlock);
        // The length received equals the expected block exactly: 250 for the whole reply, 100 for
        // the cut one.
        QCOMPARE(transfer().RxLength, std::size_t(block.size()));
        run();
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), block);
        // Whatever followed the cut is drained by the next exchange.
        ComPurge(PurgeRxClear);
    }

    void stopBetweenBlocksEndsInOrder()
    {
        upload(2);
        tickUntilState(UploadState::BlockReply);
        // NextBlock after BlockReply means the first block has been taken in whole.
        tickUntilState(UploadState::NextBlock); // the first block is in
        // Stopping between blocks finishes with what came: one request, its block written and
        // shown, no box.
        f1->Stoped->setChecked(true);
        run();
        QCOMPARE(blockRequests().size(), 1);
        const QByteArray first = blocksOf(tableOf(sim->model().records[0])).split('\n').first() + '\n';
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), first);
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(first));
        QVERIFY(windows().TABLE2Form->isVisible());
        QVERIFY(prompt->asked.isEmpty());
    }

    // Stop seen as a block reply begins: nothing written, and the device is
    // taken out of interface mode after what it still sends.
    void stopAtABlockReplyAbandons()
    {
        putFile(file("rq7cfg.tx2"), "old table");
        upload(2);
        tickUntilState(UploadState::BlockReply);
        // Stopping while a block reply is expected abandons the upload: no temporary file, the old
        // table kept, the record table hidden.
        f1->Stoped->setChecked(true);
        run();
        QVERIFY(!memo->Timer1->isActive());
        QCOMPARE(blockRequests().size(), 1);
        QVERIFY(!QFile::exists(file("rq7cfg.tmp")));
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), QByteArray("old table"));
        QVERIFY(!windows().TABLE2Form->isVisible());
        // The last request sent is the end, after whatever the device still sent.
        QCOMPARE(sim->requests().last(), QByteArray("E"));
        QVERIFY(!Exchange::deviceInInterfaceMode());
        // Timer2 is ticked once by hand and must stop itself on that tick.
        memo->Timer2Timer(); // stops on its next tick
        QVERIFY(!memo->Timer2->isActive());
    }

    void aFailedUploadKeepsTheOldTable()
    {
        putFile(file("rq7cfg.tx2"), "old table");
        // A silent device never answers the handshake; 50 ticks show the upload waits in Handshake
        // and leaves the old file alone.
        sim->setSilent(true);
        upload(2);
        for (int n = 0; n < 50; ++n)
            tick();
        QCOMPARE(state(), UploadState::Handshake); // repeats while nobody answers
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), QByteArray("old table"));
        QFile::remove(file("rq7cfg.tx2"));
        // The timers are stopped by hand, because a silent device would keep the upload waiting in
        // Handshake.
        StopTransferTimers();
        sim->setSilent(false);
        // A 'P' the silent device took in left it in interface mode.
        ComWriteByte('E');
        // The end byte is settled and the receive side purged so the device's reply cannot reach
        // the next test.
        settled(*sim);
        ComPurge(PurgeRxClear);
    }

    void filesThatCannotBeWritten()
    {
        // Directories in the files' places: nothing can replace them, whatever
        // the rights of the user running this.
        QVERIFY(QDir(dir.path()).mkpath("rq7cfg.tx2/x"));
        // Both paths are made directories so that neither file can be written over.
        QVERIFY(QDir(dir.path()).mkpath("rq7cfg.tmp/x"));
        prompt->answers = {Answer::Ok};
        upload(2);
        run();
        QCOMPARE(prompt->asked.size(), 1);
        // A single box names both files that could not be written.
        QVERIFY(prompt->asked[0].text.contains("rq7cfg.tmp"));
        QVERIFY(prompt->asked[0].text.contains("rq7cfg.tx2"));
        // The new table is shown (and can be saved elsewhere), not an old one.
        QCOMPARE(windows().TABLE2Form->model()->rowCount(), 501);
        // The directories are removed so later tests can write these files again.
        QDir(file("rq7cfg.tx2")).removeRecursively();
        QDir(file("rq7cfg.tmp")).removeRecursively();
    }

    // Every block came whole but the end's answer did not: the table is
    // written and shown all the same, as the progress line says 2500, and
    // the device is still taken for one in interface mode.
    void anEndWithoutMeas_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("another answer") << QByteArray("NOPE\r\n");
        QTest::newRow("cut") << QByteArray("ME");
        QTest::newRow("none") << QByteArray();
    }
    void anEndWithoutMeas()
    {
        QFETCH(QByteArray, reply);
        putFile(file("rq7cfg.tx2"), "old table");
        // Only the end request is overridden; every block still comes whole.
        sim->setReplyOverride(replyTo("E", reply));
        upload(2);
        run();
        QVERIFY(!memo->Timer1->isActive());
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), recordBlocks());
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(recordBlocks()));
        QVERIFY(windows().TABLE2Form->isVisible());
        // The label counts the full bytes of all record blocks and 2500 records although the end
        // was not confirmed.
        QCOMPARE(f1->Label2->text(), QString("Upload %1B. (2500 Records)").arg(recordBlocks().size()));
        QVERIFY(prompt->asked.isEmpty());
        // Without a MEAS answer the device is still taken to be in interface mode.
        QVERIFY(Exchange::deviceInInterfaceMode());
        // The override is dropped and an end sent by hand, so the device returns to measuring
        // before cleanup checks it.
        sim->setReplyOverride(nullptr);
        ComWriteByte('E');
        settled(*sim);
        // Whatever the device answered to that end is purged so the next test starts with an empty
        // receive side.
        ComPurge(PurgeRxClear);
    }
};

int main(int argc, char **argv)
{
    // Strict message handling is installed before the application object is built.
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstUpload t;
    // The test object runs through the strict runner, whose result is the exit code.
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_upload.moc"
