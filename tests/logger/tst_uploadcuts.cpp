// An upload cut anywhere in its blocks, against the simulated device on a
// pseudo-terminal: the device falls silent or is unplugged inside a block,
// between blocks or after a block's last byte. What the box, the progress
// line, the bar, the files and the table say must agree, and once the
// device is back the live readings come again within a few seconds, also
// when it first sends the rest of the block it was holding.
#include "app/application.h"
#include "app/messages.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/exchange.h"
#include "measure/measurementpoll.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "tables/tablemodel.h"
#include "uploadfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace rq7;
using namespace rq7test;

namespace {

enum class Mode { Silent, Unplugged };

// Where the device stops: in block `block` (from 0; -1 the last), after
// `bytes` of its bytes, or a share of them, or `fromEnd` bytes short of its
// end. The blocks before it came whole.
struct CutAt {
    int block = 0;
    double share = 0;
    int fromEnd = -1;
    int bytes = -1;
};

} // namespace
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(CutAt)

class TstUploadCuts : public QObject, UploadFixture {
    Q_OBJECT

    // The device's block replies for entry (0: transient 1, 2: record 1).
    QList<QByteArray> blocksFor(int entry) const
    {
        const rq7sim::DeviceModel m = sim->model();
        const QByteArray all = blocksOf(tableOf(entry == 0 ? m.transients[0] : m.records[0]));
        QList<QByteArray> out;
        for (const QByteArray &line : all.split('\n'))
            if (!line.isEmpty())
                out << line + '\n';
        return out;
    }
    qint64 entriesOf(int entry) const
    {
        const rq7sim::DeviceModel m = sim->model();
        return (entry == 0 ? m.transients[0] : m.records[0]).entries.size();
    }
    static int keptOf(const QByteArray &block, const CutAt &at)
    {
        if (at.bytes >= 0)
            return at.bytes;
        return at.fromEnd >= 0 ? int(block.size()) - at.fromEnd : int(block.size() * at.share);
    }

    // The request for block `block` is answered with `reply`; a device that
    // falls silent answers nothing more. True once that happened.
    std::shared_ptr<std::atomic<bool>> cutBlock(int block, const QByteArray &reply, bool silence)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto seen = std::make_shared<std::atomic<int>>(0); // the device calls a copy each time
        rq7sim::Simulator *device = sim.get();
        sim->setReplyOverride([=](const QByteArray &r) -> std::optional<QByteArray> {
            if (!r.startsWith('U') || r.startsWith("U0 ") || (*seen)++ != block)
                return std::nullopt;
            if (silence)
                device->setSilent(true);
            *done = true;
            return reply;
        });
        return done;
    }

    bool unplugged = false;
    bool plugIn()
    {
        unplugged = false;
        if (!sim->start())
            return false;
        mapPorts(4, sim.get());
        attachLink(*sim);
        return true;
    }

    // The Measurement tab with its poll ticked by hand, the device's replies
    // in by each tick: true when a frame reached the displays within ticks
    // (300 ms each).
    bool readingsWithin(int ticks)
    {
        TForm1 *f = windows().Form1;
        f->Tabs->setCurrentIndex(0);
        if (!f->Process->isChecked())
            f->Process->setChecked(true); // a lost port's red circle asks for it
        f->Timer1->stop();
        for (QLabel *d : f->Display)
            d->clear();
        QSignalSpy frames(f->poll, &MeasurementPoll::frameReceived);
        for (int n = 0; n < ticks && frames.isEmpty(); ++n) {
            settleLink(*sim);
            clock->advance(f->Timer1->interval());
            f->Timer1Timer();
        }
        return !frames.isEmpty() && !(f->Display[0]->text().trimmed().isEmpty() && f->Display[4]->text().trimmed().isEmpty());
    }

