// Start-up: the window set, the intro sequence, the message labels and the
// exception guard of the event loop.
#include "app/application.h"
#include "app/messages.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "langtool/languagetoolwindow.h"
#include "measure/mainwindow.h"
#include "support/scriptedprompt.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using namespace rq7;
using rq7test::putFile;

namespace {

// One row per window of the set: the class name as the meta-object reports it, the object name and
// the expected window title.
struct Expected {
    const char *cls;
    const char *instance;
    const char *caption;
    const char *posFile; // read at creation, or null
};
// The rows are in creation order, so row i describes windowSet()[i]. Position file contents are
// derived from i + 1.
const Expected kWindows[] = {
    {"rq7::TForm0", "Form0", "RQ7CFG Software for RQ7100", nullptr},
    {"rq7::TForm1", "Form1", "RQ7CFG Software for  RQ7100", "rq7cfg1.pos"},
    {"rq7::TRSForm", "RSForm", "COM Port Set", "rq7cfg2.pos"},
    {"rq7::TTABLE1Form", "TABLE1Form", "Peak Pressure P1", "rq7cfg5.pos"},
    {"rq7::TMENUForm", "MENUForm", "", nullptr},
    {"rq7::TMEMOForm", "MEMOForm", "", nullptr},
    {"rq7::TAboutBox", "AboutBox", "About", "rq7cfg9.pos"},
    {"rq7::TGForm1", "GForm1", "Peak Pressure P1 Graphics", nullptr},
    {"rq7::TGForm2", "GForm2", "Current Data Graphics", nullptr},
    {"rq7::TTABLE2Form", "TABLE2Form", "Current Data Table", "rq7cfg7.pos"},
    {"rq7::TGraphForm", "GraphForm", "", nullptr},
    {"rq7::TPreviewForm", "PreviewForm", "", nullptr},
    {"rq7::TForm2", "Form2", "Language download", "rq7cfg12.pos"},
};

// A posted QEvent::User throws out of event handling, and QEvent::User + 1 is counted in handled,
// so a test can tell whether delivery goes on after a throw.
class Thrower : public QObject {
public:
    int handled = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom");
        if (e->type() == QEvent::User + 1) {
            ++handled;
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

// All tests share the one window set built in initTestCase and run in order. Later tests depend on
// earlier ones, for example on the timers that introSequence stops.
class TstStartup : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Created before createWindows, so every box asked for during start-up is answered by script;
    // unexpected boxes are counted and checked at the end.
    rq7test::ScriptedPrompt *prompt = nullptr;
    // The mode of each call made to the replaced TForm0::languageLoader.
    QList<int> languageCalls;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QDir::setCurrent(dir.path());
        QDir().mkpath("ini");
        // The counter runs from 1, so window i gets "40+i 20+i 300+i 400+i". Form1, at i = 2, gets
        // "42 22 302 402".
        int i = 0;
        for (const Expected &e : kWindows) {
            ++i;
            if (e.posFile)
                putFile(QString("ini/") + e.posFile,
                        QByteArray::number(40 + i) + ' ' + QByteArray::number(20 + i) + ' ' + QByteArray::number(300 + i)
                            + ' ' + QByteArray::number(400 + i));
        }
        // A 120 by 80 picture, whose size is later checked on Image1's pixmap while the label
        // itself is sized differently.
        QImage intro(120, 80, QImage::Format_RGB32);
        intro.fill(Qt::darkBlue);
        QVERIFY(intro.save("rq7intro.jpg", "JPEG"));
        prompt = new rq7test::ScriptedPrompt;
        // The hook is set before the windows exist, so the intro's language step is recorded
        // instead of run.
        TForm0::languageLoader = [this](int mode) { languageCalls << mode; };
        createWindows();
    }
    void cleanupTestCase()
    {
        QCOMPARE(prompt->unexpected, 0);
        delete prompt;
    }

    void windowSetInCreationOrder()
    {
        const QList<QWidget *> set = windowSet();
        QCOMPARE(set.size(), 13);
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(set[i]->metaObject()->className(), kWindows[i].cls);
            QCOMPARE(set[i]->objectName(), QString(kWindows[i].instance));
            QCOMPARE(set[i]->windowTitle(), QString(kWindows[i].caption));
        }
        QCOMPARE(windows().Form0, set[0]);
        QCOMPARE(static_cast<QWidget *>(windows().Form2), set[12]);
        createWindows(); // never a second set
        QCOMPARE(windowSet(), set);
        // WorkDir is the absolute form of the current directory at the time of creation.
        QCOMPARE(WorkDir(), QDir(dir.path()).absolutePath());
    }

