// The command lines of rq7cfg and rq7sim: the parser and the working
// directory rules directly, then the real programs run as processes for
// their exit codes and output.
#include "app/commandline.h"
#include "support/testfiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <unistd.h>

using namespace rq7;
using namespace rq7test;

namespace {

// code stays -1 when the program timed out or did not exit normally.
struct Run {
    int code = -1;
    QByteArray out, err;
};

// An empty environment means the child inherits the test's own environment.
Run runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env = {},
               int waitMs = 30000)
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // On a timeout the program is killed and the result is returned with code -1 and no output, so
    // the test's comparisons fail.
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash or kill reports -1 instead of an exit code.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Starts the program, waits until path exists (it started in the right
// place and got going), then ends it.
bool startsAndMakes(const QStringList &args, const QString &path, const QProcessEnvironment &env)
{
    // Polls up to 300 times at 50 ms intervals (about 15 s) and stops early if the file appears or
    // the program exits. The program is then ended either way.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RQ7CFG_BIN), args);
    if (!p.waitForStarted())
        return false;
    bool seen = false;
    for (int i = 0; i < 300 && !seen && p.state() == QProcess::Running; ++i) {
        seen = QFileInfo::exists(path);
        if (!seen)
            QTest::qWait(50);
    }
    // Asks politely first, then kills after 5 s so the test never hangs.
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
    }
    return seen;
}

// Uses the offscreen platform so the GUI can start without a display, and points every RQ7CFG_COM1
// to RQ7CFG_COM99 variable at a path that does not exist.
QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No port of this machine takes part.
    for (int n = 1; n < 100; ++n)
        env.insert(QStringLiteral("RQ7CFG_COM%1").arg(n), QStringLiteral("/nonexistent/rq7-test-port"));
    return env;
}

} // namespace

