// The live trend's logic: replies into slots, the ring of frames and its
// thinning, the CSV recording read back by python's csv module, and the
// drawing's gaps.
#include "app/messages.h"
#include "charts/currentchart.h"
#include "measure/trendfeed.h"
#include "measure/trendpaint.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace rq7;

namespace {

// Tests the live trend from device reply lines to drawn pixels. trendFrameOf parses one reply line
// into a TrendFrame of fixed slots. TrendStore keeps a bounded ring of frames, which thin()
// reduces to per-column spans and range() and nearest() query. TrendRecorder writes frames as CSV
// rows, and TrendFeed joins parsing, storing and recording, signalling when a recording stops. The
// CSV is read back by a separate python3 process, so quoting and line ends are judged by a reader
// other than the writer. The paint tests render into an image and look for the first channel's
// colour in pixel columns, with every time counted in milliseconds from kT0.
constexpr qint64 kT0 = 1796000000000; // a December afternoon of 2026

QString numberText(double v) { return QString::number(v, 'g', 15); }

// "P1 bar 185.3|P2 bar -" in slot order; "none" for no frame.
QString described(const std::optional<TrendFrame> &f)
{
    // An empty optional means the reply gave no frame at all.
    if (!f)
        return QStringLiteral("none");
    QStringList parts;
    // Only slots marked present add an entry, so a channel the reply never named leaves nothing,
    // while a present slot without a value shows "-" in place of its number.
    for (int k = 0; k < kTrendSlots; ++k)
        if (f->present[k])
            parts << QStringLiteral("%1 %2 %3").arg(f->name[k], f->unit[k], f->has[k] ? numberText(f->value[k]) : "-");
    return parts.join('|');
}

// Slot 0 is P1 carrying p1, or no value when hasP1 is false; slot 1 is P2, fixed at 10, in the
// same unit. A steady P2 gives the range, span and CSV checks one column that never moves while P1
// changes.
TrendFrame frameAt(qint64 t, double p1, bool hasP1 = true, const QString &unit = QStringLiteral("bar"))
{
    TrendFrame f;
    f.time = t;
    f.present[0] = f.present[1] = true;
    f.has[0] = hasP1;
    f.has[1] = true;
    f.value[0] = p1;
    f.value[1] = 10;
    f.name[0] = QStringLiteral("P1");
    f.name[1] = QStringLiteral("P2");
    f.unit[0] = f.unit[1] = unit;
    return f;
}

// The file's rows as python's csv module reads them.
QList<QStringList> csvRows(const QString &path)
{
    // The script opens the file with newline='' so the csv module handles CR LF itself, and it
    // prints every row as a JSON array of string arrays.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import csv, json, sys\n"
                                                  "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                  "    print(json.dumps(list(csv.reader(f))))\n"),
             path});
    // On a 30 s timeout or a nonzero exit, a single one-field row carrying python's stderr is
    // returned, so the failing comparison shows why the read failed instead of just a wrong row
    // count.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {{QStringLiteral("<python3 failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()))}};
    QList<QStringList> rows;
    // Output that is not valid JSON parses to an empty array and so to no rows.
    for (const QJsonValue &row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// Requires a four-digit year, then month, day, hours, minutes and seconds, and exactly three
// millisecond digits, with no zone suffix after them.
const QRegularExpression kIsoMs(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));

} // namespace

