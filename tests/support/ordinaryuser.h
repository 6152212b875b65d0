#pragma once
// Root is never refused a device (it passes every file right and TIOCEXCL),
// so what an ordinary user meets is seen from a child process: this test
// binary again, run as nobody (65534, no supplementary groups) through
// setpriv (util-linux) when the tests run as root, as the same user otherwise.
// The child prints "key=value" lines; the parent reads them.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rq7test {

inline constexpr unsigned kNobody = 65534;

inline bool runningAsRoot() { return ::geteuid() == 0; }

struct ChildRun {
    QString skip; // why no child ran (a QSKIP message); empty when one did
    int exitCode = -1;
    QByteArray err;
    QMap<QString, QString> values; // its "key=value" lines
};

// Child side: one value line.
inline void printValue(const char *key, const QString &value)
{
    std::printf("%s=%s\n", key, value.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Makes path (a pseudo-terminal slave the tests own) a device the child may
// not open. As root: root:dialout, mode 660, as a USB serial adapter comes;
// otherwise: mode 000. Returns the group the child is then told about
// ("" for mode 000), or a skip message through skip.
inline QString refuseToChild(const QString &path, QString *skip)
{
    const QByteArray name = QFile::encodeName(path);
    if (runningAsRoot()) {
        const struct group *dialout = ::getgrnam("dialout");
        if (!dialout) {
            *skip = QStringLiteral("no group dialout on this machine to give the device to");
            return {};
        }
        if (::chown(name.constData(), 0, dialout->gr_gid) != 0 || ::chmod(name.constData(), 0660) != 0) {
            *skip = QStringLiteral("cannot give %1 to root:dialout").arg(path);
            return {};
        }
        return QStringLiteral("dialout");
    }
    if (::chmod(name.constData(), 0) != 0)
        *skip = QStringLiteral("cannot take the rights off %1").arg(path);
    return {};
}

// Runs this binary with args in a child process (see the top of this file),
// its input closed, and waits for it to end.
inline ChildRun runChild(const QStringList &args, int waitMs = 60000)
{
    ChildRun run;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (runningAsRoot() && setpriv.isEmpty()) {
        run.skip = QStringLiteral("setpriv (util-linux) is missing: as root nothing is refused, "
                                  "and there is no other way to run as an ordinary user");
        return run;
    }
    // The build tree may be closed to other users: the child runs a copy in
    // a directory of its own, which is also its home.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("child"));
    if (!dir.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), copy)) {
        run.skip = QStringLiteral("cannot copy the test binary for the child");
        return run;
    }
    const QByteArray dirName = QFile::encodeName(dir.path());
    ::chmod(dirName.constData(), 0755);
    ::chmod(QFile::encodeName(copy).constData(), 0755);
    if (runningAsRoot() && ::chown(dirName.constData(), kNobody, kNobody) != 0) {
        run.skip = QStringLiteral("cannot hand the child's directory to nobody");
        return run;
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR")); // the parent's is private to it
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    if (runningAsRoot())
        p.start(setpriv, QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                     QStringLiteral("--clear-groups"), QStringLiteral("--"), copy} + args);
    else
        p.start(copy, args);
    if (!p.waitForStarted()) {
        run.skip = QStringLiteral("the child did not start: %1").arg(p.errorString());
        return run;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.err = p.readAllStandardError();
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            run.values.insert(QString::fromLocal8Bit(line.left(eq)), QString::fromLocal8Bit(line.mid(eq + 1)));
    }
    return run;
}

} // namespace rq7test