// dir is a temporary directory shared by all the test functions, each of which uses its own names
// inside it.
class TstCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + "/" + name; }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // run true means the parser lets the program go on; says is checked in output for code 0 and
    // in error otherwise, and it is empty for the rows that run.
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("run");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("workDir");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("says"); // in the output or the error
        // No arguments: run with no working directory and not in desktop mode.
        QTest::newRow("nothing") << QStringList{} << true << 0 << "" << false << "";
        QTest::newRow("--help") << QStringList{"--help"} << false << 0 << "" << false << "--workdir <dir>";
        QTest::newRow("-h") << QStringList{"-h"} << false << 0 << "" << false << "Usage: rq7cfg";
        QTest::newRow("--version") << QStringList{"--version"} << false << 0 << "" << false
                                   << "rq7cfg " RQ7_TEST_VERSION "\n";
        QTest::newRow("-v") << QStringList{"-v"} << false << 0 << "" << false << "rq7cfg " RQ7_TEST_VERSION;
        // The option as typed, dashes and all.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 2 << "" << false
                                        << "Unknown option '--bogus'.";
        QTest::newRow("unknown short option") << QStringList{"-x"} << false << 2 << "" << false
                                              << "Unknown option '-x'.";
        // The value after '=' is left out of the message.
        QTest::newRow("unknown option with a value") << QStringList{"--bogus=3"} << false << 2 << "" << false
                                                     << "Unknown option '--bogus'.";
        // Every unknown option is listed in order, while the valid --workdir /w between them is
        // consumed normally.
        QTest::newRow("two unknown options") << QStringList{"-x", "--workdir", "/w", "--bogus"} << false << 2 << ""
                                             << false << "Unknown options: '-x', '--bogus'.";
        QTest::newRow("an argument") << QStringList{"file.tx2"} << false << 2 << "" << false
                                     << "unexpected argument 'file.tx2'";
        QTest::newRow("--workdir without a value") << QStringList{"--workdir"} << false << 2 << "" << false
                                                   << "Missing value after '--workdir'";
        QTest::newRow("--workdir empty") << QStringList{"--workdir", ""} << false << 2 << "" << false
                                         << "--workdir needs a directory";
        QTest::newRow("--workdir twice") << QStringList{"--workdir", "a", "--workdir", "b"} << false << 2 << ""
                                         << false << "more than once";
        // The directory is taken verbatim, space included.
        QTest::newRow("--workdir DIR") << QStringList{"--workdir", "/w d"} << true << 0 << "/w d" << false << "";
        QTest::newRow("--workdir=DIR") << QStringList{"--workdir=/w"} << true << 0 << "/w" << false << "";
        QTest::newRow("--desktop") << QStringList{"--desktop"} << true << 0 << "" << true << "";
        QTest::newRow("both") << QStringList{"--desktop", "--workdir", "/w"} << false << 2 << "" << false
                              << "exclude each other";
        // Qt's own options are the application object's.
        QTest::newRow("Qt options") << QStringList{"-platform", "offscreen", "--workdir", "/w", "-reverse",
                                                   "-style=Fusion", "--qwindowtitle", "T"}
                                    << true << 0 << "/w" << false << "";
        // "--desktop" here is the value of -platform, so desktop stays false.
        QTest::newRow("Qt option's value is not ours") << QStringList{"-platform", "--desktop"} << true << 0 << ""
                                                       << false << "";
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, run);
        QFETCH(int, code);
        QFETCH(QString, workDir);
        QFETCH(bool, desktop);
        QFETCH(QString, says);
        // The program name is prepended as argv[0] would be.
        const CommandLine c = parseCommandLine(QStringList{"rq7cfg"} + args);
        QCOMPARE(c.run, run);
        QCOMPARE(c.exitCode, code);
        QCOMPARE(c.workDir, workDir);
        QCOMPARE(c.desktop, desktop);
        // A run must print nothing; help and version print only to output; errors print only to
        // error.
        if (run)
            QVERIFY(c.output.isEmpty() && c.error.isEmpty());
        else if (code == 0)
            QVERIFY2(c.output.contains(says) && c.error.isEmpty(), qPrintable(c.output));
        else
            QVERIFY2(c.error.contains(says) && c.output.isEmpty(), qPrintable(c.error));
    }

    // checkWorkDir reports a missing path, a non-directory and an unwritable directory with
    // distinct messages.
    void workDirRules()
    {
        QVERIFY(QDir().mkpath(path("w")));
        putFile(path("plain"), "x");
        QVERIFY(checkWorkDir(path("w")).ok);
        QCOMPARE(checkWorkDir(path("w")).dir, path("w"));
        QCOMPARE(checkWorkDir(path("gone")).error, QString("working directory %1 does not exist").arg(path("gone")));
        QCOMPARE(checkWorkDir(path("plain")).error, QString("working directory %1 is not a directory").arg(path("plain")));
        // Root ignores permission bits, so the unwritable case can only be checked unprivileged.
        if (::geteuid() != 0) {
            QVERIFY(QDir().mkpath(path("ro")));
            QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner);
            QCOMPARE(checkWorkDir(path("ro")).error, QString("working directory %1 cannot be written").arg(path("ro")));
            // Write permission is restored so the temporary directory can be removed afterwards.
            QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // Without an explicit directory, prepareDesktopWorkDir uses home/rq7cfg-work and copies the
    // shipped language file into it.
    void desktopWorkDir()
    {
        const QString home = path("home");
        const QString work = home + "/rq7cfg-work";
        putFile(path("shipped.txt"), "shipped");
        QVERIFY(QDir().mkpath(home));
        // Missing: made, the language file copied in.
        WorkDirChoice w = prepareDesktopWorkDir(home, QString(), path("shipped.txt"));
        QVERIFY2(w.ok, qPrintable(w.error));
        QCOMPARE(w.dir, work);
        QCOMPARE(fileBytes(work + "/Own2-rq7cfg.txt"), QByteArray("shipped"));
        // The user's own file stays, even an empty one.
        putFile(work + "/Own2-rq7cfg.txt", "");
        // An existing language file is not overwritten, even when it is empty.
        QVERIFY(prepareDesktopWorkDir(home, QString(), path("shipped.txt")).ok);
        QCOMPARE(fileBytes(work + "/Own2-rq7cfg.txt"), QByteArray());
        // RQ7CFG_WORKDIR wins, nested directories are made.
        w = prepareDesktopWorkDir(home, path("elsewhere/deep"), QString());
        QVERIFY(w.ok);
        QCOMPARE(w.dir, path("elsewhere/deep"));
        QVERIFY(!QFileInfo::exists(path("elsewhere/deep/Own2-rq7cfg.txt"))); // nothing shipped
        // A file where the directory should be.
        const QString fileHome = path("filehome");
        QVERIFY(QDir().mkpath(fileHome));
        putFile(fileHome + "/rq7cfg-work", "x");
        w = prepareDesktopWorkDir(fileHome, QString(), path("shipped.txt"));
        QVERIFY(!w.ok);
        QCOMPARE(w.error, QString("working directory %1/rq7cfg-work is a file, not a directory").arg(fileHome));
        // The failure leaves the blocking file's contents untouched.
        QCOMPARE(fileBytes(fileHome + "/rq7cfg-work"), QByteArray("x"));
    }

    // From a program directory prefix/bin, the language file is looked for in prefix/share/rq7cfg.
    // It is empty when not found.
    void shippedFileLookup()
    {
        const QString installed = path("prefix/bin");
        QVERIFY(QDir().mkpath(installed));
        QCOMPARE(shippedLanguageFile(installed), QString());
        QVERIFY(QDir().mkpath(path("prefix/share/rq7cfg")));
        putFile(path("prefix/share/rq7cfg/Own2-rq7cfg.txt"), "x");
        QCOMPARE(shippedLanguageFile(installed), path("prefix/share/rq7cfg/Own2-rq7cfg.txt"));
        // Where the build directory lies tells nothing: a source tree beside
        // the program is not looked into.
        QVERIFY(QDir().mkpath(path("src/build")));
        QVERIFY(QDir().mkpath(path("src/data")));
        putFile(path("src/data/Own2-rq7cfg.txt"), "x");
        // src/build is checked to prove that a sibling src/data is not searched.
        QCOMPARE(shippedLanguageFile(path("src/build")), QString());
        // This build's program finds the sources' file, laid out as installed.
        const QString built = shippedLanguageFile(QFileInfo(QStringLiteral(RQ7CFG_BIN)).absolutePath());
        QVERIFY(!built.isEmpty());
        QCOMPARE(fileBytes(built), fileBytes(QStringLiteral(RQ7_SOURCE_DIR "/data/Own2-rq7cfg.txt")));
    }

    // The real programs: what they print and how they end.
    void programs_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        // The programs' locations come from compile-time macros.
        const QString cfg = RQ7CFG_BIN, sim = RQ7SIM_BIN;
        QTest::newRow("rq7cfg --help") << cfg << QStringList{"--help"} << 0 << QByteArray("--desktop") << QByteArray();
        QTest::newRow("rq7cfg --version") << cfg << QStringList{"--version"} << 0
                                          << QByteArray("rq7cfg " RQ7_TEST_VERSION "\n") << QByteArray();
        // rq7cfg quotes the option with its dashes, while rq7sim (below) quotes it without them.
        QTest::newRow("rq7cfg unknown option") << cfg << QStringList{"--bogus"} << 2 << QByteArray()
                                               << QByteArray("rq7cfg: Unknown option '--bogus'.");
        QTest::newRow("rq7cfg an argument") << cfg << QStringList{"x"} << 2 << QByteArray()
                                            << QByteArray("unexpected argument 'x'");
        // A working-directory failure exits with 1, distinct from the usage errors' 2.
        QTest::newRow("rq7cfg missing workdir") << cfg << QStringList{"--workdir", "/nonexistent/rq7"} << 1
                                                << QByteArray()
                                                << QByteArray("rq7cfg: working directory /nonexistent/rq7 does not exist");
        QTest::newRow("rq7sim --help") << sim << QStringList{"--help"} << 0 << QByteArray("--exit-on-eof")
                                       << QByteArray();
        QTest::newRow("rq7sim --version") << sim << QStringList{"--version"} << 0
                                          << QByteArray("rq7sim " RQ7_TEST_VERSION "\n") << QByteArray();
        QTest::newRow("rq7sim unknown option") << sim << QStringList{"--bogus"} << 2 << QByteArray()
                                               << QByteArray("rq7sim: Unknown option 'bogus'.");
        QTest::newRow("rq7sim an argument") << sim << QStringList{"x"} << 2 << QByteArray()
                                            << QByteArray("unexpected argument 'x'");
        QTest::newRow("rq7sim bad seed") << sim << QStringList{"--seed", "x"} << 2 << QByteArray()
                                         << QByteArray("--seed needs a whole number");
    }
    void programs()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        // No display: what prints and ends must not need one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const Run r = runProgram(program, args, env);
        QCOMPARE(r.code, code);
        // An empty expected stream means the program must print nothing there, not merely
        // anything.
        QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.contains(out), r.out.constData());
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), r.err.constData());
    }

    // --workdir and --desktop really start the program there (its "ini"
    // appears), with Qt's own options passed through.
    void startsWhereAsked()
    {
        QVERIFY(QDir().mkpath(path("run")));
        // The working directory is taken from --workdir, and Qt's -platform offscreen passes
        // through the parser.
        QVERIFY(startsAndMakes({"--workdir", path("run"), "-platform", "offscreen"}, path("run/ini"), offscreen()));
        QProcessEnvironment env = offscreen();
        env.insert("HOME", path("runhome"));
        // RQ7CFG_WORKDIR is removed because it would override the directory derived from HOME.
        env.remove("RQ7CFG_WORKDIR");
        QVERIFY(QDir().mkpath(path("runhome")));
        QVERIFY(startsAndMakes({"--desktop"}, path("runhome/rq7cfg-work/ini"), env));
        // The shipped language file, wherever the build directory lies.
        QCOMPARE(fileBytes(path("runhome/rq7cfg-work/Own2-rq7cfg.txt")),
                 fileBytes(QStringLiteral(RQ7_SOURCE_DIR "/data/Own2-rq7cfg.txt")));
    }

    // A directory the user may not write in: run unprivileged, since root
    // writes anywhere.
    void unwritableWorkDir()
    {
        // Needs root to set up the directories and setpriv to rerun the program as uid/gid 65534.
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (::geteuid() != 0 || setpriv.isEmpty())
            QSKIP("needs root and setpriv to run the program as another user");
        QVERIFY(QDir().mkpath(path("rootonly")));
        // Makes the temporary directory traversable by others so the unprivileged user can reach
        // rootonly, which it may read but not write.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther);
        QFile::setPermissions(path("rootonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther);
        const Run r = runProgram(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", RQ7CFG_BIN, "--workdir",
                                           path("rootonly")});
        // Exit codes 126 and 127, or a permission error, mean the program could not be started at
        // all, so the test is skipped instead of failing.
        if (r.code == 126 || r.code == 127 || r.err.contains("Permission denied"))
            QSKIP("the program cannot be run by an unprivileged user from this build directory");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QString("working directory %1 cannot be written").arg(path("rootonly")).toUtf8()),
                 r.err.constData());

        // --desktop with a home the user cannot write in: said on standard
        // error, then in a box that waits for the user (ended here).
        QProcess p;
        QProcessEnvironment env = offscreen();
        env.insert("HOME", path("rootonly"));
        env.remove("RQ7CFG_WORKDIR");
        p.setProcessEnvironment(env);
        p.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", RQ7CFG_BIN, "--desktop"});
        QVERIFY(p.waitForStarted());
        const QByteArray want =
            QString("rq7cfg: working directory %1/rq7cfg-work cannot be created").arg(path("rootonly")).toUtf8();
        QByteArray err;
        // Collects standard error for up to 200 × 50 ms (about 10 s), stopping once the message
        // appears or the program exits.
        for (int i = 0; i < 200 && !err.contains(want) && p.state() == QProcess::Running; ++i) {
            p.waitForReadyRead(50);
            err += p.readAllStandardError();
        }
        // The program waits on its message box, so it is killed once the text has been read.
        p.kill();
        p.waitForFinished();
        QVERIFY2(err.contains(want), err.constData());
        // The refused directory must not have been created at all.
        QVERIFY(!QFileInfo::exists(path("rootonly/rq7cfg-work")));
    }
};

// The test needs no GUI application object of its own. The GUI runs only in the child processes.
QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
