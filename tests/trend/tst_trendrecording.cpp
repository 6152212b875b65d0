// The live trend's CSV recording, read back by python's csv module: lines,
// headers and comments, times with their UTC offset through a clock set back
// and the end of summer time, a full disk, a file size limit, a removed file,
// a place that cannot be written, a pipe or a device refused, and the feed's gap comments.
#include "app/commandline.h"
#include "app/messages.h"
#include "app/userfile.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "trend/trendfeed.h"
#include "trendtestsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace rq7;
using namespace rq7test;

namespace {

const QRegularExpression kIsoMs(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));

} // namespace

class TstTrendRecording : public QObject {
    Q_OBJECT
private slots:
    // Recording while the clock is set back: where the times run backwards
    // a comment says from when to when; a gap measured by the monotonic
    // clock keeps its own comment; a small step that keeps the times rising
    // needs none.
    void aClockSetBackIsMarkedInTheRecording()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("clock.csv");
        TrendFeed feed(nullptr, 100);
        QString error;
        QVERIFY(feed.recorder().start(path, &error));
        const qint64 hour = 3600000;
        feed.frame("UEYNO 1.0\r\n", kT0, 0);
        feed.frame("UEYNO 1.1\r\n", kT0 + 300, 300);
        feed.frame("UEYNO 1.2\r\n", kT0 - 400, 600);         // set back by 1 s
        feed.frame("UEYNO 1.3\r\n", kT0 - 100, 900);
        feed.frame("UEYNO 1.4\r\n", kT0, 1200);              // back by 200 ms: still rising
        feed.frame("UEYNO 1.5\r\n", kT0 + 3300 - hour, 4500); // 3.3 s silent, set back by an hour
        feed.recorder().stop();
        const QList<QStringList> rows = csvRows(path);
        QCOMPARE(rows.size(), 10);
        auto data = [](qint64 t, const char *v) { return QStringList{localIso(t), v}; };
        QCOMPARE(rows[1], data(kT0, "1"));
        QCOMPARE(rows[2], data(kT0 + 300, "1.1"));
        QCOMPARE(rows[3], QStringList{"# " + Msg("TrendClockBack").arg(localIso(kT0 + 600), localIso(kT0 - 400))});
        QCOMPARE(rows[4], data(kT0 - 400, "1.2"));
        QCOMPARE(rows[5], data(kT0 - 100, "1.3"));
        QCOMPARE(rows[6], data(kT0, "1.4"));
        QCOMPARE(rows[7], QStringList{"# " + Msg("TrendGap").arg(localIso(kT0), localIso(kT0 + 3300))});
        QCOMPARE(rows[8], QStringList{"# " + Msg("TrendClockBack").arg(localIso(kT0 + 3300), localIso(kT0 + 3300 - hour))});
        QCOMPARE(rows[9], data(kT0 + 3300 - hour, "1.5"));
        QCOMPARE(feed.store().size(), 6);
        std::vector<TrendSpan> spans;
        feed.store().thin(0, feed.store().firstTime(), feed.store().lastTime() + 1, 50, &spans);
        QList<bool> joined;
        for (const TrendSpan &sp : spans)
            joined << sp.joined;
        QCOMPARE(joined, (QList<bool>{false, true, true, true, true, false}));
    }

    // The night summer time ends (03:00 CEST becomes 02:00 CET): the hour
    // from 02:00 comes twice, told apart by the offset, and the times read
    // back are the frames' own.
    void summerTimeEndsInOrder()
    {
        const QByteArray oldTz = qgetenv("TZ");
        const auto restore = qScopeGuard([&] {
            if (oldTz.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", oldTz);
            tzset();
        });
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3"); // Berlin's rule, needing no time zone files
        tzset();
        const qint64 t0 = QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC).toMSecsSinceEpoch() + 600;
        const QList<qint64> times{t0, t0 + 1800000, t0 + 3600000, t0 + 5400000};
        QTemporaryDir dir;
        const QString path = dir.filePath("autumn.csv");
        TrendRecorder r;
        QString error;
        QVERIFY(r.start(path, &error));
        for (qint64 t : times)
            QVERIFY(r.add(frameAt(t, 1)));
        r.stop();
        const QList<QStringList> rows = csvRows(path);
        QCOMPARE(rows.size(), 5);
        const QStringList written{rows[1][0], rows[2][0], rows[3][0], rows[4][0]};
        QCOMPARE(written, (QStringList{"2026-10-25T02:30:00.600+02:00", "2026-10-25T02:00:00.600+01:00",
                                       "2026-10-25T02:30:00.600+01:00", "2026-10-25T03:00:00.600+01:00"}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(QDateTime::fromString(written[i], Qt::ISODateWithMs).toMSecsSinceEpoch(), times[i]);
    }

    // Header, values with '.', empty fields, times with milliseconds, a new
    // header when a unit changes, the gap comment.
    void recordingReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("live.csv");
        TrendRecorder r;
        QString error;
        QVERIFY2(r.start(path, &error), qPrintable(error));
        QVERIFY(r.add(frameAt(kT0, 185.3)));
        QVERIFY(r.add(frameAt(kT0 + 301, 0.25, false)));
        r.gap(kT0 + 301, kT0 + 9000);
        QVERIFY(r.add(frameAt(kT0 + 9000, -1.5)));
        QVERIFY(r.add(frameAt(kT0 + 9300, 2687, true, "psi")));
        QCOMPARE(r.lines(), 4);
        r.stop();
        QVERIFY(!r.recording());
        const QList<QStringList> rows = csvRows(path);
        QCOMPARE(rows.size(), 7);
        const QStringList header{Msg("ExportDateTime"), "P1 [bar]", "P2 [bar]"};
        QCOMPARE(rows[0], header);
        QCOMPARE(rows[1].mid(1), QStringList({"185.3", "10"}));
        QCOMPARE(rows[2].mid(1), QStringList({"", "10"}));
        QCOMPARE(rows[3], QStringList{"# " + Msg("TrendGap").arg(rows[2][0], rows[4][0])});
        QCOMPARE(rows[4].mid(1), QStringList({"-1.5", "10"}));
        QCOMPARE(rows[5], QStringList({Msg("ExportDateTime"), "P1 [psi]", "P2 [psi]"}));
        QCOMPARE(rows[6].mid(1), QStringList({"2687", "10"}));
        QCOMPARE(rows[1][0], localIso(kT0));
        QStringList times{rows[1][0], rows[2][0], rows[4][0], rows[6][0]};
        for (const QString &t : times)
            QVERIFY2(kIsoMs.match(t).hasMatch(), qPrintable(t));
        QVERIFY(times[0] < times[1] && times[1] < times[2] && times[2] < times[3]);
        QCOMPARE(times[1], localIso(kT0 + 301));
        QVERIFY(rq7test::fileBytes(path).endsWith("\r\n"));
    }

    // The disk fills: add() says so naming the file, the recording stops,
    // the lines before stay whole in the file, and the line the disk took
    // only part of is taken back out (its "114." would read as a value).
    void aFullDiskStopsTheRecording()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("full.csv");
        TrendRecorder r;
        QString error;
        QVERIFY(r.start(path, &error));
        QVERIFY(r.add(frameAt(kT0, 100)));
        const qint64 first = QFileInfo(path).size();
        QVERIFY(r.add(frameAt(kT0 + 300, 101)));
        const qint64 line = QFileInfo(path).size() - first;
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = rlim_t(first + 10 * line + line / 2); // the limit falls inside a line
        setrlimit(RLIMIT_FSIZE, &small);
        int added = 2;
        while (added < 1000 && r.add(frameAt(kT0 + added * 300, 100 + added)))
            ++added;
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(added, 11);
        QVERIFY(!r.recording());
        QCOMPARE(r.lines(), added);
        QCOMPARE(r.error(), Msg("TrendRecordFailed").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(EFBIG))));
        QVERIFY(!r.add(frameAt(kT0 + 999999, 1)));
        QCOMPARE(QFileInfo(path).size(), first + 10 * line);
        QVERIFY(rq7test::fileBytes(path).endsWith("\r\n"));
        const QList<QStringList> rows = csvRows(path);
        QCOMPARE(rows.size(), added + 1);
        for (int i = 0; i < added; ++i)
            QCOMPARE(rows[i + 1], QStringList({localIso(kT0 + i * 300), numberText(100 + i), "10"}));
    }

    // The program itself under a file size limit: a write past it fails
    // with its error and the program goes on, where the signal the system
    // sends would end it. Its first write is the copy of the shipped
    // language file that --desktop makes, before any window.
    void aFileSizeLimitDoesNotEndTheProgram()
    {
        // The file the program copies, larger than the limit.
        const QString shipped = shippedLanguageFile(QFileInfo(QStringLiteral(RQ7CFG_BIN)).absolutePath());
        QVERIFY(QFileInfo(shipped).size() > 1000);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.remove("RQ7CFG_WORKDIR");
        for (int n = 1; n < 100; ++n) // no port of this machine takes part
            env.insert(QStringLiteral("RQ7CFG_COM%1").arg(n), "/nonexistent/rq7-test-port");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setChildProcessModifier([] {
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &small);
        });
        program.start(QStringLiteral(RQ7CFG_BIN), {"--desktop"});
        QVERIFY(program.waitForStarted());
        const QString work = home.path() + "/rq7cfg-work";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work + "/ini") || program.state() != QProcess::Running, 60000);
        const bool running = program.state() == QProcess::Running;
        const QString ended = QStringLiteral("ended: %1 %2 %3")
                                  .arg(program.exitStatus() == QProcess::CrashExit ? "by a signal" : "with")
                                  .arg(program.exitCode())
                                  .arg(QString::fromLocal8Bit(program.readAllStandardError()));
        program.kill();
        program.waitForFinished();
        QVERIFY2(running, qPrintable(ended));
        // The copy that did not fit is not left cut.
        QVERIFY(!QFileInfo::exists(work + "/Own2-rq7cfg.txt"));
    }

    void aRemovedFileStopsTheRecording_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced by another file") << true;
    }
    void aRemovedFileStopsTheRecording()
    {
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath("gone.csv");
        TrendFeed feed(nullptr, 100);
        QSignalSpy stopped(&feed, &TrendFeed::recordingStopped);
        QString error;
        QVERIFY(feed.recorder().start(path, &error));
        feed.frame("UEYNO 1.0YNP 2.0\r\n", kT0, kT0);
        QVERIFY(QFile::remove(path));
        if (replaced)
            rq7test::putFile(path, "mine\r\n");
        feed.frame("UEYNO 1.5YNP 2.5\r\n", kT0 + 300, kT0 + 300);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped[0][0].toString(), Msg("TrendFileGone").arg(QDir::toNativeSeparators(path)));
        QVERIFY(!feed.recorder().recording());
        QCOMPARE(feed.recorder().lines(), 1);
        QCOMPARE(feed.store().size(), 2); // the curves go on
        feed.frame("UEYNO 1.5YNP 2.5\r\n", kT0 + 600, kT0 + 600);
        QCOMPARE(stopped.size(), 1);
        if (replaced)
            QCOMPARE(rq7test::fileBytes(path), QByteArray("mine\r\n"));
    }

    void aPlaceThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("errnoValue");
        QTest::newRow("missing directory") << "missing/live.csv" << ENOENT;
        QTest::newRow("under a regular file") << "file/live.csv" << ENOTDIR;
    }
    void aPlaceThatCannotBeWritten()
    {
        QFETCH(QString, relative);
        QFETCH(int, errnoValue);
        QTemporaryDir dir;
        rq7test::putFile(dir.filePath("file"), "x");
        TrendRecorder r;
        QString error;
        QVERIFY(!r.start(dir.filePath(relative), &error));
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(errnoValue)));
        QVERIFY(!r.recording());
        QVERIFY(!r.add(frameAt(kT0, 1)));
    }

    // A pipe or a device chosen as the recording's file is refused at once
    // and said, never opened for writing (a pipe's open waits for a reader).
    void aPipeOrADeviceIsRefused_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("named pipe") << true;
        QTest::newRow("device") << false;
    }
    void aPipeOrADeviceIsRefused()
    {
        QFETCH(bool, pipe);
        QTemporaryDir dir;
        const QString path = pipe ? dir.filePath("live.csv") : QStringLiteral("/dev/null");
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        TrendRecorder r;
        QString error;
        QVERIFY(!r.start(path, &error));
        QCOMPARE(error, notRegularText(path));
        QVERIFY(!r.recording());
    }

    // The feed: garbage ignored, a pause in the frames or a lost port gives
    // the recording its gap comment and the store a break.
    void feedWritesGapComments()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("feed.csv");
        TrendFeed feed(nullptr, 100);
        QSignalSpy changed(&feed, &TrendFeed::changed);
        QString error;
        QVERIFY(feed.recorder().start(path, &error));
        feed.frame("UEYNO 1.0\r\n", kT0, kT0);
        feed.frame("garbage\r\n", kT0 + 100, kT0 + 100);
        feed.frame("UEYNO 1.1\r\n", kT0 + 300, kT0 + 300);
        feed.frame("UEYNO 1.2\r\n", kT0 + 3300, kT0 + 3300);  // silent for 3 s
        feed.portLost(kT0 + 3400);
        feed.frame("UEYNO 1.3\r\n", kT0 + 3700, kT0 + 3700);  // back soon after
        QCOMPARE(changed.size(), 4);
        QCOMPARE(feed.store().size(), 4);
        QCOMPARE(feed.recorder().lines(), 4);
        feed.recorder().stop();
        const QList<QStringList> rows = csvRows(path);
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[3], QStringList{"# " + Msg("TrendGap").arg(rows[2][0], rows[4][0])});
        QCOMPARE(rows[5], QStringList{"# " + Msg("TrendGap").arg(rows[4][0], rows[6][0])});
        QCOMPARE(rows[6].mid(1), QStringList{"1.3"});
        std::vector<TrendSpan> spans;
        feed.store().thin(0, kT0, kT0 + 4000, 40, &spans);
        QCOMPARE(int(spans.size()), 4);
        QCOMPARE(QList<bool>({spans[0].joined, spans[1].joined, spans[2].joined, spans[3].joined}),
                 QList<bool>({false, true, false, false}));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QGuiApplication app(argc, argv);
    TstTrendRecording t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_trendrecording.moc"
