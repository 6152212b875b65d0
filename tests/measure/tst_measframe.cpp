// Decoding the measurement reply and the panel labels.
#include "measure/measframe.h"
#include "support/strictmessages.h"

#include <QtTest>

using namespace rq7;

namespace {
// The two message texts passed to viewOfFrame and SensorLabel; the tests expect kMsg21 where a
// channel has no sensor under metric or UK units, and kMsg22 where the unit byte is unknown.
const QString kMsg21 = "None sensor";
const QString kMsg22 = "None units";
// The degree sign as a one-character string, so the temperature labels can be built from it.
const QString kDeg = QString(QChar(0xB0));

// One channel block is three header bytes (flag, mode, quantity), a space, then the value text;
// block('Y', 'N', 'O', "123.4") gives "YNO 123.4".
QByteArray block(char flag, char mode, char q, const QByteArray &value)
{
    return QByteArray(1, flag) + mode + q + ' ' + value;
}
} // namespace

class TstMeasFrame : public QObject {
    Q_OBJECT
private slots:
    // A full reply is a unit byte, a layout byte, four channel blocks and CR LF; unit 'U' and
    // layout 'E' here give metric labels on four panels.
    void fourChannels()
    {
        // No separator lies between blocks: channel 2's header follows straight after "123.4", so
        // the decoder must find where each value ends.
        const QByteArray reply = "UE" + block('Y', 'N', 'O', "123.4") + block('Y', 'N', 'P', "56.7")
            + block('Y', 'N', 'T', "45.1") + block('Y', 'N', 'Q', "88.0") + "\r\n";
        QVERIFY(hasLineEnd(reply));
        const MeasFrame f = decodeMeasFrame(reply);
        QCOMPARE(f.unit, 'U');
        QCOMPARE(f.layout, 'E');
        const char q[] = {'O', 'P', 'T', 'Q'};
        const char *values[] = {"123.4", "56.7", "45.1", "88.0"};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(f.channel[k].quantity, q[k]);
            QCOMPARE(f.channel[k].value, QByteArray(values[k]));
        }
        const FrameView v = viewOfFrame(f, kMsg21, kMsg22);
        QCOMPARE(v.layout, PanelLayout::Four);
        // The panel shows the value after two leading spaces.
        QCOMPARE(v.panel[0].display, QString("  123.4"));
        // Each fixed label pads its name and unit to 16 characters, except the metric flow label,
        // which is 18.
        QCOMPARE(v.panel[0].label, QString("P1           bar"));
        QCOMPARE(v.panel[1].label, QString("P2           bar"));
        QCOMPARE(v.panel[2].label, QString("T            ") + kDeg + "C ");
        QCOMPARE(v.panel[3].label, QString("Q/N          l/min"));

