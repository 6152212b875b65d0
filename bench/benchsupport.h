#pragma once
// What the benchmarks share: the process's peak memory, a prompt that
// answers without a dialog, the window set with the device on COM 1, and
// runs in child processes.
#include "app/prompt.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "link/comlink.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace rq7bench {

// A field of /proc/self/status ("VmHWM:", "VmRSS:") in KiB, -1 where /proc
// is not there.
inline long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// CPU time of the calling thread in ms: the wall time on a busy machine
// says less.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// VmHWM of this process in KiB, -1 where /proc is not there.
inline long peakKiB() { return statusKiB("VmHWM:"); }

constexpr int kRows = 140000; // a full current data record

// A full record as an upload leaves it: date, time and five values a second.
inline QByteArray tableText()
{
    QByteArray f = "#####Bench\r\nDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ/N(l/min)\tPOW(kW)\t\t\r\n";
    f.reserve(qsizetype(kRows) * 56 + 100);
    char line[160];
    for (int i = 0; i < kRows; ++i) {
        const int s = 8 * 3600 + i;
        const int day = 1 + s / 86400;
        std::snprintf(line, sizeof line, "%02d.03.2024\t%02d:%02d:%02d\t%.1f\t%.1f\t%.1f\t%.1f\t%.2f\t\t\r\n", day,
                      s / 3600 % 24, s / 60 % 60, s % 60, 200 + 150 * std::sin(i / 900.0), 80 + 40 * std::cos(i / 500.0),
                      40 + 20 * std::sin(i / 7000.0), 60 + 30 * std::sin(i / 300.0), 30 + 20 * std::sin(i / 1300.0));
        f += line;
    }
    return f;
}

// Answers every box with OK (printing its text when echo is set) and every
// file dialog with path.
class BenchPrompt : public rq7::Prompt {
public:
    QString path;
    bool echo = false;
    rq7::Answer message(const QString &text, const QString &, rq7::Icon, rq7::Buttons) override
    {
        if (echo)
            std::printf("  box: %s\n", qPrintable(text));
        return rq7::Answer::Ok;
    }
    QString chooseFile(const rq7::FileRequest &) override { return path; }
    bool setupPrinter(QPrinter &, const QString &) override { return false; }
};

// Builds the window set as the program does, with the intro's timer
// stopped: its port search would take the port the benchmark measures on.
inline void createWindowsWithoutIntro()
{
    rq7::createWindows();
    rq7::windows().Form0->Timer1->stop();
}

// The same with COM 1 on the device at slavePath and every other entry on
// nothing, so the machine's own ports are never opened. The port is opened
// by openCom1, after whatever should hold when it opens.
inline void createWindowsOnCom1(const QString &slavePath)
{
    for (int n = 2; n <= 99; ++n)
        qputenv(("RQ7CFG_COM" + QByteArray::number(n)).constData(), "/nonexistent/rq7-bench-port");
    qputenv("RQ7CFG_COM1", slavePath.toLocal8Bit());
    createWindowsWithoutIntro();
}

inline void openCom1()
{
    rq7::link().selection = 1;
    rq7::ComOpen();
}

// Runs this program again with args in a child process, its output passed
// on, and waits for it: each run's peak memory is its own.
inline void runChild(const char *argv0, const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath(), args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        std::printf("%s: failed (exit %d, %s)\n", qPrintable(args.value(0)), p.exitCode(), qPrintable(p.errorString()));
}

} // namespace rq7bench
