// The current data table without its window: its own text rules (empty
// fields overwrite, no widening, column 8 written back), unit headers and
// unit sets, limits, EU and US.
#include "support/strictmessages.h"
#include "support/tablecells.h"
#include "tables/channelfill.h"
#include "tables/currenttable.h"

#include <QtTest>
#include <memory>

using namespace rq7;

namespace {

// One default set of captions serves every helper here, so creating, parsing and labelling all see
// the same texts.
const TableCaptions kCaptions;

// Returns the table as newCurrentTable leaves it; atCreation shows this is the header row alone,
// with RowCount 1.
CurrentTable created()
{
    CurrentTable t;
    newCurrentTable(t, kCaptions);
    return t;
}

// The text passes through normalizedLineBreaks before parsing. The type decides how unit headers
// are treated (see unitHeaders), and 29 is the default most cases use.
void open(CurrentTable &t, const QByteArray &file, int type = 29)
{
    ParseCurrentText(t, normalizedLineBreaks(file), type, 1, kCaptions);
}

// Joins the cells of one row, each followed by '|', so an empty cell shows as two bars in a row.
// The default width covers the eight cells from "  #" to POW.
QByteArray row(const CurrentTable &t, int r, int columns = kCurrentColumns)
{
    QByteArray out;
    for (int c = 0; c < columns; ++c)
        out += t.cells.cell(c, r) + '|';
    return out;
}

// A title line, a header and two data lines in CR LF. The first data line leaves P2, Q/N and POW
// empty, which lets the overwrite case see an empty field replace 12.5.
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