    void positionFilesReadAtCreation()
    {
        const QList<QWidget *> set = windowSet();
        for (int i = 0; i < 13; ++i) {
            if (!kWindows[i].posFile)
                continue;
            const int n = i + 1;
            QWidget *w = set[i];
            // The tokens are read as y, x, height and width, so Form1 (n = 2) ends up at x 22, y
            // 42, 402 wide and 302 high.
            QCOMPARE(QRect(w->x(), w->y(), w->width(), w->height()), QRect(20 + n, 40 + n, 400 + n, 300 + n));
        }
    }

    void introSequence()
    {
        TForm0 *f0 = windows().Form0;
        QCOMPARE(f0->Timer1->interval(), 100);
        QVERIFY(f0->Timer1->isActive()); // started once the window set is complete
        f0->Timer1->stop(); // ticked by hand below
        QCOMPARE(f0->StartCount, 0);
        QVERIFY(!f0->isVisible());
        QWidget *main = windowSet()[1];
        main->show(); // the intro hides everything else while it runs
        windowSet()[6]->show();

        // Tick 1 shows the start window, hides every other window and loads the picture.
        f0->Timer1Timer();
        QVERIFY(f0->isVisible());
        QVERIFY(!main->isVisible());
        QVERIFY(!windowSet()[6]->isVisible());
        QCOMPARE(f0->Image1->geometry(), QRect(0, 0, 673, 596));
        QCOMPARE(f0->Image1->pixmap().size(), QSize(120, 80));
        QVERIFY(languageCalls.isEmpty());

        // Tick 2 calls the language loader once, with mode 1.
        f0->Timer1Timer();
        QCOMPARE(languageCalls, QList<int>{1});
        // Ticks 3 to 29: from tick 10 on, a main window shown before a tick stays shown, while the
        // start window stays up throughout.
        for (int tick = 3; tick < 30; ++tick) {
            main->show(); // shown during ticks 1-9 is hidden again
            f0->Timer1Timer();
            QCOMPARE(main->isVisible(), tick >= 10);
            main->hide();
        }
        QVERIFY(f0->isVisible());
        QVERIFY(!f0->Timer2->isActive());

        // Tick 30 hides the start window, shows the main window, stops Timer1 and starts Timer2 at
        // 2000 ms, with no further language call.
        f0->Timer1Timer(); // tick 30
        QVERIFY(!f0->isVisible());
        QVERIFY(main->isVisible());
        QVERIFY(!f0->Timer1->isActive());
        QVERIFY(f0->Timer2->isActive());
        QCOMPARE(f0->Timer2->interval(), 2000);
        QCOMPARE(languageCalls, QList<int>{1});
        // Stopped so the follow-up does not fire during later tests.
        f0->Timer2->stop();
        main->hide();
    }

    void closingWindowsNeverEndsTheRun()
    {
        TForm0 *f0 = windows().Form0;
        QWidget *com = windowSet()[2];
        for (QWidget *w : windowSet())
            w->hide();
        f0->show(); // as in the intro: the start window is the only one shown
        bool closed = true;
        bool stillShown = false;
        QTimer::singleShot(0, this, [&] {
            // Closing the start window is refused: close returns false and the window stays
            // visible.
            closed = f0->close();
            stillShown = f0->isVisible();
            // The last window shown goes away: still no end of the run.
            f0->hide();
            com->show();
            com->close();
        });
        // A quit would come within a pass or two of the event loop; give it a
        // few before ending the loop with a code of our own.
        int passes = 0;
        QTimer later;
        connect(&later, &QTimer::timeout, this, [&] {
            // Five zero-interval timeouts, then the loop ends with 7, a code no quit caused by
            // closing would give.
            if (++passes == 5)
                QCoreApplication::exit(7);
        });
        later.start(0);
        QCOMPARE(QCoreApplication::exec(), 7);
        QVERIFY(!closed);
        QVERIFY(stillShown);
    }

