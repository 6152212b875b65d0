// The language tool opened from the main menu while a transfer runs: the
// transfer is left as leaving its page leaves it (abandoned and said so, the
// device sent 'E'), never stopped without a word. The window set against
// the simulated device on a pseudo-terminal, its timers ticked by hand.
#include "app/application.h"
#include "app/messages.h"
#include "langtool/languagetoolwindow.h"
#include "logger/uploadfixture.h"
#include "menusetup/menuworker.h"
#include "support/strictmessages.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

class TstToolMidTransfer : public QObject, UploadFixture {
    Q_OBJECT

    struct Transfer {
        std::function<void()> start;
        std::function<void()> tick;
        QList<QTimer *> timers;
    };
    Transfer transfer(const QString &name)
    {
        TMENUForm *menu = windows().MENUForm;
        if (name == "upload")
            return {[this] { upload(2); }, [this] { memo->Timer1Timer(); }, {memo->Timer1, memo->Timer2}};
        if (name == "view")
            return {[this] { f1->ViewxClick(); }, [this] { memo->Timer3Timer(); }, {memo->Timer3}};
        if (name == "menu read")
            return {[menu] { menu->AllReadClick(); }, [menu] { menu->Timer1Timer(); }, {menu->Timer1}};
        if (name == "menu write")
            return {[menu] { menu->AllWriteClick(); }, [menu] { menu->Timer2Timer(); }, {menu->Timer2}};
        return {[menu] { menu->TimerWriteClick(); }, [menu] { menu->Timer3Timer(); }, {menu->Timer3}};
    }

private slots:
    void initTestCase() { QVERIFY(setUpUpload()); }
    void init()
    {
        QVERIFY(freshUpload());
        f1->Stoped->setChecked(false);
        windows().Form2->hide();
    }
    void cleanup()
    {
        QCOMPARE(prompt->unexpected, 0);
        windows().Form2->hide();
        StopTransferTimers();
        if (sim->interfaceMode()) {
            ComWriteByte('E');
            settled(*sim);
        }
    }

    void aTransferIsAbandoned_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"upload", "view", "menu read", "menu write", "clock write"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void aTransferIsAbandoned()
    {
        QFETCH(QString, name);
        const Transfer t = transfer(name);
        prompt->answers = {Answer::Yes, Answer::Ok}; // the menu write's question
        t.start();
        HandTicks ticks(*sim, *clock, t.tick);
        // Well inside interface mode: for the upload, its first block in.
        for (int n = 0; n < 500 && !(sim->interfaceMode() && (name != "upload" || blockRequests().size() >= 2)); ++n)
            ticks.tick();
        QVERIFY(sim->interfaceMode());
        if (name == "upload")
            QCOMPARE(f1->Label1->text(), QString::number(sim->model().records[0].entries.size()) + ' ' + Msg("Msg25"));

        f1->TavexClick();
        QVERIFY(windows().Form2->isVisible());
        for (QTimer *timer : t.timers)
            QVERIFY(!timer->isActive());
        settled(*sim);
        QCOMPARE(sim->requests().last(), QByteArray("E"));
        QVERIFY(!sim->interfaceMode());
        if (name == "upload") {
            QCOMPARE(f1->Label1->text(), Msg("UploadAbandoned"));
            QVERIFY(f1->Stoped->isChecked());
            for (QLabel *image : f1->Image)
                QVERIFY(image->isHidden());
        }
        // Nothing goes on behind the tool.
        const qsizetype sent = sim->requests().size();
        for (int n = 0; n < 10; ++n)
            ticks.tick();
        QCOMPARE(sim->requests().size(), sent);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstToolMidTransfer t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_toolmidtransfer.moc"
