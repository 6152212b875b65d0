// When a reading on the displays counts as old, what its hint says, and the
// grey that old digits take.
#include "app/messages.h"
#include "measure/readingage.h"
#include "support/strictmessages.h"

#include <QtTest>

using namespace rq7;

// Checks ReadingAge's rule for when the shown reading turns old and what its hint says, plus the
// contrast helpers behind the grey of old digits.
class TstReadingAge : public QObject {
    Q_OBJECT
private slots:
    // events: "frame <ms> <hh:mm:ss>" or "interrupt", in order; then the
    // state asked for at now.
    void age_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<qint64>("now");
        // The test checks that isOld is true exactly when this expected hint is non-empty.
        QTest::addColumn<QString>("hint"); // empty: current

        QTest::newRow("no frame yet") << QStringList{} << qint64(50000) << "";
        QTest::newRow("stopped before any frame") << QStringList{"interrupt"} << qint64(50000) << "";
        QTest::newRow("just shown") << QStringList{"frame 1000 12:00:01"} << qint64(1000) << "";
        // Age is now minus the frame's time: 999 ms is still current, and at 2000 the age of 1000
        // ms makes the reading old.
        QTest::newRow("999 ms later") << QStringList{"frame 1000 12:00:01"} << qint64(1999) << "";
        QTest::newRow("a second later") << QStringList{"frame 1000 12:00:01"} << qint64(2000)
                                        << "Last reading 12:00:01";
        // The second frame at 1900 restarts the count: at 2800 its age is only 900 ms, though the
        // first frame is 1800 ms old.
        QTest::newRow("a newer frame starts the second again")
            << QStringList{"frame 1000 08:59:59", "frame 1900 09:00:00"} << qint64(2800) << "";
        // At 2900 the newer frame is 1000 ms old, and the hint gives the newer frame's time.
        QTest::newRow("a second after the newer frame")
            << QStringList{"frame 1000 08:59:59", "frame 1900 09:00:00"} << qint64(2900) << "Last reading 09:00:00";
        // An interrupt makes the reading old at once, with an age of zero.
        QTest::newRow("stopped: old at once") << QStringList{"frame 1000 23:59:58", "interrupt"} << qint64(1000)
                                              << "Last reading 23:59:58";
        // A second interrupt keeps it old with the same time.
        QTest::newRow("stopped twice") << QStringList{"frame 1000 13:05:09", "interrupt", "interrupt"}
                                       << qint64(1001) << "Last reading 13:05:09";
        // A frame after an interrupt makes the reading current again.
        QTest::newRow("a frame after the stop") << QStringList{"frame 1000 07:05:09", "interrupt",
                                                               "frame 1100 07:05:10"}
                                                << qint64(1100) << "";
        // Ten minutes later the hint still gives the time with zero-padded hours, minutes and
        // seconds.
        QTest::newRow("past midnight, padded") << QStringList{"frame 1000 00:00:07"} << qint64(600000)
                                               << "Last reading 00:00:07";
    }
    void age()
    {
        QFETCH(QStringList, events);
        QFETCH(qint64, now);
        QFETCH(QString, hint);
        ReadingAge a;
        for (const QString &e : events) {
            // A frame event splits into the link clock's milliseconds and the wall time as
            // hh:mm:ss; an interrupt is the single word.
            const QStringList w = e.split(' ');
            if (w[0] == "frame")
                a.frameShown(w[1].toLongLong(), QTime::fromString(w[2], "hh:mm:ss"));
            else
                a.interrupt();
        }
        QCOMPARE(a.isOld(now), !hint.isEmpty());
        QCOMPARE(a.hint(now), hint);
    }

    // The hint is read from the message table when asked, so it follows the
    // language.
    void hintFollowsTheLanguage()
    {
        ReadingAge a;
        // Frame and interrupt both at time 0, so the hint is asked at 0 while already old.
        a.frameShown(0, QTime(14, 30, 2));
        a.interrupt();
        QVERIFY(setMessageCaption("LastReading", "Letzter Messwert %1"));
        QCOMPARE(a.hint(0), QString("Letzter Messwert 14:30:02"));
        QVERIFY(setMessageCaption("LastReading", "Last reading %1"));
        QCOMPARE(a.hint(0), QString("Last reading 14:30:02"));
    }

    void contrastRatioReference_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // Published reference values of the luminance contrast ratio.
        QTest::newRow("black on white") << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
        // Swapping text and background gives the same 4.54, so the argument order does not matter.
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(255, 255, 255) << 4.54;
        QTest::newRow("white on #767676") << QColor(255, 255, 255) << QColor(0x76, 0x76, 0x76) << 4.54;
        QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(255, 255, 255) << 4.48;
        QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(255, 255, 255) << 4.0;
        QTest::newRow("same colour") << QColor(153, 204, 102) << QColor(153, 204, 102) << 1.0;
    }
    void contrastRatioReference()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        const double r = contrastRatio(a.red(), a.green(), a.blue(), b.red(), b.green(), b.blue());
        // The result must match the reference within 0.005.
        QVERIFY2(qAbs(r - ratio) < 0.005, qPrintable(QString::number(r)));
    }

    // On every background the contrast slider gives the displays, on the
    // first one and on the extremes: readable as large text (3:1) and dimmer
    // than full contrast, darker than a light background, lighter than a dark one.
    void dimmedGreyIsReadable()
    {
        // The first green background, black, white and mid grey, then 256 backgrounds with green
        // running from 255 down to 0.
        QList<QColor> backgrounds = {QColor(153, 204, 102), Qt::black, Qt::white, QColor(128, 128, 128)};
        for (int p = 0; p <= 255; ++p)
            backgrounds << QColor(153, 255 - p, 102);
        for (const QColor &bg : backgrounds) {
            const int g = dimmedGrey(bg.red(), bg.green(), bg.blue());
            const double r = contrastRatio(g, g, g, bg.red(), bg.green(), bg.blue());
            const QString where = QString("%1 grey %2 ratio %3").arg(bg.name()).arg(g).arg(r);
            // Readable as large text but below the contrast of full text.
            QVERIFY2(r >= 3.0 && r < 3.6, qPrintable(where));
            const double black = contrastRatio(0, 0, 0, bg.red(), bg.green(), bg.blue());
            const double white = contrastRatio(255, 255, 255, bg.red(), bg.green(), bg.blue());
            // If black contrasts more than white, the background counts as light and the grey must
            // be darker than its lightness; otherwise lighter.
            QVERIFY2(black > white ? g < bg.lightness() : g > bg.lightness(), qPrintable(where));
        }
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QGuiApplication app(argc, argv);
    TstReadingAge t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_readingage.moc"
