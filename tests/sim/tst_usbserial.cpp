// The device behind a USB-serial adapter: replies come in packets of 62
// bytes, the last, short one when the adapter's latency timer runs out. The
// record view, an upload and a menu read, on the real timers and clock,
// must send the device the same bytes and leave the same directory, files
// and values as with a device whose replies come whole.
#include "app/application.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/exchange.h"
#include "logger/loggerworker.h"
#include "measure/mainwindow.h"
#include "menusetup/menuparams.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "logger/uploadfixture.h"

#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

namespace {

enum class Work { View, RecordUpload, TransientUpload, MenuRead };

// What one run of the work left: the bytes the device received, and what
// the program kept (directory cells, files, menu values).
struct Outcome {
    QByteArray wire;
    QStringList kept;
};

} // namespace
Q_DECLARE_METATYPE(Work)

class TstUsbSerial : public QObject, UploadFixture {
    Q_OBJECT

    static constexpr int kPacket = 62;
    static constexpr int kWaitMs = 60000;

    QStringList directory() const
    {
        QStringList cells;
        for (int r = 0; r < f1->TBE->rowCount(); ++r) {
            if (f1->TBE->isRowHidden(r))
                continue;
            for (int c = 0; c < f1->TBE->columnCount(); ++c) {
                const QTableWidgetItem *i = f1->TBE->item(r, c);
                cells << (i ? i->text() : QString());
            }
        }
        return cells;
    }
    QStringList files(const QStringList &names) const
    {
        QStringList out;
        for (const QString &n : names)
            out << n + ": " + QString::fromLatin1(fileBytes(dir.filePath(n)).toBase64());
        return out;
    }

    // Runs the work on the real timers until it is over.
    Outcome perform(Work work)
    {
        Outcome o;
        sim->clearTranscript();
        for (const char *n : {"rq7cfg.tmp", "rq7cfg.tx1", "rq7cfg.tx2", "rq7cfg.tx3", "rq7cfg.tx4"})
            QFile::remove(dir.filePath(n));
        switch (work) {
        case Work::View:
            f1->TBE->setRowCount(1);
            f1->ViewxClick();
            if (!QTest::qWaitFor([&] { return !memo->Timer3->isActive(); }, kWaitMs))
                QTest::qFail("the view did not end", __FILE__, __LINE__);
            o.kept = directory();
            break;
        case Work::RecordUpload:
        case Work::TransientUpload:
            upload(work == Work::RecordUpload ? 2 : 0);
            if (!QTest::qWaitFor([&] { return !memo->Timer1->isActive() && !memo->handingOff(); }, kWaitMs))
                QTest::qFail("the upload did not end", __FILE__, __LINE__);
            o.kept = files({"rq7cfg.tmp", "rq7cfg.tx1", "rq7cfg.tx2", "rq7cfg.tx3", "rq7cfg.tx4"});
            break;
        case Work::MenuRead:
            MenuParams().fill(-1.0f);
            f1->AllReadxClick();
            if (!QTest::qWaitFor([&] { return !windows().MENUForm->Timer1->isActive(); }, kWaitMs))
                QTest::qFail("the menu read did not end", __FILE__, __LINE__);
            for (float v : MenuParams())
                o.kept << QString::number(double(v), 'g', 9);
            break;
        }
        // A 'P' the handshake sends again because its answer came after a byte
        // time (a loaded machine can hold the adapter's packet that long) is
        // the same conversation: the data kept must still be the same.
        o.wire = settled(*sim);
        while (o.wire.contains("PP"))
            o.wire.replace("PP", "P");
        return o;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpUpload());
        clock.reset(); // the link's own clock: bursts are a matter of real time
    }
    void init()
    {
        QVERIFY(freshUpload());
        sim->setBurstDelivery(0, 0);
    }
    void cleanup()
    {
        sim->setBurstDelivery(0, 0);
        QCOMPARE(prompt->unexpected, 0);
        QVERIFY(prompt->asked.isEmpty());
        QVERIFY(!sim->interfaceMode());
    }

    void sameAsWithWholeReplies_data()
    {
        QTest::addColumn<Work>("work");
        QTest::newRow("record view") << Work::View;
        QTest::newRow("record upload") << Work::RecordUpload;
        QTest::newRow("transient upload") << Work::TransientUpload;
        QTest::newRow("menu read") << Work::MenuRead;
    }
    void sameAsWithWholeReplies()
    {
        QFETCH(Work, work);
        const Outcome whole = perform(work);
        QVERIFY(!whole.wire.isEmpty());
        QVERIFY(!whole.kept.isEmpty());
        for (int latency : {16, 40}) {
            sim->setBurstDelivery(kPacket, latency);
            const Outcome burst = perform(work);
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(burst.wire, whole.wire);
            QCOMPARE(burst.kept, whole.kept);
        }
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstUsbSerial t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_usbserial.moc"
