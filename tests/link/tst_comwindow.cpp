// The COM port window and the port search, with simulated devices on
// pseudo-terminals mapped to COM entries.
#include "app/hover.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "sim/simulator.h"
#include "support/ordinaryuser.h"
#include "support/simhelpers.h"
#include "support/strictmessages.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QSet>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace rq7;
using rq7sim::Simulator;

namespace {

// The text colour the list gives entry n. These tests expect black for entries whose port opened,
// including "OFF" after a search, and silver for entries not tried or refused.
QColor entryColour(TRSForm &f, int n)
{
    return f.COM->model()->index(n, 0).data(Qt::ForegroundRole).value<QColor>();
}

const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);

// Each identification asks with the single byte 0x02, so counting those requests in the
// simulator's record counts identifications.
int identifications(const Simulator &sim)
{
    return int(sim.requests().count(QByteArray(1, '\x02')));
}

// A real click at the centre of row n, so it goes through the view's mouse handling rather than a
// bare selection change.
void clickEntry(TRSForm &f, int n)
{
    QTest::mouseClick(f.COM->viewport(), Qt::LeftButton, {}, f.COM->visualRect(f.COM->model()->index(n, 0)).center());
}

// Before an entry is tried its tooltip is its path; after a refusal, it is the reason.
QString tooltip(TRSForm &f, int n)
{
    return f.COM->model()->index(n, 0).data(Qt::ToolTipRole).toString();
}

// Uses isHidden, not isVisible, because a successful search hides the whole window, and isVisible
// would then report every child as not visible.
bool hintShown(TRSForm &f) { return !f.PortHint->isHidden(); }

// The design controls' places, which the hint line must leave as they are.
QList<QRect> designGeometry(TRSForm &f)
{
    return {f.COM->geometry(), f.Baud->geometry(), f.Connection->geometry(), f.OKBtn->geometry(), f.Image1->geometry()};
}

// Child: searches as an ordinary user with COM 33 at a device it may not
// open, then again with the device at COM 7, and says what the window showed.
int searchAsChild(int argc, char **argv)
{
    // Set before QApplication is built, since the platform plugin is chosen at that point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The parent sets the same attribute, so sizes compare alike in both processes.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Points every entry at the path with no device, as the parent's init does, so only the
    // entries mapped below lead anywhere.
    rq7test::mapPorts(0, nullptr);
    rq7test::mapPort(33, QString::fromLocal8Bit(argv[2]));
    TRSForm f;
    f.show();
    // The window's height before any hint appears, compared again after the second search.
    const int designHeight = f.height();
    rq7test::printValue("found", f.ComFind() ? "yes" : "no");
    rq7test::printValue("tooltip", tooltip(f, 33));
    rq7test::printValue("colour", entryColour(f, 33).name());
    rq7test::printValue("shown", hintShown(f) ? "yes" : "no");
    rq7test::printValue("hint", f.PortHint->text());
    // "fits" is yes only when the hint lies below the O.K. button and ends inside the window.
    rq7test::printValue("fits", f.PortHint->geometry().bottom() < f.height() && f.PortHint->geometry().top() > f.OKBtn->geometry().bottom() ? "yes" : "no");
    Simulator device;
    // A failed start exits with 1, which the parent reports through its exit-code check.
    if (!device.start())
        return 1;
    // The new device at COM 7 opens where COM 33 is refused, so the second search succeeds and the
    // hint must go.
    rq7test::mapPort(7, device.slavePath());
    rq7test::printValue("foundLater", f.ComFind() ? "yes" : "no");
    rq7test::printValue("shownLater", hintShown(f) ? "yes" : "no");
    rq7test::printValue("hintLater", f.PortHint->text());
    // "design" when the window is back at its first height, otherwise the height in pixels.
    rq7test::printValue("heightLater", f.height() == designHeight ? "design" : QString::number(f.height()));
    return 0;
}

} // namespace

// Each test gets a new window. link() is shared across tests and is reset in init.
class TstComWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TRSForm> form;
    // Counts calls to TRSForm::showTab, which a successful search makes once and a failed one not
    // at all.
    int showTabCalls = 0;

