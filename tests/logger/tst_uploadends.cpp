// How a record upload ends when it does not end well, against the simulated
// device on a pseudo-terminal: a device that stops answering, is unplugged or
// starts a block late, the user leaving the page, an empty text, a file that
// cannot be written.
#include "app/application.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/exchange.h"
#include "link/interfacemode.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "tables/tablemodel.h"
#include "uploadfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

namespace {

enum class Cut { Silent, Unplugged, NoUpld };

} // namespace
Q_DECLARE_METATYPE(Cut)

class TstUploadEnds : public QObject, UploadFixture {
    Q_OBJECT

    // Record 1's first block has come; the second is asked for next.
    void uploadTheFirstBlock()
    {
        upload(2);
        tickUntilState(UploadState::BlockReply);
        tickUntilState(UploadState::NextBlock);
    }
    // False, the test failed, when the request did not go.
    bool askForTheSecondBlock()
    {
        tick();
        return state() == UploadState::BlockReply;
    }
    // A device left in interface mode (silent, or answering 'E' wrongly) is
    // brought back to measuring for the next test.
    void leaveInterfaceMode()
    {
        sim->setSilent(false);
        sim->setReplyOverride(nullptr);
        ComWriteByte('E');
        settled(*sim);
        ComPurge(PurgeRxClear);
    }

private slots:
    void initTestCase() { QVERIFY(setUpUpload()); }
    void init() { QVERIFY(freshUpload()); }
    void cleanup()
    {
        QCOMPARE(prompt->unexpected, 0);
        QVERIFY(!sim->interfaceMode());
    }