// QtTest runs each private slot in turn; a slot with a _data partner runs once per row that the
// partner adds.
class TstTrend : public QObject {
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        // The degree sign is built from its code point, so the expected temperature units do not
        // depend on how the source file is encoded.
        const QString deg = QString(QChar(0xB0));
        // The rows show that the leading letter selects metric, US or UK units, and that an
        // unknown letter such as X gives an empty unit.
        QTest::newRow("metric, point") << QByteArray("UEYNO 185.3YNP 61.2YNT 42.0YNQ 75.5\r\n")
                                       << "P1 bar 185.3|P2 bar 61.2|T " + deg + "C 42|Q l/min 75.5";
        QTest::newRow("decimal comma") << QByteArray("UEYNO 185,3YNP -0,5YNT 42,0YNQ 75,5\r\n")
                                       << "P1 bar 185.3|P2 bar -0.5|T " + deg + "C 42|Q l/min 75.5";
        QTest::newRow("US") << QByteArray("VEYNO 2687YNP 888YNT 107.6YNS 19.81\r\n")
                            << "P1 psi 2687|P2 psi 888|T " + deg + "F 107.6|Q US GPM 19.81";
        // The expected text follows slot order, not reply order: the reply gives speed, power,
        // then difference, but P1-P2 comes before N and PW.
        QTest::newRow("UK, speed, power, difference")
            << QByteArray("WEYNO 2687YNR 1450YNE 22.57YND 1800\r\n")
            << "P1 psi 2687|P1-P2 psi 1800|N UK RPM 1450|PW HP 22.57";
        QTest::newRow("metric speed and power") << QByteArray("UEYNR 1450YNE 30.12\r\n") << "N rpm 1450|PW kW 30.12";
        // A text of letters must not shift the channels after it.
        QTest::newRow("OVER") << QByteArray("UEYNO OVERYNP 61.2YNT 42.0YNQ 75.5\r\n")
                              << "P1 bar -|P2 bar 61.2|T " + deg + "C 42|Q l/min 75.5";
        QTest::newRow("UNDER") << QByteArray("UEYNO 185.3YNP UNDERYNQ 75.5\r\n") << "P1 bar 185.3|P2 bar -|Q l/min 75.5";
        QTest::newRow("sensor error") << QByteArray("UEYNO ----YNT Err\r\n") << "P1 bar -|T " + deg + "C -";
        QTest::newRow("no sensor flag") << QByteArray("UENNO 0.0YNP 61.2\r\n") << "P1 bar -|P2 bar 61.2";
        QTest::newRow("No Sensor text") << QByteArray("UEYNT No SensorYNQ 75.5\r\n") << "T " + deg + "C -|Q l/min 75.5";
        QTest::newRow("max and min") << QByteArray("UEYAO 300.0YIP 10.0\r\n") << "P1max bar 300|P2min bar 10";
        // With A as the second letter only one channel is taken, the first in the reply, even
        // though P follows.
        QTest::newRow("one panel: the first channel") << QByteArray("UAYNQ 75.5YNP 3\r\n") << "Q l/min 75.5";
        QTest::newRow("same slot twice: the first") << QByteArray("UEYNQ 1YNR 2\r\n") << "Q l/min 1";
        // The explicit length of 13 keeps the embedded zero byte and the "34\r\n" after it; the
        // value stops at the zero, giving 12.
        QTest::newRow("zero byte ends the value") << QByteArray("UEYNO 12\0" "34\r\n", 13) << "P1 bar 12";
        QTest::newRow("unknown unit letter") << QByteArray("XEYNO 1.5\r\n") << "P1  1.5";
        QTest::newRow("garbage") << QByteArray("hello world\r\n") << "none";
        // Five bytes including a zero byte, passed by length for the same reason.
        QTest::newRow("binary") << QByteArray("\xff\x00\x13\r\n", 5) << "none";
        QTest::newRow("no channel") << QByteArray("UE\r\n") << "none";
        QTest::newRow("block cut") << QByteArray("UEYN\r\n") << "none";
        QTest::newRow("second block cut") << QByteArray("UEYNO 1.5YNP\r\n") << "P1 bar 1.5";
        // A valid block without CR LF is not a complete line, so no frame results.
        QTest::newRow("no line end") << QByteArray("UEYNO 185.3") << "none";
        QTest::newRow("layout ignored") << QByteArray("UZYNO 1\r\n") << "none";
    }
    void frames()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        // The frame's time is the receive time passed in, never a time parsed from the reply.
        const std::optional<TrendFrame> f = trendFrameOf(reply, kT0);
        QCOMPARE(described(f), expected);
        if (f)
            QCOMPARE(f->time, kT0);
    }

    // The ring keeps the newest `capacity` frames, with the names and units
    // they came with; a slot's curve holds only its latest unit's values.
    void ringWrapsAtCapacity()
    {
        // Capacity 4, seven frames 300 ms apart, frames 0 to 3 in bar and 4 to 6 in psi; after
        // wrapping the ring holds frames 3 to 6, so firstTime is kT0 + 900.
        TrendStore s(4);
        for (int i = 0; i < 7; ++i)
            s.add(frameAt(kT0 + i * 300, i, true, i < 4 ? "bar" : "psi"));
        QCOMPARE(s.size(), 4);
        QCOMPARE(s.firstTime(), kT0 + 3 * 300);
        QCOMPARE(s.lastTime(), kT0 + 6 * 300);
        QCOMPARE(s.unit(0), QString("psi"));
        // kT0 + 600 was frame 2, already overwritten; the nearest held frame, frame 3, is 300 ms
        // away, beyond the 100 ms tolerance.
        QVERIFY(!s.nearest(kT0 + 2 * 300, 100));
        // Frame 3 still describes itself in bar even though the slot's current unit is psi.
        QCOMPARE(described(s.nearest(kT0 + 3 * 300, 100)), QString("P1 bar 3|P2 bar 10"));
        // The query time kT0 + 1600 is 100 ms from frame 5 and 200 ms from frame 6; the nearer
        // frame is returned.
        QCOMPARE(described(s.nearest(kT0 + 5 * 300 + 100, 200)), QString("P1 psi 5|P2 psi 10"));
        std::vector<TrendSpan> spans;
        // The window kT0 to kT0 + 2100 in 7 columns gives 300 ms per column and one frame per
        // column, but slot 0's curve drops frame 3 in bar, leaving three spans with values 4 to 6.
        s.thin(0, kT0, kT0 + 7 * 300, 7, &spans);
        QCOMPARE(int(spans.size()), 3);
        QCOMPARE(spans.front().first, 4.0f);
        QCOMPARE(spans.back().last, 6.0f);
        // The range skips the bar frame as well: it is 4 to 6, not 3 to 6.
        QCOMPARE(s.range(0, kT0, kT0 + 9999), std::make_optional(std::make_pair(4.0, 6.0)));
        // P2 changes unit together with P1 but keeps the value 10, so its range is a single point.
        QCOMPARE(s.range(1, kT0, kT0 + 9999), std::make_optional(std::make_pair(10.0, 10.0)));
        // After clear the store is empty and no slot counts as seen.
        s.clear();
        QCOMPARE(s.size(), 0);
        QVERIFY(!s.seen(0));
    }

    // Frames 100 ms apart, one column each; `holes` lists the frames whose
    // P1 has no value, `breakBefore` a breakHere() before that frame, and
    // `shift` moves the frames from that one on later by 2.5 s.
    void gapsAreNeverJoined_data()
    {
        QTest::addColumn<QList<int>>("holes");
        QTest::addColumn<int>("breakBefore");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QList<int>>("unjoined"); // frames that start a span without a line to it
        // Without holes, breaks or shifts only frame 0 starts unjoined.
        QTest::newRow("steady") << QList<int>{} << -1 << -1 << QList<int>{0};
        // Frames 20 onward move 2.5 s later, so frames 19 and 20 lie 2.6 s apart and frame 20
        // starts a new span.
        QTest::newRow("time hole") << QList<int>{} << -1 << 20 << QList<int>{0, 20};
        QTest::newRow("breakHere") << QList<int>{} << 15 << -1 << QList<int>{0, 15};
        // With P1 missing at frames 10 and 11, the values at 9 and 12 lie 300 ms apart and are
        // still joined.
        QTest::newRow("a short hole is bridged") << QList<int>{10, 11} << -1 << -1 << QList<int>{0};
        QList<int> long_;
        for (int i = 5; i < 30; ++i)
            long_ << i;
        // With frames 5 to 29 empty, values 4 and 30 lie 2.6 s apart, so frame 30 starts unjoined,
        // and 15 spans remain.
        QTest::newRow("no value for 2.5 s") << long_ << -1 << -1 << QList<int>{0, 30};
    }
    void gapsAreNeverJoined()
    {
        QFETCH(QList<int>, holes);
        QFETCH(int, breakBefore);
        QFETCH(int, shift);
        QFETCH(QList<int>, unjoined);
        TrendStore s(1000);
        // timeOf adds 2500 ms from frame `shift` onward; -1 never shifts anything.
        auto timeOf = [&](int i) { return kT0 + i * 100 + (shift >= 0 && i >= shift ? 2500 : 0); };
        for (int i = 0; i < 40; ++i) {
            // A breakBefore of -1 never matches, so those rows have no break.
            if (i == breakBefore)
                s.breakHere();
            s.add(frameAt(timeOf(i), i, !holes.contains(i)));
        }
        std::vector<TrendSpan> spans;
        // The column count equals the window length divided by 100 ms, 40 without a shift and 65
        // with one, so each frame falls in its own column.
        s.thin(0, kT0, timeOf(39) + 100, int((timeOf(39) + 100 - kT0) / 100), &spans);
        QList<int> starts;
        for (const TrendSpan &sp : spans)
            if (!sp.joined)
                starts << int(sp.first);
        QCOMPARE(starts, unjoined);
        // Every frame with a P1 value gives exactly one span.
        QCOMPARE(int(spans.size()), 40 - int(holes.size()));
    }

    // Many frames per column: a single spike or dip shows in its column.
    void thinKeepsPeaks()
    {
        // 1000 frames 10 ms apart, all at 1 except a spike of 50 at frame 537 and a dip of -7 at
        // frame 122.
        TrendStore s(2000);
        for (int i = 0; i < 1000; ++i)
            s.add(frameAt(kT0 + i * 10, i == 537 ? 50 : i == 122 ? -7 : 1));
        std::vector<TrendSpan> spans;
        // Ten columns of 1000 ms hold 100 frames each; the spike at 5370 ms lands in column 5 and
        // the dip at 1220 ms in column 1.
        s.thin(0, kT0, kT0 + 10000, 10, &spans);
        QCOMPARE(int(spans.size()), 10);
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(spans[c].column, c);
            QCOMPARE(spans[c].max, c == 5 ? 50.0f : 1.0f);
            QCOMPARE(spans[c].min, c == 1 ? -7.0f : 1.0f);
            QCOMPARE(spans[c].joined, c > 0);
        }
        // A window inside the store: only its frames.
        s.thin(0, kT0 + 5000, kT0 + 5999, 1, &spans);
        QCOMPARE(int(spans.size()), 1);
        QCOMPARE(spans[0].max, 50.0f);
        QCOMPARE(spans[0].min, 1.0f);
        // Starting at 1300 ms leaves out the dip at 1220; ending at 5000 stops before the spike,
        // while ending at 5370 takes it in.
        QCOMPARE(s.range(0, kT0 + 1300, kT0 + 5000), std::make_optional(std::make_pair(1.0, 1.0)));
        QCOMPARE(s.range(0, kT0 + 1300, kT0 + 5370), std::make_optional(std::make_pair(1.0, 50.0)));
        // A window past the last frame, at 9990 ms, gives an empty optional.
        QVERIFY(!s.range(0, kT0 + 20000, kT0 + 30000));
        QVERIFY(!s.range(3, kT0, kT0 + 10000)); // a slot never there
    }

    void nearestFrame()
    {
        TrendStore s(100);
        // Frames at 0, 300 with no P1 value, and 5000 ms.
        s.add(frameAt(kT0, 1));
        s.add(frameAt(kT0 + 300, 2, false));
        s.add(frameAt(kT0 + 5000, 3));
        // At 140 ms the frame at 0 is 140 ms away and the frame at 300 is 160 ms away; at 160 ms
        // the order flips. The frame is returned even when P1 has no value.
        QCOMPARE(described(s.nearest(kT0 + 140, 500)), QString("P1 bar 1|P2 bar 10"));
        QCOMPARE(described(s.nearest(kT0 + 160, 500)), QString("P1 bar -|P2 bar 10"));
        QCOMPARE(s.nearest(kT0 + 4000, 1000)->time, kT0 + 5000);
        // 2500 ms is 2200 ms from the frame at 300 and 2500 ms from the frame at 5000, both beyond
        // the 1000 ms tolerance.
        QVERIFY(!s.nearest(kT0 + 2500, 1000));
        // 9000 ms lies 4000 ms past the last frame.
        QVERIFY(!s.nearest(kT0 + 9000, 1000));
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
        // A frame without a P1 value writes an empty field.
        QVERIFY(r.add(frameAt(kT0 + 301, 0.25, false)));
        // The gap comment is written between the rows at kT0 + 301 and kT0 + 9000.
        r.gap(kT0 + 301, kT0 + 9000);
        QVERIFY(r.add(frameAt(kT0 + 9000, -1.5)));
        // The unit changes to psi, so a new header row comes before this row.
        QVERIFY(r.add(frameAt(kT0 + 9300, 2687, true, "psi")));
        // lines counts data rows only, not headers or comments: 4 here.
        QCOMPARE(r.lines(), 4);
        r.stop();
        QVERIFY(!r.recording());
        const QList<QStringList> rows = csvRows(path);
        // Header, two rows, gap comment, row, second header, row: 7 in all.
        QCOMPARE(rows.size(), 7);
        const QStringList header{Msg("ExportDateTime"), "P1 [bar]", "P2 [bar]"};
        QCOMPARE(rows[0], header);
        QCOMPARE(rows[1].mid(1), QStringList({"185.3", "10"}));
        QCOMPARE(rows[2].mid(1), QStringList({"", "10"}));
        // The comment's times are compared with the time fields of the rows on both sides, as
        // written, so both use the same text format.
        QCOMPARE(rows[3], QStringList{"# " + Msg("TrendGap").arg(rows[2][0], rows[4][0])});
        QCOMPARE(rows[4].mid(1), QStringList({"-1.5", "10"}));
        QCOMPARE(rows[5], QStringList({Msg("ExportDateTime"), "P1 [psi]", "P2 [psi]"}));
        QCOMPARE(rows[6].mid(1), QStringList({"2687", "10"}));
        // fromMSecsSinceEpoch gives local time, so the recording writes local times.
        QCOMPARE(rows[1][0], QDateTime::fromMSecsSinceEpoch(kT0).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        QStringList times{rows[1][0], rows[2][0], rows[4][0], rows[6][0]};
        for (const QString &t : times)
            QVERIFY2(kIsoMs.match(t).hasMatch(), qPrintable(t));
        // The fixed-width format makes string order the same as time order.
        QVERIFY(times[0] < times[1] && times[1] < times[2] && times[2] < times[3]);
        // The 301 ms offset shows that the milliseconds are written as they are, not rounded to
        // whole seconds.
        QVERIFY(times[1].endsWith(QDateTime::fromMSecsSinceEpoch(kT0 + 301).toString(".zzz")));
        QVERIFY(rq7test::fileBytes(path).endsWith("\r\n"));
    }

    // The disk fills: add() says so naming the file, the recording stops,
    // the lines before stay whole in the file.
    void aFullDiskStopsTheRecording()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("full.csv");
        TrendRecorder r;
        QString error;
        QVERIFY(r.start(path, &error));
        // The current file-size limit is saved so it can be restored.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it
        // makes the write fail with EFBIG instead.
        auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit drops to 2000 bytes, so the saved limit can be set back.
        small.rlim_cur = 2000;
        setrlimit(RLIMIT_FSIZE, &small);
        int added = 0;
        // Adding stops at the first failed add, or after 1000 frames if none fails.
        while (added < 1000 && r.add(frameAt(kT0 + added * 300, 100 + added)))
            ++added;
        // The limit and handler are restored before any check, because a failing QVERIFY returns
        // at once and would leave the process limited.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        // More than 10 rows fit in 2000 bytes, and fewer than 1000.
        QVERIFY(added > 10 && added < 1000);
        QVERIFY(!r.recording());
        // lines counts only the rows whose add succeeded.
        QCOMPARE(r.lines(), added);
        // The message names the path with native separators and the system text for EFBIG.
        QCOMPARE(r.error(), Msg("TrendRecordFailed").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(EFBIG))));
        // Once stopped, the recorder refuses further frames.
        QVERIFY(!r.add(frameAt(kT0 + 999999, 1)));
        const QList<QStringList> rows = csvRows(path);
        // The header plus each successfully added row must read back, each row with its own value
        // 100 + i.
        QVERIFY(rows.size() >= added + 1);
        for (int i = 0; i < added; ++i)
            QCOMPARE(rows[i + 1].mid(1), QStringList({numberText(100 + i), "10"}));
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
        // This first frame is written as the recording's one line.
        feed.frame("UEYNO 1.0YNP 2.0\r\n", kT0);
        // The file is removed while the recorder still has it open.
        QVERIFY(QFile::remove(path));
        // In the second row a new file takes the removed file's path.
        if (replaced)
            rq7test::putFile(path, "mine\r\n");
        // The next frame finds the file gone, stops the recording and emits recordingStopped with
        // the TrendFileGone message.
        feed.frame("UEYNO 1.5YNP 2.5\r\n", kT0 + 300);
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped[0][0].toString(), Msg("TrendFileGone").arg(QDir::toNativeSeparators(path)));
        QVERIFY(!feed.recorder().recording());
        // Only the line written before the removal counts.
        QCOMPARE(feed.recorder().lines(), 1);
        // The store keeps both frames even though the recording has stopped.
        QCOMPARE(feed.store().size(), 2); // the curves go on
        // Further frames do not emit the signal again.
        feed.frame("UEYNO 1.5YNP 2.5\r\n", kT0 + 600);
        QCOMPARE(stopped.size(), 1);
        if (replaced)
            QCOMPARE(rq7test::fileBytes(path), QByteArray("mine\r\n"));
    }

    void aPlaceThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("errnoValue");
        // The expected error is the system's text for the errno that opening the path gives.
        QTest::newRow("missing directory") << "missing/live.csv" << ENOENT;
        QTest::newRow("under a regular file") << "file/live.csv" << ENOTDIR;
    }
    void aPlaceThatCannotBeWritten()
    {
        QFETCH(QString, relative);
        QFETCH(int, errnoValue);
        QTemporaryDir dir;
        // A regular file named "file", so "file/live.csv" asks for a directory that is really a
        // file.
        rq7test::putFile(dir.filePath("file"), "x");
        TrendRecorder r;
        QString error;
        QVERIFY(!r.start(dir.filePath(relative), &error));
        // The error is only the system text, without the path.
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(errnoValue)));
        QVERIFY(!r.recording());
        // add without an active recording returns false.
        QVERIFY(!r.add(frameAt(kT0, 1)));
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
        feed.frame("UEYNO 1.0\r\n", kT0);
        // A garbage line gives no frame, so no changed signal, no store entry and no CSV row.
        feed.frame("garbage\r\n", kT0 + 100);
        feed.frame("UEYNO 1.1\r\n", kT0 + 300);
        // The 3 s pause puts a gap comment before this frame's row and a break in the store before
        // its span.
        feed.frame("UEYNO 1.2\r\n", kT0 + 3300);  // silent for 3 s
        // A lost port also gives a gap and a break, even though the next frame arrives only 300 ms
        // later.
        feed.portLost(kT0 + 3400);
        feed.frame("UEYNO 1.3\r\n", kT0 + 3700);  // back soon after
        // Four parsed frames give four signals, four stored frames and four rows.
        QCOMPARE(changed.size(), 4);
        QCOMPARE(feed.store().size(), 4);
        QCOMPARE(feed.recorder().lines(), 4);
        feed.recorder().stop();
        const QList<QStringList> rows = csvRows(path);
        // Header, 1.0, 1.1, gap, 1.2, gap, 1.3.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[3], QStringList{"# " + Msg("TrendGap").arg(rows[2][0], rows[4][0])});
        QCOMPARE(rows[5], QStringList{"# " + Msg("TrendGap").arg(rows[4][0], rows[6][0])});
        // Only P1 was present in these replies, so each row has a single value column.
        QCOMPARE(rows[6].mid(1), QStringList{"1.3"});
        std::vector<TrendSpan> spans;
        // 40 columns of 100 ms, one per frame.
        feed.store().thin(0, kT0, kT0 + 4000, 40, &spans);
        QCOMPARE(int(spans.size()), 4);
        // The frames at 0 and 300 ms are joined; the one after the pause and the one after the
        // lost port each start unjoined.
        QCOMPARE(QList<bool>({spans[0].joined, spans[1].joined, spans[2].joined, spans[3].joined}),
                 QList<bool>({false, true, false, false}));
    }

    // The drawing: the curve's colour where the points are, none across a
    // gap, none across a break.
    void paintLeavesGapsOpen()
    {
        TrendStore s(1000);
        // Frames every 100 ms for frames 0 to 30 and 60 to 100, nothing from 31 to 59, and a break
        // before frame 70.
        for (int i = 0; i <= 100; ++i) {
            if (i == 70)
                s.breakHere();
            if (i <= 30 || i >= 60)
                s.add(frameAt(kT0 + i * 100, i == 0 ? 0 : i == 100 ? 100 : i % 2 ? 30 : 70)); // a zigzag inside the scale
        }
        TrendView v;
        v.from = kT0;
        v.to = kT0 + 10000;
        QImage image(900, 500, QImage::Format_RGB32);
        QPainter p(&image);
        paintTrend(p, image.rect(), s, v);
        // The plot rectangle is computed with the same painter's font metrics that paintTrend
        // used, so it matches the area actually drawn.
        const QRect plot = trendPlotRect(image.rect(), s, v, p.fontMetrics());
        p.end();
        QVERIFY(plot.width() > 500 && plot.height() > 300);
        // The plot's left edge maps to the window's start time.
        QCOMPARE(trendTimeAt(plot, v, plot.left()), kT0);
        // xAt maps an offset from kT0 linearly onto the plot's width for the 10 s window.
        auto xAt = [&](qint64 ms) { return plot.left() + int(ms * plot.width() / 10000); };
        auto colourIn = [&](int x) {
            // Only rows strictly inside the plot's top and bottom edges are searched.
            for (int y = plot.top() + 1; y < plot.bottom(); ++y)
                if (image.pixel(x, y) == channelColour(0).rgb())
                    return true;
            return false;
        };
        // 1550, 6550 and 8550 ms each fall between two adjacent frames that are joined.
        QVERIFY(colourIn(xAt(1550)));
        QVERIFY(colourIn(xAt(6550)));
        QVERIFY(colourIn(xAt(8550)));
        // 4500 ms lies in the hole between frame 30 at 3000 ms and frame 60 at 6000 ms.
        QVERIFY(!colourIn(xAt(4500)));  // 3 s without frames
        // Between frame 69 and the break at frame 70: not joined.
        for (int x = xAt(6900) + 2; x < xAt(7000) - 1; ++x)
            QVERIFY2(!colourIn(x), qPrintable(QString::number(x)));
    }

    // A reading alone between two gaps is drawn large enough to be seen.
    void aLoneReadingIsSeen()
    {
        TrendStore s(100);
        // Frames at 0, 5000 and 10000 ms: the middle one has the value 50 and lies 5 s from each
        // neighbour, so no line reaches it.
        for (qint64 t : {0, 5000, 10000})
            s.add(frameAt(kT0 + t, t == 5000 ? 50 : t / 100));
        TrendView v;
        v.from = kT0;
        v.to = kT0 + 10000;
        QImage image(900, 500, QImage::Format_RGB32);
        // A white fill makes sure only drawn pixels can match the channel colour.
        image.fill(Qt::white);
        QPainter p(&image);
        paintTrend(p, image.rect(), s, v);
        const QRect plot = trendPlotRect(image.rect(), s, v, p.fontMetrics());
        p.end();
        // The plot's middle is where the frame at 5000 ms lands.
        const int x = plot.left() + plot.width() / 2;
        int coloured = 0;
        // A strip 7 pixels wide; at least 5 coloured pixels means the reading shows as more than a
        // single dot.
        for (int dx = -3; dx <= 3; ++dx)
            for (int y = plot.top() + 1; y < plot.bottom(); ++y)
                coloured += image.pixel(x + dx, y) == channelColour(0).rgb();
        QVERIFY2(coloured >= 5, qPrintable(QString::number(coloured)));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    // QGuiApplication gives the painter the fonts that the paint tests use for the axis text.
    QGuiApplication app(argc, argv);
    TstTrend t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_trend.moc"
