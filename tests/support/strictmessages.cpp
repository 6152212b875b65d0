#include "support/strictmessages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace rq7test {
namespace {

QtMessageHandler g_before = nullptr;  // what was in place before installStrictMessages
QtMessageHandler g_testlib = nullptr; // QtTest's handler while the tests run

bool warningOrWorse(QtMsgType type)
{
    return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
}

bool offscreenLimit(const QString &message)
{
    return message.startsWith(QLatin1String("This plugin does not support "))
        && QGuiApplication::platformName() == QLatin1String("offscreen");
}

void print(QtMessageHandler next, QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (next)
        next(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

[[noreturn]] void stop(const QString &message)
{
    std::fprintf(stderr, "Unexpected message outside a test function: %s\n", qUtf8Printable(message));
    std::abort();
}

void outsideRun(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    print(g_before, type, context, message);
    if (warningOrWorse(type) && type != QtFatalMsg && !offscreenLimit(message))
        stop(message);
}

void duringRun(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!warningOrWorse(type) || type == QtFatalMsg || offscreenLimit(message)) {
        print(g_testlib, type, context, message); // QtTest fails and ends the run on a fatal one
        return;
    }
    if (!QTest::currentTestFunction()) {
        print(g_testlib, type, context, message);
        stop(message);
    }
    if (type == QtWarningMsg) {
        // QtTest swallows the message when the test declared it; otherwise
        // this makes the warning a failure of the running function.
        QTest::failOnWarning(message.toUtf8().constData());
    } else {
        const QByteArray what = "Unexpected critical message: " + message.toUtf8();
        QTest::qFail(what.constData(), context.file ? context.file : __FILE__, context.file ? context.line : __LINE__);
    }
    print(g_testlib, type, context, message);
}

// Without a session (a plain shell, CI) Qt warns that XDG_RUNTIME_DIR is
// not set each time a GUI application starts: give the tests a private one.
void provideRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir = QFile::encodeName(QDir::tempPath()) + "/rq7test-runtime-" + QByteArray::number(::getuid());
    ::mkdir(dir.constData(), 0700);
    ::chmod(dir.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", dir);
}

} // namespace

void installStrictMessages()
{
    provideRuntimeDir();
    g_before = qInstallMessageHandler(outsideRun);
}

int execStrict(QObject *testObject, int argc, char **argv)
{
    QTest::qInit(testObject, argc, argv);
    g_testlib = qInstallMessageHandler(duringRun);
    const int result = QTest::qRun();
    QTest::qCleanup(); // puts back outsideRun
    return result;
}

} // namespace rq7test