    // The whole blocks that came are finished, written and shown, and the
    // box says how many came and why it ended, whatever the device answers
    // to the 'E' it is still sent.
    void cutAfterTheFirstBlock_data()
    {
        QTest::addColumn<Cut>("cut");
        QTest::addColumn<QString>("said");
        QTest::newRow("falls silent") << Cut::Silent
                                      << "The device stopped answering after 1000 of 2500 records. The records "
                                         "received are shown.";
        QTest::newRow("unplugged: the terminal closed")
            << Cut::Unplugged
            << "The device stopped answering after 1000 of 2500 records. The records received are shown.";
        QTest::newRow("answers without UPLD, and not MEAS")
            << Cut::NoUpld
            << "The device answered without data after 1000 of 2500 records. The records received are shown.";
    }
    void cutAfterTheFirstBlock()
    {
        QFETCH(Cut, cut);
        QFETCH(QString, said);
        uploadTheFirstBlock();
        if (cut == Cut::Silent) {
            sim->setSilent(true);
        } else if (cut == Cut::NoUpld) {
            sim->setReplyOverride([](const QByteArray &r) -> std::optional<QByteArray> {
                if (r.startsWith("U1002 "))
                    return QByteArray("BUSY\r\n");
                if (r == "E")
                    return QByteArray("NOPE\r\n");
                return std::nullopt;
            });
        }
        if (cut == Cut::Unplugged) {
            settled(*sim);
            sim->stop();
        }
        prompt->answers = {Answer::Ok};
        QVERIFY(askForTheSecondBlock());
        run();
        QVERIFY(!memo->Timer1->isActive());
        const QByteArray first = recordBlock(0);
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), first);
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(first));
        QCOMPARE(fileBytes(file("rq7cfg.tx4")), currentTextOf(first));
        QVERIFY(windows().TABLE2Form->isVisible());
        QCOMPARE(windows().TABLE2Form->model()->rowCount(), 201); // 1000 entries of 5 a line
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, said);
        QCOMPARE(prompt->asked[0].caption, QString("Transfer aborted"));
        if (cut == Cut::Unplugged) {
            QVERIFY(sim->start());
            mapPorts(4, sim.get());
            attachLink(*sim);
        } else {
            QCOMPARE(sim->requests().last(), QByteArray("E"));
            leaveInterfaceMode();
        }
    }

    void nothingCame()
    {
        sim->setReplyOverride(replyTo("U2 ", QByteArray())); // silent from the first block on
        prompt->answers = {Answer::Ok};
        upload(2);
        run();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text,
                 QString("The device stopped answering after 0 of 2500 records. No record was received."));
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), QByteArray());
        QVERIFY(!windows().TABLE2Form->isVisible());
        QVERIFY(!windows().GForm2->isVisible());
    }

    // A block may begin, or go on after a pause, as late as a 100-byte read's
    // time-out allows: 30 ms a byte and 40 ms (330 and 340 with the slow set).
    void lateBlocks_data()
    {
        QTest::addColumn<int>("firstPart"); // bytes of the second block sent at once
        QTest::addColumn<int>("delayMs");   // the rest after this long
        QTest::addColumn<bool>("slowSet");
        QTest::newRow("starts after 1.5 s") << 0 << 1500 << false;
        QTest::newRow("a pause of 1.5 s after 150 bytes") << 150 << 1500 << false;
        QTest::newRow("starts after 3 s") << 0 << 3000 << false;
        QTest::newRow("slow set: starts after 20 s") << 0 << 20000 << true;
    }
    void lateBlocks()
    {
        QFETCH(int, firstPart);
        QFETCH(int, delayMs);
        QFETCH(bool, slowSet);
        const QByteArray second = recordBlock(1);
        sim->setReplyOverride(replyTo("U1002 ", second.left(firstPart)));
        link().slowSet = slowSet;
        uploadTheFirstBlock();
        QVERIFY(askForTheSecondBlock());
        tick(); // the reply's read begins
        const qint64 begun = clock->now();
        while (clock->now() + kNormalByteWaitMs < begun + delayMs)
            tick();
        clock->advance(begun + delayMs - clock->now());
        sim->writeRaw(second.mid(firstPart));
        settleLink(*sim);
        run();
        link().slowSet = false;
        QCOMPARE(blockRequests(), (QList<QByteArray>{"U2 1000\r\n", "U1002 1000\r\n", "U2002 500\r\n"}));
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), recordBlocks());
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(recordBlocks()));
        QVERIFY(prompt->asked.isEmpty());
    }

    // A block that never starts is given up when that time-out has passed.
    void aBlockThatNeverStarts_data()
    {
        QTest::addColumn<bool>("slowSet");
        QTest::addColumn<int>("timeOutMs");
        QTest::newRow("normal set") << false << 30 * 100 + 40;
        QTest::newRow("slow set") << true << 330 * 100 + 340;
    }
    void aBlockThatNeverStarts()
    {
        QFETCH(bool, slowSet);
        QFETCH(int, timeOutMs);
        sim->setReplyOverride(replyTo("U1002 ", QByteArray()));
        link().slowSet = slowSet;
        prompt->answers = {Answer::Ok};
        uploadTheFirstBlock();
        QVERIFY(askForTheSecondBlock());
        tick(); // the reply's read begins
        const qint64 begun = clock->now();
        while (state() == UploadState::BlockReply && clock->now() - begun < 100000)
            tick();
        const qint64 gaveUp = clock->now() - begun;
        QVERIFY2(gaveUp >= timeOutMs && gaveUp < timeOutMs + kNormalByteWaitMs, qPrintable(QString::number(gaveUp)));
        run();
        link().slowSet = false;
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), recordBlock(0));
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("The device stopped answering after 1000 of 2500 records. The "
                                                "records received are shown."));
    }

    void leavingThePage()
    {
        putFile(file("rq7cfg.tx2"), "old table");
        uploadTheFirstBlock();
        QVERIFY(askForTheSecondBlock());
        QVERIFY(memo->Timer2->isActive());
        memo->Timer2Timer(); // the animation runs
        QVERIFY(std::any_of(std::begin(f1->Image), std::end(f1->Image), [](QLabel *l) { return !l->isHidden(); }));
        f1->Tabs->setCurrentIndex(1);
        QVERIFY(!memo->Timer1->isActive());
        QVERIFY(!memo->Timer2->isActive());
        for (QLabel *l : f1->Image)
            QVERIFY(l->isHidden());
        QCOMPARE(f1->Label1->text(), QString("Upload abandoned"));
        QCOMPARE(settled(*sim).right(1), QByteArray("E"));
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), QByteArray("old table")); // whole, until a new one replaces it
        QVERIFY(!windows().TABLE2Form->isVisible());
        QVERIFY(prompt->asked.isEmpty());
        f1->Tabs->setCurrentIndex(2);
        ComPurge(PurgeRxClear); // what the device still sent of the block
    }

    // A text the builders gave up on is written as such and opens no window.
    void anEmptyText_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("textFile");
        QTest::newRow("transient, first scale 0")
            << 0 << QByteArray("UPLD 00000 00002 00030 00014\r\n")
            << QByteArray("UPLD 00002 00012 100 3600 0 0 4096 0 400 1000 0 0 5 6\r\n") << "rq7cfg.tx1";
        QTest::newRow("record, no numbers") << 2 << QByteArray("UPLD 00000 00002 00020 00003\r\n")
                                            << QByteArray("UPLD\r\n") << "rq7cfg.tx2";
    }
    void anEmptyText()
    {
        QFETCH(int, entry);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, block);
        QFETCH(QString, textFile);
        sim->setReplyOverride([header, block](const QByteArray &r) -> std::optional<QByteArray> {
            if (r.startsWith("U0  2"))
                return header;
            if (r.startsWith("U2 "))
                return block;
            return std::nullopt;
        });
        upload(entry);
        run();
        QCOMPARE(fileBytes(dir.filePath(textFile)), QByteArray(1, '\0'));
        const Windows &w = windows();
        for (QWidget *window : {static_cast<QWidget *>(w.TABLE1Form), static_cast<QWidget *>(w.TABLE2Form),
                                static_cast<QWidget *>(w.GForm1), static_cast<QWidget *>(w.GForm2)})
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
        QVERIFY(prompt->asked.isEmpty());
    }

    // Only the files that could not be written are named.
    void filesNotWritten_data()
    {
        QTest::addColumn<QStringList>("blocked"); // directories in their places
        QTest::addColumn<QString>("named"); // a pattern
        // Each named with the system's reason in brackets.
        QTest::newRow("the copy") << QStringList{"rq7cfg.tx4"} << "rq7cfg\\.tx4 \\([^)]+\\)";
        QTest::newRow("the raw file and the copy") << QStringList{"rq7cfg.tmp", "rq7cfg.tx4"}
                                                   << "rq7cfg\\.tmp \\([^)]+\\), rq7cfg\\.tx4 \\([^)]+\\)";
    }
    void filesNotWritten()
    {
        QFETCH(QStringList, blocked);
        QFETCH(QString, named);
        for (const QString &b : blocked) {
            QFile::remove(dir.filePath(b));
            QVERIFY(QDir(dir.path()).mkpath(b + "/x"));
        }
        prompt->answers = {Answer::Ok};
        upload(2);
        run();
        QCOMPARE(prompt->asked.size(), 1);
        const QString pattern = QRegularExpression::escape(
                                    QString("These files could not be written in %1: ").arg(QDir::toNativeSeparators(dir.path())))
                                + named
                                + QRegularExpression::escape(". The uploaded table is shown; save it elsewhere with Save Txt.");
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(prompt->asked[0].text).hasMatch(),
                 qPrintable(prompt->asked[0].text));
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(recordBlocks()));
        for (const QString &b : blocked)
            QVERIFY(QDir(dir.filePath(b)).removeRecursively());
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstUploadEnds t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_uploadends.moc"
