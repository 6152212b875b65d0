// The current data table without its window: its own text rules (empty
// fields overwrite, no widening, column 8 written back), unit headers and
// unit sets, limits, EU and US.
#include "support/strictmessages.h"
#include "tables/currenttable.h"

#include <QtTest>

using namespace rq7;

namespace {

const TableCaptions kCaptions;

CurrentTable created()
{
    CurrentTable t;
    newCurrentTable(t, kCaptions);
    return t;
}

void open(CurrentTable &t, const QByteArray &file, int type = 29)
{
    ParseCurrentText(t, normalizedLineBreaks(file), type, 1, kCaptions);
}

QByteArray row(const CurrentTable &t, int r, int columns = kCurrentColumns)
{
    QByteArray out;
    for (int c = 0; c < columns; ++c)
        out += t.cells.cell(c, r) + '|';
    return out;
}

const QByteArray kFile = "#####Press 2\r\nDate\tTime\tP1(PSI)\tP2(PSI)\tT(F)\tQ/N(GPM)\tPOW(HP)\t\r\n"
                         "21.05.2013\t01:00:00\t12.5\t\t30\t\t\t\r\n21.05.2013\t01:00:01\t13.5\t2\t31\t4\t5\t\r\n";

} // namespace

class TstCurrentTable : public QObject {
    Q_OBJECT

private slots:
    void atCreation()
    {
        const CurrentTable t = created();
        QCOMPARE(t.RowCount, 1);
        QCOMPARE(row(t, 0), QByteArray("  #|Date|Time|P1|P2|T|Q/N|POW|"));
    }

    void unitHeaders_data()
    {
        QTest::addColumn<QByteArray>("heads");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("unitSet");
        QTest::newRow("29 keeps PSI and F") << QByteArray("P1(PSI)\tP2(PSI)\tT(F)") << 29
                                            << QByteArray("P1(PSI)|P2(PSI)|T(F)|") << 2;
        QTest::newRow("29 on another header") << QByteArray("Pressure\tP2(PSI)\tT(F)") << 29 << QByteArray("P1|P2|T|") << 0;
        QTest::newRow("bar with F") << QByteArray("P1(bar)\tP2(bar)\tT(F)") << 29 << QByteArray("P1(bar)|P2(bar)|T(F)|")
                                    << 0;
        QTest::newRow("20") << QByteArray("P1\tP2\tT") << 20 << QByteArray("P1(bar)|P2(bar)|T(C)|") << 1;
        QTest::newRow("21") << QByteArray("P1\tP2\tT") << 21 << QByteArray("P1(PSI)|P2(PSI)|T(F)|") << 2;
        QTest::newRow("22 over bar") << QByteArray("P1(bar)\tP2\tT") << 22 << QByteArray("P1(PSI)|P2(PSI)|T(C)|") << 3;
    }
    void unitHeaders()
    {
        QFETCH(QByteArray, heads);
        QFETCH(int, type);
        QFETCH(QByteArray, result);
        QFETCH(int, unitSet);
        CurrentTable t = created();
        open(t, "d\tt\t" + heads + "\t\r\n", type);
        QByteArray got;
        for (int c = 3; c <= 5; ++c)
            got += t.cells.cell(c, 0) + '|';
        QCOMPARE(got, result);
        QCOMPARE(UnitSet(t), unitSet);
    }

    void readingAFile()
    {
        CurrentTable t = created();
        open(t, kFile);
        QCOMPARE(t.title, QByteArray("Press 2"));
        QCOMPARE(t.RowCount, 3);
        QCOMPARE(t.linesLabel, QByteArray("2 Lines"));
        QCOMPARE(row(t, 0), QByteArray("  #|Date|Time|P1(PSI)|P2(PSI)|T(F)|Q/N(GPM)|POW(HP)|"));
        QCOMPARE(row(t, 1), QByteArray("  1|21.05.2013|01:00:00|12.5||30|||"));
        QCOMPARE(UnitSet(t), 2);
        QVERIFY(currentChartShown(t));
    }