private slots:
    void init()
    {
        rq7test::mapPorts(0, nullptr); // the machine's own ports never take part
        // link() keeps state between tests, such as PortPresent and the selection.
        link().reset();
        form = std::make_unique<TRSForm>();
        showTabCalls = 0;
        // A static hook, so each init replaces it with a lambda for the current test object.
        TRSForm::showTab = [this] { ++showTabCalls; };
    }
    // Closes the port before the window is destroyed.
    void cleanup()
    {
        link().selection = 0;
        ComOpen();
        form.reset();
    }

    void design()
    {
        QCOMPARE(form->windowTitle(), QString("COM Port Set"));
        // The tester checks the list model's consistency for as long as this test runs.
        QAbstractItemModelTester tester(form->COM->model());
        // 100 rows: "OFF" and COM 1 to 99.
        QCOMPARE(form->COM->model()->rowCount(), 100);
        QCOMPARE(form->COM->model()->index(0, 0).data().toString(), QString("OFF"));
        QCOMPARE(form->COM->model()->index(99, 0).data().toString(), QString("COM 99"));
        // After mapPorts in init, every entry shows this path.
        QCOMPARE(form->COM->model()->index(5, 0).data(Qt::ToolTipRole).toString(),
                 QString("/nonexistent/rq7-test-port"));
        for (int n : {0, 1, 50, 99})
            QCOMPARE(entryColour(*form, n), kSilver); // nothing tried yet
        // Baud stays disabled until a port is open.
        QVERIFY(!form->Baud->isEnabled());
        QVERIFY(form->BaudItem->isChecked());
        QCOMPARE(form->BaudItem->text(), QString("230.400"));
        QCOMPARE(form->Suchen->text(), QString("Find COM"));
        QCOMPARE(form->OKBtn->text(), QString("O.K."));
        QVERIFY(!form->Stop->isChecked());
        QVERIFY(form->Shape1->isHidden() && form->Shape2->isHidden());
    }

    void searchFindsTheDeviceBelowASilentPort()
    {
        // The device at COM 3 identifies, while "other" at COM 5 answers identification with
        // nothing. The shared counter `seq` records the order of the first question put to each.
        Simulator device, other; // "other" opens but never identifies
        QVERIFY(device.start());
        QVERIFY(other.start());
        rq7test::mapPort(3, device.slavePath());
        rq7test::mapPort(5, other.slavePath());
        std::atomic<int> seq{0};
        int askedDevice = -1, askedOther = -1;
        device.setReplyOverride([&](const QByteArray &r) -> std::optional<QByteArray> {
            if (r == QByteArray(1, '\x02') && askedDevice < 0)
                askedDevice = seq++;
            return std::nullopt;
        });
        other.setReplyOverride([&](const QByteArray &r) -> std::optional<QByteArray> {
            if (r != QByteArray(1, '\x02'))
                return std::nullopt;
            if (askedOther < 0)
                askedOther = seq++;
            return QByteArray();
        });
        // Shown so the test can see the search hide it.
        form->show();
        QVERIFY(form->ComFind());
        QCOMPARE(form->selectedEntry(), 3);
        QCOMPARE(link().selection, 3);
        QVERIFY(ComHandle());
        QVERIFY(!form->Shape2->isHidden());
        QVERIFY(form->Shape1->isHidden());
        // A successful search hides the window and calls showTab once.
        QVERIFY(!form->isVisible());
        QCOMPARE(showTabCalls, 1);
        QVERIFY(askedOther >= 0 && askedDevice > askedOther); // COM 5 is asked first
        // Black only for "OFF" and the two entries that opened.
        for (int n = 0; n < 100; ++n)
            QCOMPARE(entryColour(*form, n), (n == 0 || n == 3 || n == 5) ? kBlack : kSilver);
    }

    void searchWithNoPortAtAll()
    {
        QVERIFY(!form->ComFind());
        QVERIFY(!ComHandle());
        QCOMPARE(form->selectedEntry(), 99); // the last entry tried
        QVERIFY(!form->Shape1->isHidden());
        QVERIFY(form->Shape2->isHidden());
        // Even with nothing found, "OFF" turns black while the rest stay silver.
        QCOMPARE(entryColour(*form, 0), kBlack);
        for (int n = 1; n < 100; ++n)
            QCOMPARE(entryColour(*form, n), kSilver);
        // A failed search does not call showTab.
        QCOMPARE(showTabCalls, 0);
    }

    void searchWithPortsThatDoNotAnswer()
    {
        // COM 12 opens but never answers. The search therefore gives up with "OFF" selected and
        // the port closed, while COM 12 turns black.
        Simulator silent;
        silent.setSilent(true);
        QVERIFY(silent.start());
        rq7test::mapPort(12, silent.slavePath());
        QVERIFY(!form->ComFind());
        QCOMPARE(form->selectedEntry(), 0); // "OFF"
        QVERIFY(!ComHandle());
        QCOMPARE(entryColour(*form, 12), kBlack);
        QVERIFY(!form->Shape1->isHidden());
    }

    void stopDuringTheFirstPass()
    {
        Simulator device;
        QVERIFY(device.start());
        rq7test::mapPort(60, device.slavePath());
        link().PortPresent[50] = true; // from an earlier search
        QTimer watcher;
        // Ticks Stop once the search's selection reaches 40. A zero-interval timer fires only when
        // the event loop runs, so this works only because the search keeps processing events.
        connect(&watcher, &QTimer::timeout, this, [this] {
            if (form->selectedEntry() >= 40)
                form->Stop->setChecked(true);
        });
        watcher.start(0);
        QVERIFY(!form->ComFind());
        // The search stops on the entry where Stop was seen.
        QCOMPARE(form->selectedEntry(), 40);
        QVERIFY(link().PortPresent[50]);  // not reached: keeps its colour
        QVERIFY(!link().PortPresent[60]); // never tried
        QCOMPARE(entryColour(*form, 50), kBlack);
        QVERIFY(device.transcript().isEmpty()); // no identification
        QVERIFY(!form->Shape1->isHidden());

        // Find COM unticks Stop and searches again.
        watcher.stop();
        QVERIFY(form->Stop->isChecked());
        form->SuchenxClick();
        QVERIFY(!form->Stop->isChecked());
        // This time the search reaches COM 60 and opens it.
        QCOMPARE(form->selectedEntry(), 60);
        QVERIFY(ComHandle());
    }

    void aSearchDuringASearchIsRefused()
    {
        Simulator device;
        QVERIFY(device.start());
        rq7test::mapPort(30, device.slavePath());
        int nested = 0;
        bool nestedResult = true;
        QTimer clicker;
        // A second ComFind, started from inside the first while it stands on COM 50, must return
        // false while the outer search goes on to COM 30. `nested` lets the timer try only once.
        connect(&clicker, &QTimer::timeout, this, [&] {
            if (nested == 0 && form->searching() && form->selectedEntry() == 50) {
                ++nested;
                nestedResult = form->ComFind();
            }
        });
        clicker.start(0);
        QVERIFY(form->ComFind());
        QCOMPARE(nested, 1);
        QVERIFY(!nestedResult);
        QCOMPARE(form->selectedEntry(), 30);
        QVERIFY(ComHandle());
        QVERIFY(!form->searching());
    }

    void choosingAnEntryOpensAndAsks()
    {
        Simulator device;
        QVERIFY(device.start());
        rq7test::mapPort(7, device.slavePath());
        form->show();
        // A selection change not made by the mouse (the keyboard) runs COMClick.
        form->COM->setCurrentIndex(form->COM->model()->index(7, 0));
        QVERIFY(ComHandle());
        QCOMPARE(link().selection, 7);
        QVERIFY(!form->Shape2->isHidden());
        QVERIFY(form->isVisible()); // the window stays
        QCOMPARE(entryColour(*form, 7), kBlack);
        QVERIFY(form->Baud->isEnabled());

        // Baud closes the port; the next use opens it again.
        form->BaudItem->click();
        QVERIFY(!ComHandle());
        QVERIFY(!form->Baud->isEnabled());
        // A write reopens the port that Baud closed.
        QVERIFY(ComWriteByte(0x02));
        QVERIFY(ComHandle());

        // An entry that does not open: silver, red circles.
        form->COM->setCurrentIndex(form->COM->model()->index(8, 0));
        QVERIFY(!ComHandle());
        QCOMPARE(entryColour(*form, 8), kSilver);
        QVERIFY(!form->Shape1->isHidden());
    }

    void everyClickOnAnEntryAsks()
    {
        Simulator device, other;
        QVERIFY(device.start());
        QVERIFY(other.start());
        // Mapped through the RQ7CFG_COM variables that comPortPath reads, rather than through
        // mapPort.
        qputenv("RQ7CFG_COM7", device.slavePath().toLocal8Bit());
        qputenv("RQ7CFG_COM8", other.slavePath().toLocal8Bit());
        form->show();

        // The same entry twice, as after plugging the device in again.
        clickEntry(*form, 7);
        QCOMPARE(identifications(device), 1);
        QCOMPARE(form->selectedEntry(), 7);
        QVERIFY(!form->Shape2->isHidden());
        ComClose();
        // The second click must reopen the closed port and ask again.
        clickEntry(*form, 7);
        QCOMPARE(identifications(device), 2);
        QVERIFY(ComHandle());
        QCOMPARE(link().selection, 7);

        // Another entry: one click, one identification (not one for the
        // selection change and one for the click).
        clickEntry(*form, 8);
        QCOMPARE(identifications(other), 1);
        QCOMPARE(identifications(device), 2);
        QCOMPARE(link().selection, 8);

        // The keyboard selects and asks at once.
        QTest::keyClick(form->COM, Qt::Key_Up);
        QCOMPARE(form->selectedEntry(), 7);
        QCOMPARE(identifications(device), 3);
        QCOMPARE(link().selection, 7);

        // The program's own selection asks nothing.
        form->selectEntry(8);
        QCOMPARE(form->selectedEntry(), 8);
        QCOMPARE(identifications(other), 1);
        QCOMPARE(identifications(device), 3);
    }

    // The user takes a port while a search runs, on devices that do not
    // identify (which a search would pass over, closing them): the search
    // ends there, Stop is ticked and the user's port stays open.
    void aChoiceDuringASearchStands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("chosen");
        QTest::newRow("mouse click") << "click" << 7;
        QTest::newRow("keyboard") << "down" << 7;
        QTest::newRow("O.K.") << "ok" << 6;
    }
    void aChoiceDuringASearchStands()
    {
        QFETCH(QString, action);
        QFETCH(int, chosen);
        Simulator six, seven;
        six.setSilent(true);
        seven.setSilent(true);
        QVERIFY(six.start());
        QVERIFY(seven.start());
        rq7test::mapPort(6, six.slavePath());
        rq7test::mapPort(7, seven.slavePath());
        form->show();
        form->selectEntry(6); // what the list shows before the search
        bool acted = false;
        QTimer user;
        // The timer acts once the first pass has reached entry 40. Because a search leaves the
        // list's selection where it was, "down" moves from COM 6 to COM 7, and O.K. takes COM 6,
        // the entry the list shows.
        connect(&user, &QTimer::timeout, this, [&] {
            if (acted || !form->searching() || link().selection < 40)
                return;
            acted = true;
            if (action == "click")
                clickEntry(*form, 7);
            else if (action == "down")
                QTest::keyClick(form->COM, Qt::Key_Down);
            else
                form->OKBtnxClick();
        });
        user.start(0);
        // The search reports nothing found even though the user's port is open.
        QVERIFY(!form->ComFind());
        QVERIFY(acted);
        QVERIFY(!form->searching());
        QVERIFY(ComHandle());
        QCOMPARE(link().selection, chosen);
        QCOMPARE(form->selectedEntry(), chosen);
        QVERIFY(form->Stop->isChecked());
        QVERIFY(!link().PortPresent[60]); // the first pass went no further
        QVERIFY(!hintShown(*form));       // nothing to say about a search the user ended
    }

    // While the window is open a search moves neither the list nor its
    // selection; its last entry is selected where the list stands.
    void theListStaysWhileTheUserWatches()
    {
        Simulator silent;
        silent.setSilent(true);
        QVERIFY(silent.start());
        rq7test::mapPort(12, silent.slavePath()); // the second pass asks it
        form->show();
        // Scrolled so entry 50 is at the top; a search that moved the list would show up as
        // another scroll value.
        form->COM->scrollTo(form->COM->model()->index(50, 0), QAbstractItemView::PositionAtTop);
        const int scrolled = form->COM->verticalScrollBar()->value();
        // The row under the view's top-left corner, sampled again during the search.
        const int top = form->COM->indexAt(QPoint(2, 2)).row();
        QVERIFY(scrolled > 0);
        QSet<int> seenScroll, seenSelected, seenTop;
        QTimer watcher;
        // Each sample goes into a set, so a single value in each set means nothing moved while the
        // search ran. The size check proves the timer fired during the search at all.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (!form->searching())
                return;
            seenScroll << form->COM->verticalScrollBar()->value();
            seenSelected << form->selectedEntry();
            seenTop << form->COM->indexAt(QPoint(2, 2)).row();
        });
        watcher.start(0);
        QVERIFY(!form->ComFind());
        QVERIFY(seenScroll.size() > 0);
        QCOMPARE(seenScroll, QSet<int>{scrolled});
        QCOMPARE(seenSelected, QSet<int>{0});
        QCOMPARE(seenTop, QSet<int>{top});
        QCOMPARE(form->selectedEntry(), 0); // "OFF", where the search ended
        QCOMPARE(form->COM->verticalScrollBar()->value(), scrolled);
        QCOMPARE(entryColour(*form, 12), kBlack);
    }

    void okButton()
    {
        Simulator device;
        QVERIFY(device.start());
        rq7test::mapPort(9, device.slavePath());
        form->show();
        // With "OFF" selected, O.K. has nothing to open.
        form->selectEntry(0);
        form->OKBtnxClick();
        QVERIFY(form->isVisible()); // "OFF": nothing to open, the window stays
        form->selectEntry(9);
        form->OKBtnxClick();
        QVERIFY(ComHandle());
        QVERIFY(!form->isVisible());
    }

    // Absent ports are explained in their tooltips; the hint line says
    // only that nothing was found.
    void aSearchThatFindsNothingSaysSo()
    {
        form->show();
        // Geometry and width are taken before the search, to show that the hint line moves and
        // resizes nothing.
        const QList<QRect> design = designGeometry(*form);
        const int width = form->width();
        // Every entry maps to the absent path, so the search finds nothing.
        QVERIFY(!form->ComFind());
        for (int n : {1, 33, 99})
            QCOMPARE(tooltip(*form, n), QString("no such device: /nonexistent/rq7-test-port"));
        // "OFF" has no path and no tooltip.
        QCOMPARE(tooltip(*form, 0), QString());
        QVERIFY(hintShown(*form));
        QCOMPARE(form->PortHint->text(), QString("No RQ7100 found"));
        QVERIFY(form->PortHint->geometry().top() > form->OKBtn->geometry().bottom());
        QVERIFY(form->PortHint->geometry().bottom() < form->height());
        QCOMPARE(form->width(), width);
        QCOMPARE(designGeometry(*form), design);

        // Stopped by the user, a search says nothing about the device.
        form->Stop->setChecked(true);
        // With Stop ticked beforehand the search ends as stopped, and the earlier hint is hidden.
        QVERIFY(!form->ComFind());
        QVERIFY(!hintShown(*form));
    }

    void aHeldPortIsNamed()
    {
        Simulator device, busy;
        QVERIFY(device.start());
        QVERIFY(busy.start());
        rq7test::mapPort(40, device.slavePath());
        rq7test::mapPort(20, busy.slavePath()); // held all along; asked after COM 40
        QSerialPort busyHolder(busy.slavePath());
        QVERIFY(busyHolder.open(QIODevice::ReadWrite));
        form->show();
        const QList<QRect> design = designGeometry(*form);
        const int designHeight = form->height();
        QCOMPARE(tooltip(*form, 40), device.slavePath()); // not tried yet
        {
            // This holder closes at the end of the block, releasing COM 40 before the next search.
            QSerialPort other(device.slavePath());
            QVERIFY(other.open(QIODevice::ReadWrite));
            QVERIFY(!form->ComFind());
        }
        // The failed search leaves the reason in the tooltip and the entry silver.
        QCOMPARE(tooltip(*form, 40), "held by another program: " + device.slavePath());
        QCOMPARE(entryColour(*form, 40), kSilver);
        QVERIFY(hintShown(*form));
        // Of the two held entries, only COM 40, the one the search asks first, is named.
        QCOMPARE(form->PortHint->text(),
                 device.slavePath() + QString(" (COM\u00a040) is held by another program: close it, then Find COM."));
        // Below the design controls, which stay where they were, and inside the window.
        QCOMPARE(designGeometry(*form), design);
        QVERIFY(form->PortHint->geometry().top() > form->OKBtn->geometry().bottom());
        QVERIFY(form->PortHint->geometry().bottom() < form->height());
        // The hint line is at least as tall as its wrapped text needs at its width.
        QVERIFY(form->PortHint->height() >= form->PortHint->heightForWidth(form->PortHint->width()));

        // Released: the next search finds the device and the line goes,
        // though COM 20 is still held.
        QVERIFY(form->searchAgain());
        QVERIFY(!hintShown(*form));
        QCOMPARE(form->PortHint->text(), QString());
        // The window returns to its design height once the hint goes.
        QCOMPARE(form->height(), designHeight);
        QCOMPARE(tooltip(*form, 40), device.slavePath());
        QCOMPARE(tooltip(*form, 20), "held by another program: " + busy.slavePath());
    }

    void aRefusedPortIsExplainedToAnOrdinaryUser()
    {
        Simulator refused;
        QVERIFY(refused.start());
        QString skip;
        const QString group = rq7test::refuseToChild(refused.slavePath(), &skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        // The search runs in a child process, where it meets a device it may not open. `group`
        // decides which tooltip and hint are expected.
        const rq7test::ChildRun run = rq7test::runChild({"--search-as-child", refused.slavePath()});
        if (!run.skip.isEmpty())
            QSKIP(qPrintable(run.skip));
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.values.value("found"), QString("no"));
        QCOMPARE(run.values.value("colour"), kSilver.name());
        QCOMPARE(run.values.value("shown"), QString("yes"));
        QCOMPARE(run.values.value("fits"), QString("yes"));
        if (group.isEmpty()) {
            QVERIFY2(run.values.value("tooltip").startsWith("no permission: " + refused.slavePath()),
                     qPrintable(run.values.value("tooltip")));
            QCOMPARE(run.values.value("hint"), "No permission for " + refused.slavePath() + ": ask the administrator for access.");
        } else {
            QCOMPARE(run.values.value("tooltip"), "no permission: " + refused.slavePath() + " (group " + group + ")");
            QCOMPARE(run.values.value("hint"), "No permission for " + refused.slavePath() + ": join group " + group
                         + " (sudo adduser tech " + group + "), then log in again.");
        }
        // These values come from the child's second search, with the device at COM 7.
        QCOMPARE(run.values.value("foundLater"), QString("yes"));
        QCOMPARE(run.values.value("shownLater"), QString("no"));
        QCOMPARE(run.values.value("hintLater"), QString());
        QCOMPARE(run.values.value("heightLater"), QString("design"));
    }

    void hoverColours()
    {
        form->show();
        // Suchen's text is blue at rest and red under the pointer. On Enter, hover flags a button,
        // and movement over Connection restores both buttons.
        QCOMPARE(form->Suchen->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(form->Suchen, &enter);
        QCoreApplication::sendEvent(form->OKBtn, &enter);
        QCOMPARE(form->Suchen->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QVERIFY(form->hover->isFlagged(form->OKBtn));
        QTest::mouseMove(form->Connection, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The MouseMove is also sent straight to Connection, so the check does not depend on
        // QTest::mouseMove producing one.
        QCoreApplication::sendEvent(form->Connection, &move);
        QCOMPARE(form->Suchen->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        QCOMPARE(form->OKBtn->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        QVERIFY(!form->hover->isFlagged(form->OKBtn));
    }
};

int main(int argc, char **argv)
{
    // Handled before the test application exists, since the child builds its own on the offscreen
    // platform.
    if (argc == 3 && qstrcmp(argv[1], "--search-as-child") == 0)
        return searchAsChild(argc, argv);
    rq7test::installStrictMessages();
    qputenv("USER", "tech"); // the name the permission hint puts in its command
    QApplication app(argc, argv);
    // The child sets the same attribute, so parent and child lay out the window alike.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstComWindow t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_comwindow.moc"
