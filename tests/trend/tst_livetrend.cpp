// The live trend window with the whole window set, fed by the measurement
// poll from the simulated device on a pseudo-terminal: the curves' store and
// the CSV recording (read back with python3's csv module), silence, a lost
// port, Pause, a full disk, the window's place and Language Change.
#include "app/circle.h"
#include "app/csvtext.h"
#include "app/messages.h"
#include "app/workdir.h"
#include "link/comlink.h"
#include "measure/mainwindow.h"
#include "measure/measurementpoll.h"
#include "program/applylanguage.h"
#include "program/livetrend.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/drawncolours.h"
#include "support/testfiles.h"
#include "trend/livetrendwindow.h"
#include "trend/trendfeed.h"
#include "trendtestsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace rq7;
using namespace rq7test;
using rq7sim::Simulator;

namespace {

// Port number the suite's own simulated device is reached through; init selects it before every
// test, and recordingOutlastsALostPort switches to another port and restores this one on exit.
const int kDevicePort = 5;

// Keeps only a recording's readings: empty rows, comment rows whose first field starts with '#'
// and the header row, whose first field is Msg("ExportDateTime"), are dropped. For example,
// header, "# gap", then two readings gives two rows.
QList<QStringList> dataRows(const QList<QStringList> &rows)
{
    QList<QStringList> out;
    for (const QStringList &r : rows)
        if (!r.isEmpty() && !r[0].startsWith('#') && r[0] != Msg("ExportDateTime"))
            out << r;
    return out;
}

} // namespace

// The window set, the trend feed and the trend window live for the whole run and are shared by
// every test. init stops the timers, reopens the device port, stops any recording, empties the
// store and lets go of Pause, so each test starts from no readings and no file. QtTest runs the
// slots in the order they are declared.
class TstLiveTrend : public QObject, DeviceFixture {
    Q_OBJECT
    TForm1 *f1 = nullptr;
    TrendFeed *feed = nullptr;
    LiveTrendWindow *w = nullptr;
    qint64 base = 0; // wall time of the link clock's zero

