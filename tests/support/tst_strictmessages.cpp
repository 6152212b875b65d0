// The strict message handler, seen from outside: each case runs this program
// again as a child that runs one test function, and the child's result and
// output are checked.
#include "support/strictmessages.h"

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <thread>

namespace {

// The child's test functions.
class Cases : public QObject {
    Q_OBJECT
private slots:
    // Nothing declares this warning, so duringRun turns it into a failure and the child exits with
    // 1.
    void unexpectedWarning() { qWarning("a stray warning"); }
    void declaredWarning()
    {
        QTest::ignoreMessage(QtWarningMsg, "an expected warning");
        qWarning("an expected warning");
    }
    // One ignoreMessage covers one message: the second "said twice" reaches duringRun and fails
    // the function.
    void declaredOnce()
    {
        QTest::ignoreMessage(QtWarningMsg, "said twice");
        qWarning("said twice");
        qWarning("said twice");
    }
    void critical() { qCritical("a critical message"); }
    void debugOnly() { qDebug("just talk"); }
    // Passes only on the offscreen platform, which outcome sets for the child.
    void offscreenLimit() { qWarning("This plugin does not support raise()"); }
    // The worker's warning goes through the same handler and is expected to fail the running
    // function as one from the main thread would.
    void fromAnotherThread()
    {
        std::thread t([] { qWarning("a warning from a worker"); });
        t.join();
    }
    // Kept empty: the warning comes from child before execStrict starts, where outsideRun aborts.
    void outsideAFunction() {} // main warns before the run
};

// Installs the strict handler before the application exists, as a test's main must; argv[1] names
// the one function QtTest then runs.
int child(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QGuiApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "outsideAFunction") == 0)
        qWarning("a warning before the run");
    Cases c;
    return rq7test::execStrict(&c, argc, argv);
}

} // namespace

class TstStrictMessages : public QObject {
    Q_OBJECT
private slots:
    void outcome_data()
    {
        QTest::addColumn<QString>("function");
        // A child ended by abort in stop reports a crash, so -1 is checked as a crash exit rather
        // than as an exit code.
        QTest::addColumn<int>("result"); // exit code; -1: the child aborted
        QTest::addColumn<QString>("shows"); // in the child's output

        QTest::newRow("unexpected warning fails") << "unexpectedWarning" << 1 << "a stray warning";
        QTest::newRow("declared warning passes") << "declaredWarning" << 0 << "PASS   : Cases::declaredWarning()";
        QTest::newRow("a declaration covers one message") << "declaredOnce" << 1 << "said twice";
        QTest::newRow("critical fails") << "critical" << 1 << "Unexpected critical message: a critical message";
        QTest::newRow("debug passes") << "debugOnly" << 0 << "just talk";
        QTest::newRow("offscreen limit passes") << "offscreenLimit" << 0 << "This plugin does not support raise()";
        QTest::newRow("worker thread's warning fails") << "fromAnotherThread" << 1 << "a warning from a worker";
        QTest::newRow("warning outside a test aborts") << "outsideAFunction" << -1 << "a warning before the run";
    }
    void outcome()
    {
        QFETCH(QString, function);
        QFETCH(int, result);
        QFETCH(QString, shows);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable makes main run child instead of these tests; merged channels let shows be
        // found whether the text went to standard output or to standard error.
        env.insert("RQ7_STRICT_CHILD", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {function});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAll());
        if (result < 0) {
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        } else {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            // The child's whole output goes into the failure message, so a wrong exit code shows
            // why.
            QVERIFY2(p.exitCode() == result, qPrintable(out));
        }
        QVERIFY2(out.contains(shows), qPrintable(out));
    }
};

int main(int argc, char **argv)
{
    // Checked before any application or handler is made, so the child sets up its own.
    if (qEnvironmentVariableIsSet("RQ7_STRICT_CHILD"))
        return child(argc, argv);
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstStrictMessages t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_strictmessages.moc"
