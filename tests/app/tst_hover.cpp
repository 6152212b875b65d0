// The hover colours of the program's buttons, read from what is drawn.
#include "app/hover.h"
#include "support/drawncolours.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

} // namespace

class TstHover : public QObject {
    Q_OBJECT
    QWidget *window = nullptr;
    QPushButton *button = nullptr;
    HoverGroup *group = nullptr;

    void enter()
    {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(button, &e);
    }

private slots:
    void init()
    {
        window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        button = new QPushButton(QStringLiteral("WWWW MMMM"), window);
        QFont f = button->font();
        f.setPixelSize(24);
        f.setBold(true);
        button->setFont(f);
        layout->addWidget(button);
        group = new HoverGroup(window, false);
        group->addButton(button);
        window->show();
    }
    void cleanup() { delete window; }

    // A transfer disables its button while the mouse is still over it.
    void disabledButtonLooksDisabled_data()
    {
        QTest::addColumn<bool>("hoveredFirst");
        QTest::newRow("blue") << false;
        QTest::newRow("red, under the mouse") << true;
    }
    void disabledButtonLooksDisabled()
    {
        QFETCH(bool, hoveredFirst);
        if (hoveredFirst)
            enter();
        button->setEnabled(false);
        QCOMPARE(pixelsOf(button, kBlue), 0);
        QCOMPARE(pixelsOf(button, kRed), 0);
        QVERIFY(!group->isFlagged(button));
        enter(); // the mouse over a disabled button changes nothing
        QVERIFY(!group->isFlagged(button));
        QCOMPARE(pixelsOf(button, kRed), 0);

        button->setEnabled(true);
        QVERIFY(pixelsOf(button, kBlue) > 0);
        QCOMPARE(pixelsOf(button, kRed), 0);
        enter();
        QVERIFY(pixelsOf(button, kRed) > 0);
    }

    // Disabling the panel around it disables the button as well.
    void disabledWithItsWindow()
    {
        window->setEnabled(false);
        QCOMPARE(pixelsOf(button, kBlue), 0);
        window->setEnabled(true);
        QVERIFY(pixelsOf(button, kBlue) > 0);
    }

    // Hover after hover restyles nothing: the colours come by the palette
    // (a style sheet set per change grew the style's caches each time).
    void hoverCyclesKeepTheStyle()
    {
        group->addSurface(window);
        StyleChanges changes;
        button->installEventFilter(&changes);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        for (int i = 0; i < 500; ++i) {
            enter();
            QVERIFY(group->isFlagged(button));
            QApplication::sendEvent(window, &move);
            QVERIFY(!group->isFlagged(button));
        }
        QCOMPARE(changes.count, 0);
        QVERIFY(button->styleSheet().isEmpty());
        enter();
        QVERIFY(pixelsOf(button, kRed) > 0);
        QCOMPARE(pixelsOf(button, kBlue), 0);
        QApplication::sendEvent(window, &move);
        QVERIFY(pixelsOf(button, kBlue) > 0);
        QCOMPARE(pixelsOf(button, kRed), 0);
        QCOMPARE(changes.count, 0);
    }
};

QTEST_MAIN(TstHover)
#include "tst_hover.moc"