    void anEmptyFieldOverwrites()
    {
        CurrentTable t = created();
        open(t, kFile);
        open(t, "d\tt\tP1\t\r\nD\tT\t\t9\t\r\n");
        QCOMPARE(t.cells.cell(3, 1), QByteArray()); // was 12.5
        QCOMPARE(t.cells.cell(4, 1), QByteArray("9"));
        QCOMPARE(t.RowCount, 2);
        QVERIFY(!currentChartShown(t)); // one data row: no chart
        QCOMPARE(t.cells.cell(3, 2), QByteArray("13.5")); // hidden, kept
    }

    void fieldsPastTheSeventh()
    {
        CurrentTable t = created();
        open(t, "h\t\r\n1\t2\t3\t4\t5\t6\t7\t8\t9\t\r\n");
        QCOMPARE(t.ColCount, kCurrentColumns); // never widened
        QCOMPARE(t.cells.cell(8, 1), QByteArray("8"));
        QCOMPARE(t.cells.cell(9, 1), QByteArray("9"));
        QByteArray image;
        QVERIFY(ComposeCurrentText(t, &image));
        // Columns 1 to 8, each with its TAB: the ninth field is lost.
        QVERIFY(image.contains("\r1\t2\t3\t4\t5\t6\t7\t8\t\r"));
    }

    void composeThenParse()
    {
        CurrentTable a = created();
        open(a, kFile);
        QByteArray image;
        QVERIFY(ComposeCurrentText(a, &image));
        QVERIFY(image.startsWith("#####Press 2\rDate\tTime\tP1(PSI)\tP2(PSI)\tT(F)\tQ/N(GPM)\tPOW(HP)\t\t\r"));
        CurrentTable b = created();
        open(b, image);
        for (int r = 0; r < a.RowCount; ++r)
            QCOMPARE(row(b, r), row(a, r));
        QCOMPARE(b.title, a.title);
        QVERIFY(!ComposeCurrentText(a, &image, 10));
    }

    void composeOfAnEmptyTable()
    {
        CurrentTable t = created();
        QByteArray image;
        QVERIFY(ComposeCurrentText(t, &image));
        QCOMPARE(t.RowCount, 2);
        QCOMPARE(image, QByteArray("#####\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r" + QByteArray(8, '\t') + '\r'));
    }

    void rowLimit()
    {
        QByteArray f;
        for (int i = 0; i < 140010; ++i)
            f += "v\t\r";
        CurrentTable t = created();
        ParseCurrentText(t, f, 29, 1, kCaptions);
        QCOMPARE(t.RowCount, 140001);
        QCOMPARE(t.cells.cell(0, 140000), QByteArray("  140000"));
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<float>("value");
        QTest::newRow("comma") << QByteArray("12,5") << 12.5f;
        QTest::newRow("empty") << QByteArray() << 0.0f;
        QTest::newRow("letters") << QByteArray("abc") << 0.0f;
        QTest::newRow("blank first") << QByteArray(" 7 bar") << 7.0f;
        QTest::newRow("negative") << QByteArray("-1e3") << -1000.0f;
    }
    void limits()
    {
        QFETCH(QByteArray, text);
        QFETCH(float, value);
        QCOMPARE(ReadLimitValue(text), value);
    }

    void euAndUs()
    {
        CurrentTable t = created();
        open(t, kFile);
        convertCurrentEU(t);
        QCOMPARE(t.cells.cell(1, 1), QByteArray("21.05.2013"));
        QCOMPARE(t.cells.cell(3, 1), QByteArray("12,5"));
        QCOMPARE(t.cells.cell(3, 0), QByteArray("P1(PSI)"));
        convertCurrentUS(t);
        QCOMPARE(t.cells.cell(3, 1), QByteArray("12.5"));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstCurrentTable t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_currenttable.moc"
