// Start-up where the settings directory cannot be created and the user takes
// longer than the intro over the first warning: the intro must still end with
// the main window shown.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "measure/mainwindow.h"
#include "support/scriptedprompt.h"
#include "support/testfiles.h"

#include <QTimer>
#include <QtTest>

using namespace rq7;

class TstSlowWarning : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void introEndsWithTheMainWindow()
    {
        QVERIFY(dir.isValid());
        QDir::setCurrent(dir.path());
        rq7test::putFile("ini", "a file where the directory should be");
        rq7test::ScriptedPrompt prompt;
        // Each warning stays open four seconds: its event loop runs the
        // start window's 100 ms intro timer 40 times, if it is running.
        prompt.whileOpen = [] {
            TForm0 *f0 = windows().Form0;
            for (int i = 0; f0 && i < 40 && f0->Timer1->isActive(); ++i)
                f0->Timer1Timer();
        };
        createWindows();
        QCOMPARE(windowSet().size(), 13);
        QVERIFY(!prompt.asked.isEmpty());
        QCOMPARE(prompt.asked[0].text, "Path " + QDir::toNativeSeparators(dir.path() + "/ini") + " Error");

        TForm0 *f0 = windows().Form0;
        QVERIFY(f0->Timer1->isActive());
        QCOMPARE(f0->StartCount, 0);
        for (int i = 0; i < 100 && f0->Timer1->isActive(); ++i)
            f0->Timer1Timer();
        QCOMPARE(f0->StartCount, 30);
        QVERIFY(windows().Form1->isVisible());
        QVERIFY(!f0->isVisible());
        QVERIFY(f0->Timer2->isActive()); // the automatic search follows
        f0->Timer2->stop();
        QCOMPARE(prompt.unexpected, 0);
    }
};

int main(int argc, char **argv)
{
    rq7::Rq7Application app(argc, argv);
    TstSlowWarning t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_slowwarning.moc"