private slots:
    void initTestCase() { QVERIFY(setUpUpload()); }
    void init()
    {
        if (!clock)
            clock = std::make_unique<ManualClock>();
        f1->Tabs->setCurrentIndex(2);
        QVERIFY(freshUpload());
    }
    void cleanup()
    {
        f1->Tabs->setCurrentIndex(2);
        if (unplugged) // a test that failed before it plugged the device in again
            plugIn();
        QCOMPARE(prompt->unexpected, 0);
        QVERIFY(!sim->interfaceMode());
    }

    // Only the blocks that came whole count, are kept and are shown; every
    // number the page tells is theirs.
    void cutInTheBlocks_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<CutAt>("at");
        QTest::addColumn<Mode>("mode");
        const struct {
            const char *name;
            int entry;
            CutAt at;
        } cuts[] = {
            {"record: after block 1's first byte", 2, {0, 0, -1, 1}},
            {"record: inside block 1", 2, {0, 0.4}},
            {"record: between blocks 1 and 2", 2, {1, 0}},
            {"record: inside block 2", 2, {1, 0.4}},
            {"record: block 2 short of its line end", 2, {1, 0, 1}},
            {"record: after block 2's last byte", 2, {2, 0}},
            {"record: inside the last block", 2, {-1, 0.5}},
            {"transient: inside block 2", 0, {1, 0.4}},
            {"transient: inside the last block", 0, {-1, 0.3}},
        };
        for (const auto &c : cuts)
            for (const Mode mode : {Mode::Silent, Mode::Unplugged})
                QTest::addRow("%s, %s", c.name, mode == Mode::Silent ? "silent" : "unplugged")
                    << c.entry << c.at << mode;
    }
    void cutInTheBlocks()
    {
        QFETCH(int, entry);
        QFETCH(CutAt, at);
        QFETCH(Mode, mode);
        const QList<QByteArray> blocks = blocksFor(entry);
        const int whole = at.block < 0 ? int(blocks.size()) + at.block : at.block;
        QVERIFY(whole >= 0 && whole < blocks.size());
        const QByteArray cut = blocks[whole];
        const int keep = keptOf(cut, at);
        QVERIFY(keep >= 0 && keep < cut.size());
        const auto done = cutBlock(whole, cut.left(keep), mode == Mode::Silent);

        QByteArray came;
        for (int b = 0; b < whole; ++b)
            came += blocks[b];
        const qint64 asked = entriesOf(entry);
        const qint64 received = whole * kFastBlock;

        prompt->answers = {Answer::Ok};
        upload(entry);
        for (int n = 0; n < 2000 && !*done && memo->Timer1->isActive(); ++n)
            tick();
        QVERIFY(*done);
        if (mode == Mode::Unplugged) {
            settleLink(*sim); // the bytes it sent before it went
            sim->stop();
            unplugged = true;
        }
        run();
        QVERIFY(!memo->Timer1->isActive());
        QVERIFY(!memo->Timer2->isActive());

        // The box, the progress line and the bar tell the same count.
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("The device stopped answering after %1 of %2 records. %3")
                                            .arg(received)
                                            .arg(asked)
                                            .arg(received > 0 ? "The records received are shown."
                                                              : "No record was received."));
        QCOMPARE(f1->Label2->text(), QString("Upload %1B. (%2 Records)").arg(came.size()).arg(received));
        QCOMPARE(f1->Progress->value(), int(received));
        // The files hold those blocks and nothing of the cut one.
        QCOMPARE(fileBytes(file("rq7cfg.tmp")), came);
        TableWindow *table = entry == 0 ? static_cast<TableWindow *>(windows().TABLE1Form) : windows().TABLE2Form;
        const char *text = entry == 0 ? "rq7cfg.tx1" : "rq7cfg.tx2";
        if (received > 0) {
            QCOMPARE(fileBytes(file(text)), entry == 0 ? transientTextOf(came) : currentTextOf(came));
            QVERIFY(table->isVisible());
            if (entry == 2) // five entries a line, under the title row
                QCOMPARE(table->model()->rowCount(), int(received / 5 + 1));
        } else {
            QVERIFY(!table->isVisible());
        }

        // Back, the device is left measuring and the readings come, also
        // after the rest of the block it held.
        sim->setReplyOverride(nullptr);
        if (mode == Mode::Silent) {
            QVERIFY(sim->interfaceMode()); // it never got the end
            sim->setSilent(false);
            sim->writeRaw(cut.mid(keep));
        } else {
            QVERIFY(plugIn());
        }
        QVERIFY(readingsWithin(10));
        QVERIFY(!sim->interfaceMode());
    }

    // A header that never came whole after an upload that did: nothing of
    // the earlier upload's bytes comes back as a table, its file stays whole
    // and the box says why nothing came.
    void aHeaderCutAfterAWholeUpload_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("the table's reply cut") << QByteArray("T") << QByteArray("TB");
        QTest::newRow("no header") << QByteArray("U0  2") << QByteArray();
        QTest::newRow("the header cut before its marker") << QByteArray("U0  2") << QByteArray("UP");
        QTest::newRow("the header cut inside its words") << QByteArray("U0  2") << QByteArray("UPLD 00000 00");
    }
    void aHeaderCutAfterAWholeUpload()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        upload(2);
        run();
        QVERIFY(windows().TABLE2Form->isVisible());
        windows().TABLE2Form->hide();
        const QByteArray whole = fileBytes(file("rq7cfg.tx2"));
        QCOMPARE(whole, currentTextOf(recordBlocks()));
        sim->setReplyOverride(replyTo(request, reply));
        prompt->answers = {Answer::Ok};
        upload(2);
        run();
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), whole);
        QVERIFY(!windows().TABLE2Form->isVisible());
        QVERIFY(windows().TABLE2Form->model()->rowCount() <= 1);
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("The device stopped answering before the record's length came; no "
                                                "record was received."));
    }

    // A table reply without its line end that still says TBLB goes on.
    void aShortTableReplyThatSaysTblb()
    {
        sim->setReplyOverride(replyTo("T", "TBLB 021"));
        upload(2);
        run();
        QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(recordBlocks()));
        QVERIFY(prompt->asked.isEmpty());
    }

    // The device took the 'P' but its answer was cut inside "IFACE#12" (or
    // the rest of a cut answer comes late): no wrong device, the 'P' is
    // asked again until a whole answer comes. An answer of another kind once
    // (the rest of a block cut earlier, flushed just after the 'P') is asked
    // again too. A wrong answer twice is another device: its box, and the
    // device, which may have taken the 'P', measures again once the poll runs.
    void aCutHandshake_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("once");
        QTest::addColumn<bool>("wrong");
        QTest::newRow("cut after IFA") << QByteArray("IFA") << false << false;
        QTest::newRow("cut before its last byte") << QByteArray("garbage IFACE#1") << false << false;
        QTest::newRow("the rest of a cut answer") << QByteArray("ACE#12\r\n") << false << false;
        QTest::newRow("a block's rest once") << QByteArray("8900 36002 166.7 55.4\r\n") << true << false;
        QTest::newRow("another device") << QByteArray("IFACE#13\r\n") << false << true;
    }
    void aCutHandshake()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, once);
        QFETCH(bool, wrong);
        auto given = std::make_shared<std::atomic<bool>>(false); // the device calls a copy each time
        sim->setReplyOverride([=](const QByteArray &r) -> std::optional<QByteArray> {
            if (!r.startsWith('P') || (once && given->exchange(true)))
                return std::nullopt;
            return answer;
        });
        prompt->answers = {Answer::Ok};
        upload(2);
        const auto handshakes = [this] { return sim->requests().count("P"); };
        for (int n = 0; n < 2000 && handshakes() < 3 && memo->Timer1->isActive(); ++n)
            tick();
        if (wrong) {
            run();
            QCOMPARE(prompt->asked.size(), 1);
            QCOMPARE(prompt->asked[0].text, Msg("Msg31"));
            QCOMPARE(handshakes(), kWrongAnswersMax);
        } else {
            QVERIFY(prompt->asked.isEmpty());
            if (!once) {
                QCOMPARE(handshakes(), 3);
                QCOMPARE(state(), UploadState::Handshake);
                sim->setReplyOverride(nullptr);
            }
            run();
            QVERIFY(prompt->asked.isEmpty());
            QCOMPARE(handshakes(), once ? 2 : 4);
            QCOMPARE(fileBytes(file("rq7cfg.tx2")), currentTextOf(recordBlocks()));
        }
        sim->setReplyOverride(nullptr);
        QVERIFY(readingsWithin(10));
        QVERIFY(!sim->interfaceMode());
    }

    // The case as a user meets it, on the real timers: the device holds its
    // reply in block 2 and the box comes; let go, it flushes the rest of the
    // block and more (about 8 KB), and the Measurement tab shows readings
    // within a few seconds.
    void readingsComeBackAfterAHeldBlock_data()
    {
        QTest::addColumn<double>("sent");  // share of block 2 sent before the hold
        QTest::addColumn<bool>("endLost"); // silent from the hold on, so it never got the 'E'
        QTest::newRow("held inside block 2, the end lost") << 0.4 << true;
        QTest::newRow("held at block 2's start, the end lost") << 0.0 << true;
        QTest::newRow("block 2 late, the end answered") << 0.0 << false;
    }
    void readingsComeBackAfterAHeldBlock()
    {
        QFETCH(double, sent);
        QFETCH(bool, endLost);
        clock.reset(); // the real clock from here
        const QList<QByteArray> blocks = blocksFor(2);
        const int keep = int(blocks[1].size() * sent);
        cutBlock(1, blocks[1].left(keep), endLost);
        prompt->answers = {Answer::Ok};
        upload(2);
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->asked.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!memo->Timer1->isActive() && !memo->handingOff(), 10000);
        QCOMPARE(prompt->asked[0].text, QString("The device stopped answering after 1000 of 2500 records. The "
                                                "records received are shown."));
        QCOMPARE(sim->interfaceMode(), endLost);

        sim->setReplyOverride(nullptr);
        sim->setSilent(false);
        const QByteArray flushed = blocks[1].mid(keep) + blocks[2] + blocks[1];
        QVERIFY(flushed.size() > 8000);
        sim->writeRaw(flushed);
        f1->Tabs->setCurrentIndex(0);
        QVERIFY(f1->Process->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!f1->Display[0]->text().trimmed().isEmpty()
                                     || !f1->Display[4]->text().trimmed().isEmpty(),
                                 10000);
        QVERIFY(!sim->interfaceMode());
        f1->Tabs->setCurrentIndex(2);
        settled(*sim);
        ComPurge(PurgeRxClear);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstUploadCuts t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_uploadcuts.moc"
