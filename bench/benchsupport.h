#pragma once
// What the benchmarks share: the process's peak memory and a prompt that
// answers without a dialog.
#include "app/prompt.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>

namespace rq7bench {

// VmHWM of this process in KiB, -1 where /proc is not there.
inline long peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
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

} // namespace rq7bench