    void introWithoutUsablePicture_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("decoderWarning"); // Qt's JPEG reader's own complaint
        QTest::newRow("no file") << QByteArray() << false << QByteArray();
        QTest::newRow("garbage") << QByteArray("not a jpeg at all \xff\xd8\x00", 21) << true << QByteArray();
        QTest::newRow("truncated header") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10) << true
                                          << QByteArray("JPEG datastream contains no image");
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
    }
    void introWithoutUsablePicture()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        QFETCH(QByteArray, decoderWarning);
        // Only the truncated-header row expects the JPEG reader's warning.
        if (!decoderWarning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, decoderWarning.constData());
        QTemporaryDir other;
        // An empty directory, so the picture from initTestCase is not there to be found.
        QDir::setCurrent(other.path());
        if (present)
            putFile("rq7intro.jpg", content);
        TForm0 f;
        // Only the single manual tick below runs.
        f.Timer1->stop();
        f.Timer1Timer();
        QVERIFY(f.isVisible());
        QVERIFY(f.Image1->pixmap().isNull());
        // Both the work directory and the current directory go back to the shared directory for
        // the tests that follow.
        setWorkDir(dir.path());
        QDir::setCurrent(dir.path());
    }

    void messageLabels()
    {
        TForm0 *f0 = windows().Form0;
        int count = 0;
        // Qualified with the namespace because this slot has the same name.
        const MessageLabel *labels = rq7::messageLabels(&count);
        QCOMPARE(count, 33);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names << labels[i].name;
            QLabel *l = f0->findChild<QLabel *>(labels[i].name);
            QVERIFY2(l, labels[i].name);
            QVERIFY(!l->isVisibleTo(f0));
            QCOMPARE(Msg(labels[i].name), QString::fromLatin1(labels[i].caption));
        }
        // Msg0 to Msg32 without Msg29 makes 32 names; with Msk19 that is the 33 counted above.
        for (int n = 0; n <= 32; ++n)
            QCOMPARE(names.contains(QString("Msg%1").arg(n)), n != 29);
        QVERIFY(names.contains("Msk19"));
        QCOMPARE(Msg("Msg1"), QString("Close rq7cfg RQ7100 ? "));
        QCOMPARE(Msg("Msg28"), QString("Capacity %"));
        QCOMPARE(f0->caption("Msg29"), QString());
        QCOMPARE(f0->caption("Image1"), QString());

        // A replaced caption is what every later message shows, and the
        // window's label says the same.
        const QString translated = QString::fromLatin1("\xdc" "bertragung O.K.");
        // One call changes both the message table and the label's text.
        QVERIFY(f0->setCaption("Msg4", translated));
        QCOMPARE(Msg("Msg4"), translated);
        QCOMPARE(f0->caption("Msg4"), translated);
        QCOMPARE(f0->findChild<QLabel *>("Msg4")->text(), translated);
        QVERIFY(!f0->setCaption("Msg29", "x"));
        QVERIFY(!f0->setCaption("Image1", "x"));
        QVERIFY(f0->Image1->text().isEmpty());
        // Put back so later messages show the default.
        QVERIFY(f0->setCaption("Msg4", "Transfer O.K."));
        QCOMPARE(f0->findChild<QLabel *>("Msg4")->text(), QString("Transfer O.K."));
    }

    void exceptionInAHandlerIsShownAndTheLoopGoesOn()
    {
        Thrower t;
        prompt->asked.clear();
        // Two events are posted after the throwing one; the second must still arrive although the
        // first throws.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&t, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTimer::singleShot(0, this, [] { throw std::logic_error("from a timer"); });
        // Each exception becomes one box with the exception's text, caption "rq7cfg" and the
        // Critical icon.
        QTRY_COMPARE(prompt->asked.size(), 2);
        QTRY_COMPARE(t.handled, 1);
        QCOMPARE(prompt->asked[0].text, QString("boom"));
        QCOMPARE(prompt->asked[0].caption, QString("rq7cfg"));
        QCOMPARE(prompt->asked[0].icon, Icon::Critical);
        QCOMPARE(prompt->asked[1].text, QString("from a timer"));
    }

    // Last: Exit and the close button end the run, and main returns what the
    // event loop returns. 0, so a shell or script sees a normal end.
    void exitEndsTheRunWithStatusZero_data()
    {
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("Exit") << false;
        QTest::newRow("close button") << true;
    }
    void exitEndsTheRunWithStatusZero()
    {
        QFETCH(bool, byCloseButton);
        TForm1 *f1 = windows().Form1;
        f1->show();
        // Removed first, so finding the file afterwards shows that leaving wrote it.
        QFile::remove("ini/rq7cfg1.pos");
        // One Yes answers the confirmation; an empty list afterwards shows it was used.
        prompt->answers = {Answer::Yes};
        QTimer::singleShot(0, f1, [f1, byCloseButton] {
            if (byCloseButton)
                f1->close();
            else
                f1->Exit1Click();
        });
        // Nothing ended the loop: a code of our own instead of a hang.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(7); });
        guard.start(5000);
        // The exit path ends the loop with 0 before the five-second guard would end it with 7.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(prompt->answers.isEmpty());
        QVERIFY(QFile::exists("ini/rq7cfg1.pos")); // written before the end
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstStartup t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_startup.moc"