    // Each case puts three header texts in columns 3 to 5 and gives the expected headers and
    // UnitSet. Type 29 keeps headers that carry units but falls back to plain P1, P2, T when one
    // is unknown ("Pressure"), giving unit set 0. Types 20, 21 and 22 impose their units whatever
    // was read; 22 writes PSI over a bar header and pairs it with C for unit set 3.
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
        // "d" and "t" take columns 1 and 2, so the three header texts land in columns 3 to 5 of
        // row 0.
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
        // One header row plus two data rows; the label counts data rows only.
        QCOMPARE(t.RowCount, 3);
        QCOMPARE(t.linesLabel, QByteArray("2 Lines"));
        QCOMPARE(row(t, 0), QByteArray("  #|Date|Time|P1(PSI)|P2(PSI)|T(F)|Q/N(GPM)|POW(HP)|"));
        // Column 0 holds the row number after two blanks, and an empty field stays an empty cell.
        QCOMPARE(row(t, 1), QByteArray("  1|21.05.2013|01:00:00|12.5||30|||"));
        QCOMPARE(UnitSet(t), 2);
        // Two data rows are enough for the chart; the overwrite case below shows that one is not.
        QVERIFY(currentChartShown(t));
    }

    void anEmptyFieldOverwrites()
    {
        CurrentTable t = created();
        open(t, kFile);
        // A second read over the same table merges row by row. The empty P1 field erases 12.5 and
        // P2 takes 9. RowCount drops to 2, while row 2's cells stay in the store.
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
        // A one-field header line, then a data line of nine fields from column 1 on, so fields 8
        // and 9 go past the seven visible data columns.
        open(t, "h\t\r\n1\t2\t3\t4\t5\t6\t7\t8\t9\t\r\n");
        QCOMPARE(t.ColCount, kCurrentColumns); // never widened
        QCOMPARE(t.cells.cell(8, 1), QByteArray("8"));
        QCOMPARE(t.cells.cell(9, 1), QByteArray("9"));
        QByteArray image;
        // ComposeCurrentText returns true on success; the check below shows that each written line
        // stops after column 8.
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
        // The written text uses CR alone, and each line ends with an empty column 8 plus its TAB,
        // hence the double TAB after POW(HP).
        QVERIFY(image.startsWith("#####Press 2\rDate\tTime\tP1(PSI)\tP2(PSI)\tT(F)\tQ/N(GPM)\tPOW(HP)\t\t\r"));
        CurrentTable b = created();
        open(b, image);
        for (int r = 0; r < a.RowCount; ++r)
            QCOMPARE(row(b, r), row(a, r));
        QCOMPARE(b.title, a.title);
        // The third argument is a capacity. This table's text needs more than 10 characters, so
        // composing fails.
        QVERIFY(!ComposeCurrentText(a, &image, 10));
    }

    void composeOfAnEmptyTable()
    {
        CurrentTable t = created();
        QByteArray image;
        // Composing a table that holds only its header leaves RowCount at 2 and writes one data
        // line of eight TABs, with columns 1 to 8 all empty.
        QVERIFY(ComposeCurrentText(t, &image));
        QCOMPARE(t.RowCount, 2);
        QCOMPARE(image, QByteArray("#####\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r" + QByteArray(8, '\t') + '\r'));
    }

    void rowLimit()
    {
        // There is no title or header, so the first of the 140010 lines becomes row 0. Reading
        // stops after 140000 data rows.
        QByteArray f;
        for (int i = 0; i < 140010; ++i)
            f += "v\t\r";
        CurrentTable t = created();
        // Parsed without normalizing, so the CR-only breaks are taken as they stand.
        ParseCurrentText(t, f, 29, 1, kCaptions);
        QCOMPARE(t.RowCount, 140001);
        // The row label is two blanks and then the number, with no fixed width: "  1" and "
        // 140000" alike.
        QCOMPARE(t.cells.cell(0, 140000), QByteArray("  140000"));
    }

    // A full record (140000 samples, some 7 million characters) saved by
    // the program reads back whole.
    void aFullRecordReadsBack()
    {
        CurrentTable a = created();
        // Each data line is about 45 characters, so 140000 of them give roughly 6.3 million, which
        // the size check below relies on.
        QByteArray f = "#####Full\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r";
        for (int i = 0; i < 140000; ++i)
            f += "01.03.2024\t08:00:00\t" + QByteArray::number(i) + "\t2.5\t3.5\t4.5\t5.5\t\t\r";
        open(a, f);
        QCOMPARE(a.RowCount, 140001);
        QByteArray image;
        QVERIFY(ComposeCurrentText(a, &image));
        QVERIFY(image.size() > 6000000);
        CurrentTable b = created();
        open(b, image);
        QCOMPARE(b.RowCount, 140001);
        QCOMPARE(row(b, 140000), row(a, 140000));
        // Data row r holds the sample numbered r - 1, so the last row shows 139999.
        QCOMPARE(b.cells.cell(3, 140000), QByteArray("139999"));
    }

    void aWideLineStaysInItsRow_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("lines");
        QTest::newRow("2000 fields, then 10000 lines") << 2000 << 10000;
        QTest::newRow("50000 fields, then 30000 lines") << 50000 << 30000;
    }
    void aWideLineStaysInItsRow()
    {
        QFETCH(int, fields);
        QFETCH(int, lines);
        // Row 0 is the wide line; each following line becomes one data row.
        const QByteArray file = rq7test::fieldLine(fields, "1") + rq7test::crlfLines(lines, "2");
        CurrentTable t = created();
        open(t, file);
        QCOMPARE(t.RowCount, lines + 1);
        QCOMPARE(t.cells.cell(fields, 0), QByteArray("1")); // hidden, past column 7
        QCOMPARE(t.cells.cell(1, lines), QByteArray("2"));
        // The store follows the cells it holds, not rows x the widest line.
        const std::size_t bound = 64 * (t.cells.cellCount() + std::size_t(t.RowCount)) + 4 * std::size_t(file.size());
        // The bound allows 64 bytes per held cell and per row, plus 4 per input byte. A store laid
        // out as rows times the widest line would, for 50000 fields and 30000 lines, need 30001 ×
        // 50000 slots, far above it.
        QVERIFY2(t.cells.heldBytes() <= bound, qPrintable(QString("%1 bytes held").arg(t.cells.heldBytes())));
        // Written with columns 1 to 8 only, so it opens again whole.
        QByteArray image;
        QVERIFY(ComposeCurrentText(t, &image));
        CurrentTable back = created();
        open(back, image);
        QCOMPARE(back.RowCount, t.RowCount);
        // Every 997th row from row 0 is compared, columns 0 to 8, including hidden column 8 that
        // the writer keeps.
        for (int r = 0; r < t.RowCount; r += 997)
            QCOMPARE(row(back, r, 9), row(t, r, 9));
    }

    void aSavedTableOpensAgainWhole()
    {
        // Text that comes back (CR as CR LF) exactly as long as the reader takes.
        CurrentTable t = created();
        // The lambda lets the helper call the writer with a capacity of its choosing; per the
        // comment above, the filled table's text ends up exactly as long as the reader accepts.
        QVERIFY(rq7test::fillToTextSize(t, kCurrentWrittenColumn, kCurrentImageMax,
                                        [](CurrentTable &t, QByteArray *text, std::size_t capacity) {
                                            return ComposeCurrentText(t, text, capacity);
                                        }));
        LabelCurrentRows(t, kCaptions);
        QByteArray image;
        QVERIFY(ComposeCurrentText(t, &image));
        CurrentTable back = created();
        open(back, image);
        QCOMPARE(back.title, t.title);
        QCOMPARE(back.RowCount, t.RowCount);
        for (int r = 0; r < t.RowCount; ++r)
            QCOMPARE(row(back, r, 9), row(t, r, 9));
        // One character more would lose the last row: nothing is written.
        t.title += 'x';
        const QByteArray before = image;
        // A failed compose leaves the previous image untouched, byte for byte.
        QVERIFY(!ComposeCurrentText(t, &image));
        QCOMPARE(image, before);
    }

    void limits_data()
    {
        // ReadLimitValue takes a decimal comma, skips a leading blank, ignores trailing text and
        // accepts an exponent; empty or non-numeric text gives 0.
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

    void channelFill()
    {
        CurrentTable t = created();
        // Three data rows: P1 reads 1, 1,5 and 2; P2 is empty, "x" and 7; T is 3, 4 and 5.
        open(t, "h\t\r\nd1\tt1\t1\t\t3\r\nd2\tt2\t1,5\tx\t4\r\nd3\tt3\t2\t7\t5\r\n");
        auto channels = std::make_unique<std::array<ChartChannel, kChannels>>();
        ChannelSettings s;
        // Max "12,5" reads as 12.5, an empty Min as 0, and "abc" as 0, as in limits.
        s.maxText[0] = "12,5";
        s.minText[0] = "";
        s.maxText[2] = "abc";
        // P1 checked: its points taken.
        FillResult r = FillCurrentChannel(t, 0, s, *channels);
        // The labels come from the date and time of the first data row.
        QVERIFY(r.draw);
        QCOMPARE(r.label1, QByteArray("d1"));
        QCOMPARE(r.label2, QByteArray("t1"));
        const ChartChannel &p1 = (*channels)[0];
        QCOMPARE(p1.count, 3);
        QCOMPARE(p1.max, 12.5f);
        QCOMPARE(p1.min, 0.0f);
        QCOMPARE((*channels)[2].max, 0.0f);
        // Filling one channel still sets the count of all five.
        QCOMPARE((*channels)[4].count, 3); // every channel's count
        QCOMPARE(p1.y[1], 1.5f);
        QCOMPARE(p1.x[2], 2.0f);
        QCOMPARE(int(p1.valid[2]), 1);
        // P2 unchecked: only the empty and unreadable cells change, to invalid.
        ChartChannel &p2 = (*channels)[1];
        // Preset values show which entries an unchecked fill touches.
        p2.y[0] = p2.y[1] = p2.y[2] = 9;
        p2.valid[0] = p2.valid[1] = p2.valid[2] = 1;
        s.checked[1] = false;
        FillCurrentChannel(t, 1, s, *channels);
        QCOMPARE(int(p2.valid[0]), 0); // empty
        QCOMPARE(int(p2.valid[1]), 0); // "x"
        QCOMPARE(int(p2.valid[2]), 1);
        QCOMPARE(p2.y[2], 9.0f);       // kept: the box is not checked
        // A channel outside 0..4: nothing changes, nothing drawn.
        QVERIFY(!FillCurrentChannel(t, 5, s, *channels).draw);
        // Clearing sets each count to kChannelCapacity and marks its entries invalid.
        clearChannels(*channels);
        QCOMPARE((*channels)[3].count, kChannelCapacity);
        QCOMPARE(int((*channels)[0].valid[1]), 0);
    }

    void aTableTooLongForTheChart()
    {
        CurrentTable t = created();
        // The table is made too long by hand. The fill refuses and leaves the channel's earlier
        // count alone.
        t.RowCount = kChannelCapacity + 2; // more data rows than a channel holds
        auto channels = std::make_unique<std::array<ChartChannel, kChannels>>();
        (*channels)[0].count = 5;
        QVERIFY(!FillCurrentChannel(t, 0, ChannelSettings(), *channels).draw);
        QCOMPARE((*channels)[0].count, 5);
    }

    void euAndUs()
    {
        CurrentTable t = created();
        open(t, kFile);
        // EU writes values with a decimal comma, while dates and headers stay as they were. US
        // turns the comma back into a point.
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
    // Installed before the application object is created.
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstCurrentTable t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_currenttable.moc"