        // Only the unit byte changes, from 'U' to 'V', so the same channel data must now give the
        // US labels.
        QByteArray us = reply;
        us[0] = 'V';
        const FrameView u = viewOfFrame(decodeMeasFrame(us), kMsg21, kMsg22);
        QCOMPARE(u.panel[0].label, QString("P1           psi"));
        QCOMPARE(u.panel[1].label, QString("P2           psi"));
        QCOMPARE(u.panel[2].label, QString("T            ") + kDeg + "F ");
        QCOMPARE(u.panel[3].label, QString("Q/N       US GPM"));
    }

    void shortFramesAndPlaceholders()
    {
        // Ends after channel 2: channels 3 and 4 empty, labels untouched.
        const FrameView two = viewOfFrame(decodeMeasFrame("UF" + block('Y', 'N', 'O', "1") + block('N', 'N', 'P', "2") + "\r\n"),
                                          kMsg21, kMsg22);
        // Channel 2's flag is 'N', so its display gets the placeholder and its label the no-sensor
        // text, even though it carries the value "2".
        QCOMPARE(two.panel[1].display, QString("  -- -- -- "));
        QCOMPARE(two.panel[1].label, kMsg21);
        // Channels the frame never reached keep an empty display and labelChanged false, so
        // whatever label was shown before stays.
        for (int k : {2, 3}) {
            QCOMPARE(two.panel[k].display, QString());
            QVERIFY(!two.panel[k].labelChanged);
        }
        // One large panel: channel 1 only, its own placeholder.
        const FrameView one = viewOfFrame(decodeMeasFrame("UA" + block('N', 'N', 'O', "9") + block('Y', 'N', 'P', "2") + "\r\n"),
                                          kMsg21, kMsg22);
        QCOMPARE(one.layout, PanelLayout::One);
        // The large panel's placeholder has no leading spaces, unlike the four-panel one.
        QCOMPARE(one.panel[0].display, QString("-- -- -- --"));
        QVERIFY(!one.panel[1].labelChanged);
        // A layout letter with no mapping gives Ignored.
        QCOMPARE(viewOfFrame(decodeMeasFrame("UZ" + block('Y', 'N', 'O', "1") + "\r\n"), kMsg21, kMsg22).layout,
                 PanelLayout::Ignored);
    }

    void valueTexts()
    {
        // 8-bit bytes and LF belong to the value; a letter starts the next channel.
        MeasFrame f = decodeMeasFrame(QByteArray("UEYNO ") + "\xb0" "1\n2" + "YNP 3\r\n");
        QCOMPARE(f.channel[0].value, QByteArray("\xb0" "1\n2"));
        // The block header "YNP" after the value starts channel 2, so the LF inside channel 1's
        // value did not end it.
        QCOMPARE(f.channel[1].quantity, 'P');
        QCOMPARE(f.channel[1].value, QByteArray("3"));
        // A value longer than 49 keeps 49, and the next channel still decodes.
        f = decodeMeasFrame("UEYNO " + QByteArray(60, '7') + "YNP 4\r\n");
        QCOMPARE(f.channel[0].value, QByteArray(49, '7'));
        QCOMPARE(f.channel[1].value, QByteArray("4"));
        // A zero byte is value text but ends what the display shows.
        f = decodeMeasFrame(QByteArray("UEYNO 12\0" "34\r\n", 13));
        QCOMPARE(f.channel[0].value.size(), 5);
        // Display text stops at the zero byte, leaving the two spaces and "12".
        QCOMPARE(viewOfFrame(f, kMsg21, kMsg22).panel[0].display, QString("  12"));
        // After channel 4 nothing more is read.
        f = decodeMeasFrame("UE" + block('Y', 'N', 'O', "1") + block('Y', 'N', 'P', "2") + block('Y', 'N', 'T', "3")
                            + block('Y', 'N', 'Q', "4") + "YNE 5\r\n");
        QCOMPARE(f.channel[3].value, QByteArray("4"));
        // Shorter than channel 1's block: quantity 0, nothing shown.
        f = decodeMeasFrame("UEY");
        QCOMPARE(f.channel[0].quantity, '\0');
        QCOMPARE(viewOfFrame(f, kMsg21, kMsg22).panel[0].display, QString());
    }

    // hasLineEnd holds only when the last two bytes are CR then LF: a lone CR or LF CR fails, bare
    // CR LF with no header passes, and an empty reply fails.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("CR LF at end") << QByteArray("UE\r\n") << true;
        QTest::newRow("CR alone") << QByteArray("UEYNO 1\r") << false;
        QTest::newRow("LF CR") << QByteArray("UE\n\r") << false;
        QTest::newRow("two bytes") << QByteArray("\r\n") << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void lineEnds()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QCOMPARE(hasLineEnd(reply), ok);
    }

    // Each Row gives a quantity, a mode and the label expected under units 'U', 'V' and 'W'; the
    // flag is always 'Y'.
    void labels_data()
    {
        QTest::addColumn<char>("u");
        QTest::addColumn<char>("f");
        QTest::addColumn<char>("m");
        QTest::addColumn<char>("q");
        QTest::addColumn<QString>("label");
        const QString deg = kDeg;
        struct Row { char q, m; const char *metric, *us, *uk; };
        const Row rows[] = {
            {'O', 'N', "P1           bar", "P1           psi", "P1           psi"},
            {'P', 'N', "P2           bar", "P2           psi", "P2           psi"},
            {'O', 'A', "P1max        bar", "P1max        psi", "P1max        psi"},
            {'P', 'A', "P2max        bar", "P2max        psi", "P2max        psi"},
            {'O', 'I', "P1min        bar", "P1min        psi", "P1min        psi"},
            {'P', 'I', "P2min        bar", "P2min        psi", "P2min        psi"},
            {'T', 'X', "T            \xb0" "C ", "T            \xb0" "F ", "T            \xb0" "C "},
            {'Q', 'N', "Q/N          l/min", "Q/N       US GPM", "Q/N       UK GPM"},
            {'R', 'A', "U/N          l/min", "U/N       US RPM", "U/N       UK RPM"},
            {'S', 'I', "Q/N          l/min", "Q/N       US GPM", "Q/N       UK GPM"},
            {'D', 'N', "P1-P2        bar", "P1-P2        psi", "P1-P2        psi"},
            {'E', 'N', "PW           kW ", "PW           HP ", "PW           HP "},
            {'X', 'N', "None sensor", "No Sensor", "None sensor"},
            {'O', 'X', "None sensor", "No Sensor", "None sensor"},
        };
        // Every Row adds three test rows named unit, mode, quantity, for example "VAO" for US
        // units, mode 'A', quantity 'O'.
        for (const Row &r : rows) {
            const char *texts[] = {r.metric, r.us, r.uk};
            const char units[] = {'U', 'V', 'W'};
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%c%c%c", units[i], r.m, r.q) << units[i] << 'Y' << r.m << r.q << QString::fromLatin1(texts[i]);
        }
        // With flag 'N' the no-sensor text kMsg21 is expected even under unit 'V', instead of the
        // fixed "No Sensor".
        QTest::newRow("no sensor wins") << 'V' << 'N' << 'N' << 'O' << "None sensor";
        // An unknown unit byte gives kMsg22 whatever the quantity.
        QTest::newRow("unit X") << 'X' << 'Y' << 'N' << 'O' << "None units";
    }
    void labels()
    {
        QFETCH(char, u);
        QFETCH(char, f);
        QFETCH(char, m);
        QFETCH(char, q);
        QFETCH(QString, label);
        QCOMPARE(SensorLabel(u, f, m, q, kMsg21, kMsg22), label);
        // Every fixed label is 16 characters but the metric flow and speed ones.
        if (label != kMsg21 && label != kMsg22 && label != "No Sensor")
            QCOMPARE(label.size(), (u == 'U' && (q == 'Q' || q == 'R' || q == 'S')) ? 18 : 16);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstMeasFrame t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_measframe.moc"