    // Reads the window's wall clock, which initTestCase replaces with base plus the fake link
    // clock, so it is the time a frame handled right now is stamped with.
    qint64 now() const { return LiveTrendWindow::clock(); }
    // The link is settled first so the simulator's traffic is exchanged before the fake clock
    // moves by one timer interval. The poll's handler is then called by hand, because init stops
    // Timer1 and only tick drives the poll.
    void tick()
    {
        settleLink(*sim);
        clock->advance(f1->Timer1->interval());
        f1->Timer1Timer();
    }
    // 'D' sent and its reply read, as two poll ticks make them; the frame's time.
    qint64 pollOnce(const QByteArray &reply)
    {
        // The simulator answers 'D' with the given bytes. Phase 0 makes the first tick send 'D'
        // and the second read the reply. The override is cleared again so later ticks get the
        // simulator's normal replies.
        sim->setReplyOverride(replyTo("D", reply));
        f1->poll->setPollPhase(0);
        tick();
        tick();
        sim->setReplyOverride(nullptr);
        return now();
    }
    // Record... with the file chosen in the dialog (no question: a new file).
    void record(const QString &path)
    {
        // The file is removed first so the dialog's choice is a new file and no overwrite question
        // is asked.
        QFile::remove(path);
        prompt->files = {path};
        w->RecordClick();
        // When this fails, QVERIFY returns from this helper only. The failure is still recorded,
        // but the caller goes on.
        QVERIFY(feed->recorder().recording());
    }
    QString path(const QString &name) const { return dir.path() + "/" + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet(kDevicePort));
        // Chosen so that the fake clock's current reading maps to a fixed local wall time.
        // clockSetBackWhileRecording moves base to step the wall clock without touching the fake
        // clock.
        base = QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toMSecsSinceEpoch() - clock->now();
        // Wall time and steady time share the fake clock. Shifting base therefore moves wall time
        // while steady time keeps running forward.
        LiveTrendWindow::clock = [this] { return base + clock->now(); };
        LiveTrendWindow::steadyClock = [this] { return clock->now(); };
        f1 = windows().Form1;
        feed = liveTrendFeed();
        QVERIFY(feed);
        // Without true the window is not made, so this checks that nothing has made it yet. The
        // next line makes it.
        QVERIFY(!liveTrendWindow(false)); // made when first opened
        w = liveTrendWindow();
    }
    void init()
    {
        // Both timers are stopped so polling only happens through tick, which keeps frame times
        // exactly predictable.
        f1->Timer1->stop();
        windows().Form0->Timer2->stop();
        // A test may have switched to another port, so every test reselects the suite's device and
        // reopens it.
        link().selection = kDevicePort;
        ComOpen();
        QVERIFY(ComHandle());
        resetDevice();
        link().NoEchoCount = 0;
        // A recording, stored frames or a checked Pause left by an earlier test would change the
        // counts and pictures later tests compare.
        feed->recorder().stop();
        feed->store().clear();
        w->Pause->setChecked(false);
        prompt->asked.clear();
        prompt->fileRequests.clear();
        prompt->unexpected = 0;
    }
    // Any prompt the fake prompt did not expect fails the test that caused it.
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // Both rows must open the same window.
    void menuEntryAndButtonOpenTheWindow_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("Action, Live trend") << false;
        QTest::newRow("Measurement tab's button") << true;
    }
    void menuEntryAndButtonOpenTheWindow()
    {
        QFETCH(bool, button);
        w->hide();
        QAction *entry = f1->action("LiveTrendItem");
        QVERIFY(entry);
        // The entry must be the last one in the Device1 menu.
        QCOMPARE(f1->menu("Device1")->actions().last(), entry);
        QCOMPARE(entry->text(), Msg("LiveTrend"));
        QCOMPARE(f1->LiveTrendButton->text(), Msg("LiveTrend"));
        // Inside the panel beside the displays, clear of its controls.
        const QRect b = f1->LiveTrendButton->geometry();
        QCOMPARE(f1->LiveTrendButton->parentWidget(), f1->Panel5);
        QVERIFY(f1->Panel5->contentsRect().contains(b));
        // The button must not overlap any of the four neighbouring controls; a failure names the
        // control it overlaps.
        for (QWidget *c : {static_cast<QWidget *>(f1->Kontrast), static_cast<QWidget *>(f1->Process),
                           static_cast<QWidget *>(f1->Shape5), static_cast<QWidget *>(f1->Shape6)})
            QVERIFY2(!c->geometry().intersects(b), qPrintable(c->objectName()));
        if (button)
            f1->LiveTrendButton->click();
        else
            entry->trigger();
        QVERIFY(w->isVisible());
        QCOMPARE(liveTrendWindow(), w);
        QCOMPARE(w->objectName(), QString("LiveTrend"));
        // Opening the trend turns Process on.
        QVERIFY(f1->Process->isChecked()); // the trend needs the poll
        w->hide();
    }

    // Frames of known values: the store and the recording hold them, in the
    // channels' order, with their units; the mouse over the plot shows them.
    void framesReachStoreAndRecording_data()
    {
        // Holds %1, replaced by the frame's number 0 to 3. For example "123.%1" gives 123.0,
        // 123.1, 123.2, 123.3, which matches first 123.0 with step 0.1.
        QTest::addColumn<QByteArray>("frame"); // %1: the frame's number
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<int>>("channels"); // their slots, in the recording's order
        QTest::addColumn<QList<double>>("first"); // frame 0's values; NaN: none
        QTest::addColumn<QList<double>>("step");  // added per frame
        // U+00B0, the degree sign, used in the temperature headers.
        const QString deg = QString(QChar(0xB0));
        QTest::newRow("metric four") << QByteArray("UEYNO 123.%1YNP 56.7YNT 45.1YNQ 88.0\r\n")
                                     << QStringList{"P1 [bar]", "P2 [bar]", "T [" + deg + "C]", "Q [l/min]"}
                                     << QList<int>{0, 1, 2, 3} << QList<double>{123.0, 56.7, 45.1, 88.0}
                                     << QList<double>{0.1, 0, 0, 0};
        // T comes before P1 in the frame but after it in the recording: the columns follow slot
        // order 0 and 2, not the frame's order. "113,%1" with a decimal comma is read as 113.0
        // plus 0.1 per frame.
        QTest::newRow("US, decimal comma") << QByteArray("VFYNT 113,%1YNO 1785\r\n")
                                           << QStringList{"P1 [psi]", "T [" + deg + "F]"} << QList<int>{0, 2}
                                           << QList<double>{1785, 113.0} << QList<double>{0, 0.1};
        // OVER gives P1 no value: NaN in first means the CSV field is empty and the stored frame
        // has no value in that slot, though the slot is present.
        QTest::newRow("over range") << QByteArray("UFYNO OVERYNP 2.%1\r\n") << QStringList{"P1 [bar]", "P2 [bar]"}
                                    << QList<int>{0, 1} << QList<double>{qQNaN(), 2.0} << QList<double>{0, 0.1};
    }
    void framesReachStoreAndRecording()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QStringList, header);
        QFETCH(QList<int>, channels);
        QFETCH(QList<double>, first);
        QFETCH(QList<double>, step);
        const QString file = path("values.csv");
        record(file);
        w->show();
        QList<qint64> times;
        // Expected value of column k in frame i. For example, in metric four frame 2, P1 is 123.0
        // + 2 × 0.1 = 123.2.
        const auto value = [&](int i, int k) { return first[k] + i * step[k]; };
        for (int i = 0; i < 4; ++i)
            times << pollOnce(QString::fromLatin1(frame).arg(i).toLatin1());
        QCOMPARE(feed->store().size(), 4);
        QCOMPARE(feed->recorder().lines(), 4);

        const QList<QStringList> rows = csvRows(file);
        // One header row and four readings.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], QStringList{Msg("ExportDateTime")} + header);
        for (int i = 0; i < 4; ++i) {
            const QStringList &r = rows[i + 1];
            QCOMPARE(r.size(), 1 + channels.size());
            QCOMPARE(r[0], localIso(times[i]));
            const std::optional<TrendFrame> f = feed->store().nearest(times[i], 0);
            QVERIFY(f);
            for (int k = 0; k < channels.size(); ++k) {
                const int s = channels[k];
                QVERIFY(f->present[s]);
                if (qIsNaN(first[k])) {
                    QCOMPARE(r[k + 1], QString());
                    QVERIFY(!f->has[s]);
                    continue;
                }
                // The recorded text is compared as a double. The stored value is compared at float
                // precision.
                QCOMPARE(r[k + 1].toDouble(), value(i, k));
                QVERIFY(f->has[s]);
                QCOMPARE(float(f->value[s]), float(value(i, k)));
            }
        }

        // The mouse over the third frame: its time and values.
        w->refresh();
        // The loop below checks every column of the plot area and keeps the one whose time is
        // closest to frame 2's.
        const QRect plot = trendPlotRect(w->Plot->rect(), feed->store(), w->Plot->view(), w->Plot->fontMetrics());
        int x = plot.left();
        for (int c = plot.left(); c <= plot.right(); ++c)
            if (qAbs(trendTimeAt(plot, w->Plot->view(), c) - times[2])
                < qAbs(trendTimeAt(plot, w->Plot->view(), x) - times[2]))
                x = c;
        // A first move to another point makes the second a real move, so the cursor text is worked
        // out again. If x is itself the left edge, x + 1 is used as the other point.
        QTest::mouseMove(w->Plot, QPoint(x == plot.left() ? x + 1 : plot.left(), plot.top()));
        QTest::mouseMove(w->Plot, QPoint(x, plot.center().y()));
        const QString shown = w->Cursor->text();
        QVERIFY2(shown.startsWith(QDateTime::fromMSecsSinceEpoch(times[2]).toString("hh:mm:ss")), qPrintable(shown));
        for (int k = 0; k < channels.size(); ++k) {
            // The unit and name come from the header. For example "P1 [bar]" gives unit "bar" (the
            // text after '[' with ']' cut off) and name "P1", so the cursor text should hold "P1
            // 123.2 bar", or "--" where there is no value.
            const QString unit = header[k].section('[', 1).chopped(1);
            const QString v = qIsNaN(first[k]) ? "--" : QString::number(value(2, k), 'g', 6);
            QVERIFY2(shown.contains(header[k].section(' ', 0, 0) + " " + v + " " + unit), qPrintable(shown));
        }
        // The mouse still, the curves moved on by one frame: the values now under it.
        TrendView moved = w->Plot->view();
        // Both ends of the view are shifted back by one frame interval, so the pixel under the
        // still mouse now maps to frame 1's time. The cursor text must follow without a mouse
        // event.
        moved.from -= times[2] - times[1];
        moved.to -= times[2] - times[1];
        w->Plot->setView(moved);
        const QString after = w->Cursor->text();
        const QString earlier = qIsNaN(first[0]) ? "--" : QString::number(value(1, 0), 'g', 6);
        // In the over range row P1 reads "--" both before and after the shift, but P2 changes, so
        // the text still differs.
        QVERIFY2(after != shown && after.contains(header[0].section(' ', 0, 0) + " " + earlier + " "), qPrintable(after));
        w->RecordClick();
        QVERIFY(!feed->recorder().recording());
        w->hide();
    }

    // Three seconds without an answer: the curves are not joined across
    // them, and the recording has no line in between.
    void silenceLeavesAGap()
    {
        // The window was hidden by the previous test.
        QVERIFY(!w->isVisible()); // the recording goes on with the window closed
        const QString file = path("silence.csv");
        record(file);
        QList<qint64> times;
        for (int i = 0; i < 3; ++i)
            times << pollOnce("UAYNO 1" + QByteArray::number(i) + "\r\n");
        // Ten silent ticks move the fake clock by ten timer intervals. The check below requires
        // this to come to at least 3000 ms between frames 2 and 3.
        sim->setSilent(true);
        for (int t = 0; t < 10; ++t)
            tick();
        settleLink(*sim); // the last request goes unanswered too
        sim->setSilent(false);
        for (int i = 3; i < 6; ++i)
            times << pollOnce("UAYNO 1" + QByteArray::number(i) + "\r\n");
        QVERIFY(times[3] - times[2] >= 3000);

        std::vector<TrendSpan> spans;
        // The view is split into buckets a tenth of the six frames' span wide. Each frame here
        // falls into its own span, and joined is false for the first span and for the first one
        // after the silence.
        feed->store().thin(0, times[0], times[5], int(times[5] - times[0]) / 10, &spans);
        QList<bool> joined;
        for (const TrendSpan &s : spans)
            joined << s.joined;
        QCOMPARE(joined, (QList<bool>{false, true, true, false, true, true}));

        // There is no line for the silent time. Frame i ("UAYNO 1i") records the value 10 + i.
        const QList<QStringList> data = dataRows(csvRows(file));
        QCOMPARE(data.size(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(data[i], (QStringList{localIso(times[i]), QString::number(10 + i)}));
        w->RecordClick();
    }

    // The device unplugged and back on the same path: the recording goes on,
    // with a comment where the readings stopped.
    void recordingOutlastsALostPort()
    {
        // A second simulator is reached through a symlink. RQ7CFG_COM6 points port 6 at that path,
        // and after the swap sim names this device, so pollOnce drives it.
        const QString devicePath = dir.path() + "/rq7-device";
        auto device = std::make_unique<Simulator>();
        QVERIFY(device->start());
        QVERIFY(device->placeSymlink(devicePath));
        attachLink(*device);
        qputenv("RQ7CFG_COM6", devicePath.toLocal8Bit());
        link().selection = 6;
        ComOpen();
        QVERIFY(ComHandle());
        std::swap(sim, device);
        // The suite's own device again, however the test ends.
        const auto restore = qScopeGuard([&] {
            std::swap(sim, device);
            attachLink(*sim);
            link().selection = kDevicePort;
            ComOpen();
        });
        const QString file = path("unplugged.csv");
        record(file);
        const qint64 before = pollOnce("UAYNO 1\r\n");

        // Unplugged: the link notices by itself, well within the time that
        // would make a gap of silence.
        QSignalSpy lost(&link(), &ComLink::portLost);
        // Stopping the simulator makes the link lose its port. QTRY keeps the event loop running
        // until portLost is emitted once.
        sim->stop();
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(feed->recorder().recording());

        // A new simulator is placed on the same symlink path. After the next poll the port must be
        // open again.
        auto again = std::make_unique<Simulator>();
        QVERIFY(again->start());
        QVERIFY(again->placeSymlink(devicePath));
        attachLink(*again);
        std::swap(sim, again);
        const qint64 after = pollOnce("UAYNO 2\r\n");
        QVERIFY(ComHandle());
        QVERIFY(feed->recorder().recording());
        // lines() counts only readings; the gap comment is not one of them. The file has four
        // rows: the header, before, the comment and after.
        QCOMPARE(feed->recorder().lines(), 2);
        const QList<QStringList> rows = csvRows(file);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1], (QStringList{localIso(before), "1"}));
        QCOMPARE(rows[2], QStringList{"# " + Msg("TrendGap").arg(localIso(before), localIso(after))});
        QCOMPARE(rows[3], (QStringList{localIso(after), "2"}));
        // The two frames are closer together than kTrendGapMs, so the comment in the file comes
        // from the lost port and not from silence.
        QVERIFY(after - before < kTrendGapMs);
        w->RecordClick();
    }

    // The computer's clock set back an hour while recording: the curves
    // keep the frames before the step, joined, and the recording says where
    // its times run backwards.
    void clockSetBackWhileRecording()
    {
        const QString file = path("clock.csv");
        record(file);
        w->show();
        // The guard puts the hour back however the test ends, so later tests see the unshifted
        // wall clock.
        const auto restore = qScopeGuard([&] { base += 3600000; });
        QList<qint64> times;
        for (int i = 0; i < 3; ++i)
            times << pollOnce("UAYNO 1" + QByteArray::number(i) + "\r\n");
        // Only the wall clock steps back; the steady clock keeps running, so the store keeps all
        // six frames and joins them.
        base -= 3600000;
        for (int i = 3; i < 6; ++i)
            times << pollOnce("UAYNO 1" + QByteArray::number(i) + "\r\n");
        QCOMPARE(feed->store().size(), 6);
        std::vector<TrendSpan> spans;
        const TrendView v = w->Plot->view();
        // Six spans with first values 10 to 15; only the first span is not joined to the one
        // before it.
        feed->store().thin(0, v.from, v.to, int((v.to - v.from) / 10), &spans);
        QCOMPARE(int(spans.size()), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(spans[i].first, float(10 + i));
            QCOMPARE(spans[i].joined, i > 0);
        }
        const QList<QStringList> rows = csvRows(file);
        // Eight rows: the header, three readings, the clock comment and three more readings. The
        // comment gives frame 3's time as the clock read before the step, then its time after the
        // step.
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows[4], QStringList{"# " + Msg("TrendClockBack").arg(localIso(times[3] + 3600000), localIso(times[3]))});
        QCOMPARE(dataRows(rows).size(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(dataRows(rows)[i], (QStringList{localIso(times[i]), QString::number(10 + i)}));
        w->RecordClick();
        w->hide();
    }

    // The Measurement tab's button: red under the mouse, blue again when the
    // mouse moves on over its panel, by the palette, so hover after hover
    // never restyles it.
    void liveTrendButtonHover()
    {
        QPushButton *b = f1->LiveTrendButton;
        const QColor blue(0, 0, 255), red(255, 0, 0);
        // Installed on the button so the count below can show that 200 hover cycles never restyled
        // it.
        StyleChanges changes;
        b->installEventFilter(&changes);
        QEvent enter(QEvent::Enter);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Each cycle sends Enter to the button, then a mouse move to its panel, which should turn
        // it blue again.
        for (int i = 0; i < 200; ++i) {
            QCoreApplication::sendEvent(b, &enter);
            QCoreApplication::sendEvent(f1->Panel5, &move);
        }
        QCOMPARE(changes.count, 0);
        // pixelsOf counts the button's drawn pixels of one colour. After the last move the button
        // is blue only.
        QVERIFY(pixelsOf(b, blue) > 0);
        QCOMPARE(pixelsOf(b, red), 0);
        QCoreApplication::sendEvent(b, &enter);
        QVERIFY(pixelsOf(b, red) > 0);
        QCOMPARE(pixelsOf(b, blue), 0);
        QCoreApplication::sendEvent(f1->Panel5, &move);
        QVERIFY(pixelsOf(b, blue) > 0);
        QCOMPARE(changes.count, 0);
    }

    // Pause: the time axis stands and the picture stays while the store and
    // the recording go on; let go, the view catches up.
    void pauseFreezesTheView()
    {
        record(path("paused.csv"));
        w->show();
        pollOnce("UEYNO 1YNP 2YNT 3YNQ 4\r\n");
        // While not paused, the view's right edge is the current time.
        QCOMPARE(w->Plot->view().to, now());
        w->Pause->setChecked(true);
        const TrendView frozen = w->Plot->view();
        // Grabbed so the picture can be compared after three more frames.
        const QImage picture = w->Plot->grab().toImage();
        QVERIFY(w->Status->text().contains(Msg("TrendPaused")));
        for (int i = 0; i < 3; ++i)
            pollOnce("UEYNO 5YNP 6YNT 7YNQ 8\r\n");
        w->refresh();
        QCOMPARE(w->Plot->view().from, frozen.from);
        QCOMPARE(w->Plot->view().to, frozen.to);
        QCOMPARE(w->Plot->grab().toImage(), picture);
        // The store holds one frame from before the pause and three from during it, and the
        // recording has four lines.
        QCOMPARE(feed->store().size(), 4);
        QCOMPARE(feed->recorder().lines(), 4);
        // The status shows the file's native path and the number of lines.
        QVERIFY(w->Status->text().contains(Msg("TrendRecording").arg(QDir::toNativeSeparators(path("paused.csv")), "4")));

        w->Pause->setChecked(false);
        // Letting go of Pause moves the view's right edge to the current time, so the picture
        // changes.
        QCOMPARE(w->Plot->view().to, now());
        QVERIFY(w->Plot->grab().toImage() != picture);
        QVERIFY(!w->Status->text().contains(Msg("TrendPaused")));
        w->RecordClick();
        w->hide();
    }

    // Record...: the save dialog, the question before an existing file is
    // overwritten, and the button that stops the recording.
    void recordAsksBeforeOverwriting_data()
    {
        QTest::addColumn<bool>("exists");
        // An empty choice means the dialog returns no file.
        QTest::addColumn<QString>("chosen"); // "" cancels the dialog
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("records");
        QTest::newRow("cancelled") << false << "" << QList<Answer>{} << false;
        QTest::newRow("a new file") << false << "new.csv" << QList<Answer>{} << true;
        QTest::newRow("overwrite: No") << true << "old.csv" << QList<Answer>{Answer::No} << false;
        QTest::newRow("overwrite: Yes") << true << "old.csv" << QList<Answer>{Answer::Yes} << true;
        // The file name's "%2" must appear in the status as it stands. A multi-argument
        // QString::arg replaces placeholders in one pass, so an argument's own "%2" is not
        // replaced.
        QTest::newRow("a name with %2") << false << "rec%2.csv" << QList<Answer>{} << true;
    }
    void recordAsksBeforeOverwriting()
    {
        QFETCH(bool, exists);
        QFETCH(QString, chosen);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, records);
        const QString file = chosen.isEmpty() ? QString() : path(chosen);
        if (!file.isEmpty())
            QFile::remove(file);
        if (exists)
            putFile(file, "keep me\r\n");
        prompt->files = {file};
        prompt->answers = answers;
        w->RecordClick();
        QCOMPARE(prompt->fileRequests.size(), 1);
        const FileRequest &r = prompt->fileRequests[0];
        QVERIFY(r.save);
        QCOMPARE(r.title, Msg("TrendRecordTitle"));
        QCOMPARE(r.filter, Msg("TrendRecordFilter"));
        QCOMPARE(r.defaultSuffix, QString("csv"));
        // Only an existing file brings a question, one for each scripted answer.
        QCOMPARE(prompt->asked.size(), answers.size());
        if (exists) {
            // The question shows the native path, uses the Msg8 caption and Yes/No buttons, and is
            // owned by the trend window.
            QCOMPARE(prompt->asked[0].text, QDir::toNativeSeparators(file));
            QCOMPARE(prompt->asked[0].caption, Msg("Msg8"));
            QCOMPARE(prompt->asked[0].buttons, Buttons::YesNo);
            QCOMPARE(prompt->asked[0].owner, w);
        }
        QCOMPARE(feed->recorder().recording(), records);
        QCOMPARE(w->Record->text(), records ? Msg("TrendStopRecording") : Msg("TrendRecord"));
        // Answering No leaves the old file untouched.
        if (exists && !records)
            QCOMPARE(fileBytes(file), QByteArray("keep me\r\n"));
        // One frame after the choice, so a running recording reports one line.
        pollOnce("UAYNO 7\r\n");
        const QString status = w->Status->text();
        if (records) {
            QVERIFY2(status.contains(Msg("TrendRecording").arg(QDir::toNativeSeparators(file), "1")), qPrintable(status));
            w->RecordClick(); // Stop recording
            QVERIFY(!feed->recorder().recording());
            QCOMPARE(w->Record->text(), Msg("TrendRecord"));
            QCOMPARE(dataRows(csvRows(file)).size(), 1);
        }
        // Whether the recording was stopped or never started, the status now says it is not
        // recording.
        QVERIFY2(w->Status->text().contains(Msg("TrendNotRecording")), qPrintable(w->Status->text()));
    }

    void noReadingsBeforeTheFirstFrame()
    {
        // init emptied the store, so the status reports that there are no readings yet.
        w->refresh();
        QVERIFY(w->Status->text().contains(Msg("TrendNoReadings")));
        pollOnce("UAYNO 7\r\n");
        QVERIFY(!w->Status->text().contains(Msg("TrendNoReadings")));
    }

    // The disk full: the recording stops with a box naming the file; the
    // lines written before stay.
    void aFullDiskStopsTheRecording()
    {
        const QString file = path("full.csv");
        record(file);
        QList<qint64> times;
        for (int i = 0; i < 2; ++i)
            times << pollOnce("UAYNO " + QByteArray::number(i) + "\r\n");
        // The file size limit is set to the file's present size so the next line cannot be
        // written. SIGXFSZ is ignored because its default action ends the process; with it
        // ignored, the write fails instead. Both are restored straight after.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = rlim_t(QFileInfo(file).size());
        setrlimit(RLIMIT_FSIZE, &small);
        pollOnce("UAYNO 9\r\n");
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        // The failed write has already stopped the recording before the box appears.
        QVERIFY(!feed->recorder().recording());
        // The box comes once the frame is handled: readings go on meanwhile.
        int storedWhileOpen = 0;
        // This runs while the box is open. Its poll is stored, so the store holds the two early
        // frames, the one whose write failed and this one: four.
        prompt->whileOpen = [&] {
            pollOnce("UAYNO 10\r\n");
            storedWhileOpen = feed->store().size();
        };
        // QTRY runs the event loop, because the box is shown only after the frame has been
        // handled.
        QTRY_COMPARE(prompt->asked.size(), 1);
        prompt->whileOpen = nullptr;
        QCOMPARE(storedWhileOpen, 4);
        const QString said = prompt->asked[0].text;
        QVERIFY2(said.contains(QDir::toNativeSeparators(file)), qPrintable(said));
        // The box's text and the recorder's error are the same string.
        QCOMPARE(said, feed->recorder().error());
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        QCOMPARE(prompt->asked[0].owner, w); // not over the main window
        QVERIFY(w->Status->text().contains(said));
        QCOMPARE(w->Record->text(), Msg("TrendRecord"));
        QCOMPARE(feed->store().size(), 4); // the curves go on
        // Only the two lines written before the limit remain.
        const QList<QStringList> data = dataRows(csvRows(file));
        QCOMPARE(data, (QList<QStringList>{{localIso(times[0]), "0"}, {localIso(times[1]), "1"}}));
    }

    // Its place kept in its own position file, as the other windows keep theirs.
    void theWindowKeepsItsPlace()
    {
        // The position file is written into ini, which has to exist.
        QDir().mkpath(dir.path() + "/ini");
        w->show();
        w->setGeometry(60, 70, 500, 300);
        w->hide();
        // Hiding writes the file as top, left, height and width in that order.
        QCOMPARE(fileBytes(dir.path() + "/ini/rq7cfg13.pos"),
                 QString("%1 %2 %3 %4").arg(w->y()).arg(w->x()).arg(w->height()).arg(w->width()).toLatin1());
        // A second window on the same feed reads that file and takes the same place.
        LiveTrendWindow other(*feed);
        QCOMPARE(QRect(other.pos(), other.size()), QRect(w->pos(), w->size()));
    }

    // Language, Change: the entry, the button and the window in German and back.
    void languageChangeRewords()
    {
        // The shipped language text is copied into the work directory and the language setting is
        // written before the language is applied, so Change can switch between English and German.
        setWorkDir(dir.path());
        const QByteArray shipped = fileBytes(QStringLiteral(RQ7_SOURCE_DIR "/data/Own2-rq7cfg.txt"));
        putFile(path("Own2-rq7cfg.txt"), shipped);
        QDir().mkpath(path("ini"));
        putFile(path("ini/language.ini"), "0");
        ApplyLanguage(1);
        w->show();
        record(path("words.csv"));
        // With a recording running and Pause checked, the status shows both words in the new
        // language.
        w->Pause->setChecked(true);
        f1->ChangeClick();
        QCOMPARE(Msg("Msg0"), QString("Deutsch"));
        QCOMPARE(f1->action("LiveTrendItem")->text(), QString("Live-Verlauf"));
        QCOMPARE(f1->LiveTrendButton->text(), QString("Live-Verlauf"));
        QCOMPARE(f1->LiveTrendButton->toolTip(), QString("Live-Verlauf"));
        QCOMPARE(w->windowTitle(), QString("Live-Verlauf"));
        QCOMPARE(w->Pause->text(), QString("Pause"));
        QCOMPARE(w->Record->text(), QString("Aufzeichnung beenden"));
        // The span list keeps its chosen entry across the change and keeps four entries.
        QCOMPARE(w->Span->currentText(), QString("Letzte 5 min"));
        QCOMPARE(w->Span->count(), 4);
        QVERIFY2(w->Status->text().contains("Aufzeichnung in"), qPrintable(w->Status->text()));
        QVERIFY2(w->Status->text().contains("Angehalten"), qPrintable(w->Status->text()));
        f1->ChangeClick();
        QCOMPARE(Msg("Msg0"), QString("English"));
        QCOMPARE(f1->action("LiveTrendItem")->text(), QString("Live trend"));
        QCOMPARE(f1->LiveTrendButton->text(), QString("Live trend"));
        QCOMPARE(w->Span->itemText(0), QString("Last 1 min"));
        QCOMPARE(w->Record->text(), QString("Stop recording"));
        w->RecordClick();
        w->hide();
        f1->Timer1->stop(); // Change ticked Process again
    }
};

// Builds the application the tests need and runs every private slot in declared order.
QTEST_MAIN(TstLiveTrend)
#include "tst_livetrend.moc"
