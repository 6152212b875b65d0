// The transient table without its window: the text image in and out, the
// cells kept apart from the counts, the chart's points, EU and US.
#include "logger/datatexts.h"
#include "support/strictmessages.h"
#include "support/tablecells.h"
#include "tables/transienttable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <vector>

using namespace rq7;
using rq7test::crlfLines;
using rq7test::fieldLine;

namespace {

// Default captions, shared by every case.
const TableCaptions kCaptions;

// A new table holding only its captions: as textImageAtStart shows, row 0 has "  ms" and "Tr." and
// row 3 starts with "Interval".
TransientTable created()
{
    TransientTable t;
    newTransientTable(t, kCaptions);
    return t;
}

// Reads a file's bytes as Open Txt does (type 39, 4 rows before).
void open(TransientTable &t, const QByteArray &file, int type = 39)
{
    // Line breaks become CR LF first, and kTransientHeadRows is passed as the number of rows
    // before the data.
    ParseTransientText(t, normalizedLineBreaks(file), type, kTransientHeadRows, kCaptions);
}

// Joins every cell of row r up to ColCount, each followed by '|', so one compare checks a whole
// row and its width.
QByteArray row(const TransientTable &t, int r)
{
    QByteArray out;
    for (int c = 0; c < t.ColCount; ++c)
        out += t.cells.cell(c, r) + '|';
    return out;
}

// The expected row: these cells from column 0 on, the rest of 11 empty.
QByteArray cells(const QList<QByteArray> &given, int columns = kTransientColumns)
{
    // Entries missing from given come out empty, so any column a case leaves unnamed must be an
    // empty cell.
    QByteArray out;
    for (int c = 0; c < columns; ++c)
        out += given.value(c) + '|';
    return out;
}

const QList<QByteArray> kHeads = {"  ms", "Tr.", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "+8", "+9"};

// A file titled "T" with date, time and the given interval, then dataRows lines of ten values;
// data row i holds i*10 to i*10+9, so each value equals its place among all values.
QByteArray valuesFile(int dataRows, const QByteArray &interval = "1000")
{
    QByteArray f = "#####T\r\nTr.\t\r\n01.02.2003\t\r\n04:05:06\t\r\n" + interval + "\t\r\n";
    for (int i = 0; i < dataRows; ++i) {
        for (int k = 0; k < 10; ++k)
            f += QByteArray::number(i * 10 + k) + '\t';
        f += "\r\n";
    }
    return f;
}

} // namespace

class TstTransientTable : public QObject {
    Q_OBJECT

private slots:
    void textImageAtStart()
    {
        TransientTable t = created();
        QByteArray image;
        QVERIFY(ComposeTransientText(t, &image));
        // Column 0 is not written: each of the four rows is its text, 11 TABs and a lone CR, and
        // only row 0 carries text, "Tr.".
        const QByteArray empty = QByteArray(11, '\t') + '\r';
        QCOMPARE(image, QByteArray("#####\rTr.") + empty + empty + empty + empty);
        QCOMPARE(row(t, 0), cells({"  ms", "Tr."}));
        QCOMPARE(t.cells.cell(0, 3), QByteArray("Interval"));
    }

    void lineBreaks()
    {
        // A lone CR, a lone LF and a CR LF each become one CR LF, while LF then CR counts as two
        // breaks.
        QCOMPARE(normalizedLineBreaks("a\rb\nc\r\nd\n\re"), QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne"));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<QByteArray>>("firstRows"); // columns 0.. of rows 0..
        // Two rows read; the row labels always make at least four.
        QList<QByteArray> heads = kHeads;
        // Column 1 keeps the header text read; columns 2 to 10 always get "+1" to "+9", so the "x"
        // read there is replaced.
        heads[1] = "Tr.(bar)";
        QTest::newRow("no ##### line: the first line is row 0")
            << QByteArray("Tr.(bar)\tx\t\r\n1.1.2000\t\r\n") << QByteArray() << 4
            << QList<QByteArray>{cells(heads), cells({"Date", "1.1.2000"}), cells({"Time"})};
        // The blank lines around the header are skipped, so "d" still lands in the date row.
        QTest::newRow("blank lines make no rows")
            << QByteArray("#####A\r\n\r\n\r\nTr.\t\r\n\n\nd\t\r\n") << QByteArray("A") << 4
            << QList<QByteArray>{cells(kHeads), cells({"Date", "d"}), cells({"Time"})};
        QTest::newRow("the last line without a break is dropped")
            << QByteArray("#####\r\nTr.\t\r\nd\t\r\nlost\t") << QByteArray() << 4
            << QList<QByteArray>{cells(kHeads), cells({"Date", "d"}), cells({"Time"})};
        QTest::newRow("a field with no TAB before its CR")
            << QByteArray("Tr.\r\nd\r\n") << QByteArray() << 4
            << QList<QByteArray>{cells(kHeads), cells({"Date", "d"})};
        // The title is cut to 95 characters and the field to 100.
        QTest::newRow("fields and title are cut")
            << "#####" + QByteArray(300, 't') + "\r\nTr.\t\r\n" + QByteArray(1000, 'v') + "\t\r\n" << QByteArray(95, 't') << 4
            << QList<QByteArray>{cells(kHeads), cells({"Date", QByteArray(100, 'v')})};
        // Text with no line end makes no row, so only the caption rows remain.
        QTest::newRow("nothing but text and NULs")
            << QByteArray("abc\0def", 7) << QByteArray() << 4 << QList<QByteArray>{cells(kHeads)};
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, title);
        QFETCH(int, rows);
        QFETCH(QList<QByteArray>, firstRows);
        TransientTable t = created();
        open(t, file);
        QCOMPARE(t.title, title);
        QCOMPARE(t.RowCount, rows);
        for (int r = 0; r < firstRows.size(); ++r)
            QCOMPARE(row(t, r), firstRows[r]);
    }

    void anEmptyImageChangesNothing()
    {
        TransientTable t = created();
        open(t, valuesFile(3));
        // Empty text is refused: false comes back, and the title and cells stay, but the row count
        // becomes the 4 passed in instead of the 7 read before.
        QVERIFY(!ParseTransientText(t, QByteArray(), 39, 4, kCaptions));
        QCOMPARE(t.RowCount, 4);
        QCOMPARE(t.title, QByteArray("T"));
        QCOMPARE(t.cells.cell(1, 6), QByteArray("20")); // kept, hidden by the count
    }

    void aShorterTableKeepsTheLongerOnesCells()
    {
        TransientTable t = created();
        open(t, valuesFile(5));
        // Four caption rows plus five data rows.
        QCOMPARE(t.RowCount, 9);
        QCOMPARE(t.linesLabel, QByteArray("5 Lines"));
        // The shorter text: date "d2", an empty time field, the interval, and one data line whose
        // first field is empty.
        open(t, "#####\r\nTr.\t\r\nd2\t\r\n\t\r\n1000\t\r\n\tx\t\r\n");
        QCOMPARE(t.RowCount, 5);
        QCOMPARE(t.cells.cell(1, 2), QByteArray("04:05:06")); // an empty field keeps the cell
        // Column 0 labels data row 0; column 1 keeps "0" because its field was empty, and column 2
        // takes "x".
        QCOMPARE(row(t, 4), cells({"  0", "0", "x", "2", "3", "4", "5", "6", "7", "8", "9"}));
        // Rows past the count are hidden, not erased: they show again.
        QCOMPARE(t.cells.cell(5, 8), QByteArray("44"));
        t.RowCount = 9;
        QCOMPARE(t.cells.cell(5, 8), QByteArray("44"));
    }

    void aLongLineWidensTheTable()
    {
        TransientTable t = created();
        QByteArray line;
        for (int i = 0; i < 12; ++i)
            line += QByteArray::number(i) + '\t';
        open(t, "Tr.\t\r\nd\t\r\nt\t\r\n1000\t\r\n" + line + "\r\n");
        // Twelve fields after the label column make 13 columns.
        QCOMPARE(t.ColCount, 13);
        QCOMPARE(t.cells.cell(12, 4), QByteArray("11"));
        QVERIFY(t.cells.isEmpty(11, 0)); // the headers stop at column 10
        QCOMPARE(t.cells.cell(10, 0), QByteArray("+9"));
        QByteArray image;
        QVERIFY(ComposeTransientText(t, &image));
        // The composed image carries the whole line between CRs, with one more TAB at its end.
        QVERIFY(image.contains("\r" + line + "\t\r"));
    }

    void rowLimit()
    {
        QByteArray f;
        // Reserved up front, three bytes a line, so the text is built without regrowing.
        f.reserve(400010 * 3);
        for (int i = 0; i < 400005; ++i)
            f += "v\t\r";
        TransientTable t = created();
        // Lone CR line ends go straight to the parser without normalizing; with no ##### line the
        // first line is row 0.
        ParseTransientText(t, f, 39, 4, kCaptions);
        // 400005 lines give rows 0 to 400000, four caption rows and 399997 data rows; the other
        // lines are dropped.
        QCOMPARE(t.RowCount, 400001);
        // Column 0 labels a data row with ten times its index after two spaces: row 400000 is data
        // row 399996, so "  3999960".
        QCOMPARE(t.cells.cell(0, 400000), QByteArray("  3999960"));
        QCOMPARE(t.linesLabel, QByteArray("399997 Lines"));
    }

    void imageLimit()
    {
        // A line that ends past the reader's 15,999,999 characters is not read.
        QByteArray f = "Tr.\t\r" + QByteArray(kTransientImageMax, 'x') + "\t\r";
        TransientTable t = created();
        ParseTransientText(t, f, 39, 4, kCaptions);
        // Only the header line ends inside the limit.
        QCOMPARE(t.RowCount, 4); // one row read; the labels make four
        QCOMPARE(t.cells.cell(1, 1), QByteArray());
    }

    void tablesOfAnyShape_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QPoint>("farCell"); // column, row of a cell far out
        QTest::addColumn<QByteArray>("farText");
        QTest::newRow("10000 lines, then one of 2000 fields")
            << crlfLines(10000, "1") + fieldLine(2000, "7") << 10001 << 2001 << QPoint(2000, 10000) << QByteArray("7");
        QTest::newRow("a line of 20000 TABs, then 20000 lines")
            << QByteArray(20000, '\t') + "\r\n" + crlfLines(20000, "5") << 20001 << 20000 << QPoint(1, 20000)
            << QByteArray("5");
        QTest::newRow("a line of 50001 TABs, then 30000 lines")
            << QByteArray(50001, '\t') + "\r\n" + crlfLines(30000, "5") << 30001 << 50001 << QPoint(1, 30000)
            << QByteArray("5");
    }
    void tablesOfAnyShape()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QPoint, farCell);
        QFETCH(QByteArray, farText);
        TransientTable t = created();
        open(t, file);
        QCOMPARE(t.RowCount, rows);
        QCOMPARE(t.ColCount, columns);
        QCOMPARE(t.cells.cell(farCell.x(), farCell.y()), farText);
        // The store follows the cells it holds, not rows x the widest line.
        const std::size_t bound = 64 * (t.cells.cellCount() + std::size_t(rows)) + 4 * std::size_t(file.size());
        QVERIFY2(t.cells.heldBytes() <= bound, qPrintable(QString("%1 bytes held").arg(t.cells.heldBytes())));
        // Every row written as wide as the widest: far more than opens again.
        QByteArray image = "untouched";
        // Every row would take as many TABs as the widest, over 20 million characters for 10001
        // rows of 2000, so compose returns false and leaves the buffer untouched.
        QVERIFY(!ComposeTransientText(t, &image));
        QCOMPARE(image, QByteArray("untouched"));
    }

    void aSavedTableOpensAgainWhole()
    {
        // Text that comes back (CR as CR LF) exactly as long as the reader takes.
        TransientTable t = created();
        // The helper is given a compose call with a capacity, so it can size the table against
        // kTransientImageMax; LabelTransientRows then sets the row labels.
        QVERIFY(rq7test::fillToTextSize(t, kTransientColumns - 1, kTransientImageMax,
                                        [](TransientTable &t, QByteArray *text, std::size_t capacity) {
                                            return ComposeTransientText(t, text, capacity);
                                        }));
        LabelTransientRows(t, kCaptions);
        QByteArray image;
        QVERIFY(ComposeTransientText(t, &image));
        TransientTable back = created();
        open(back, image);
        QCOMPARE(back.title, t.title);
        QCOMPARE(back.RowCount, t.RowCount);
        // Every row from 1 on must match.
        for (int r = 1; r < t.RowCount; ++r)
            QCOMPARE(row(back, r), row(t, r));
        // One character more would lose the last row: nothing is written.
        t.title += 'x';
        const QByteArray before = image;
        QVERIFY(!ComposeTransientText(t, &image));
        QCOMPARE(image, before);
    }

    void aHugeFileIsReadOnlyAsFarAsTheReaderTakes()
    {
        // A table of 20 MB, then a hole to 6 GB.
        QTemporaryDir dir;
        QFile f(dir.filePath("big.tx1"));
        QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
        const QByteArray text = valuesFile(250000);
        QVERIFY(text.size() > kTransientImageMax);
        QCOMPARE(f.write(text), text.size());
        // Growing the file to 6 GB adds a zero-filled tail after the text.
        QVERIFY(f.resize(qint64(6) << 30));
        QVERIFY(f.seek(0));
        QByteArray image;
        QString error;
        QVERIFY(readTextImage(f, kTransientImageMax, &image, &error));
        // The reader stops at most one character past the limit and never reaches the tail.
        QVERIFY2(f.pos() <= kTransientImageMax + 1, qPrintable(QString::number(f.pos())));
        TransientTable fromFile = created(), whole = created();
        ParseTransientText(fromFile, image, 39, 4, kCaptions);
        open(whole, text);
        QCOMPARE(fromFile.RowCount, whole.RowCount);
        // The image parsed alone ends on the same row as the whole text, since the parser stops at
        // the same line.
        QCOMPARE(row(fromFile, fromFile.RowCount - 1), row(whole, whole.RowCount - 1));
    }

    // A line of 7999000 fields (16 MB), as long as the reader takes: every
    // field in its own column, the table as wide as the line.
    void aSixteenMegabyteLine()
    {
        const int n = 7999000;
        QByteArray f = fieldLine(n, "1");
        // Each field is "1" and a TAB, so byte 2*i starts field i, which lands in column i + 1
        // after the label column.
        f[2 * 10] = '5';           // column 11, past the headers
        f[2 * 4000000] = '6';      // column 4000001
        f[2 * (n - 1)] = '9';      // the last
        TransientTable t = created();
        open(t, f);
        f.clear();
        QCOMPARE(t.ColCount, n + 1);
        QCOMPARE(t.RowCount, kTransientHeadRows);
        QCOMPARE(t.cells.cell(11, 0), QByteArray("5"));
        // Column 12 keeps an untouched "1".
        QCOMPARE(t.cells.cell(12, 0), QByteArray("1"));
        QCOMPARE(t.cells.cell(4000001, 0), QByteArray("6"));
        QCOMPARE(t.cells.cell(n - 1, 0), QByteArray("1"));
        QCOMPARE(t.cells.cell(n, 0), QByteArray("9"));
        // Nothing lies past column n.
        QCOMPARE(t.cells.cell(n + 1, 0), QByteArray());
        // Row 0, column 10 shows the caption "+9", not the field read there.
        QCOMPARE(t.cells.cell(10, 0), QByteArray("+9"));
        QCOMPARE(t.cells.cellCount(), std::size_t(n) + 4); // row 0 from column 0, three row captions
    }

    void lineBreaksReadInPieces_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("more"); // the file goes on past the image
        const QByteArray run(65535, 'x'); // the file is read 64 KiB at a time
        // The CR is byte 65535, the last of the first 64 KiB piece, and its LF starts the next
        // piece.
        QTest::newRow("CR LF across two pieces") << run + "\r\n1\t\r\n2\t\r\n" << 100000 << false;
        QTest::newRow("lone CR and LF") << QByteArray("a\t\rb\t\nc\t\n\rd\t\r") << 100 << false;
        // The limit of 3 ends on the CR, so the image also takes the LF, "1\t\r\n", and the second
        // line is left over.
        QTest::newRow("cut inside a CR LF") << QByteArray("1\t\r\n2\t\r\n") << 3 << true;
        QTest::newRow("cut just before a line's end") << QByteArray("12\t\r\n34\r\n56\t\r\n") << 7 << true;
        QTest::newRow("cut after a lone CR") << QByteArray("1\t\r2\t\r") << 3 << true;
        QTest::newRow("cut in a field") << QByteArray("1\t\r\n22222\t\r\n") << 7 << true;
        QTest::newRow("a CR LF that ends the file at the limit") << QByteArray("1\t\r\n") << 3 << false;
        QTest::newRow("a lone LF that ends the file at the limit") << QByteArray("1\t\n") << 3 << false;
        // The file is exactly the limit long, so nothing is left.
        QTest::newRow("exactly the limit") << QByteArray("1\t\r\n") << 4 << false;
        QTest::newRow("one byte past the limit") << QByteArray("1\t\r\nx") << 4 << true;
        // Two runs of 65535 'x' go a whole piece past a 65536 limit; the read stops and reports
        // the rest.
        QTest::newRow("a piece's worth past the limit") << run + run + "\r\n" << 65536 << true;
    }
    void lineBreaksReadInPieces()
    {
        // From a file in pieces as from memory: the same image and table.
        QFETCH(QByteArray, file);
        QFETCH(int, limit);
        QFETCH(bool, more);
        QTemporaryDir dir;
        QFile f(dir.filePath("t.tx1"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(file);
        QVERIFY(f.seek(0));
        QByteArray image;
        QString error;
        // left starts at the opposite of the expected value, so the compare proves readTextImage
        // set it.
        bool left = !more;
        QVERIFY(readTextImage(f, limit, &image, &error, &left));
        QCOMPARE(left, more);
        // Reading in pieces must give what normalizing the same bytes in memory with the same
        // limit gives.
        QCOMPARE(image, normalizedLineBreaks(file, limit));
        const QByteArray whole = normalizedLineBreaks(file);
        QVERIFY(whole.startsWith(image));
        // One more only for the LF of a CR the limit takes.
        QVERIFY(image.size() == std::min<qsizetype>(whole.size(), limit)
                || (image.size() == limit + 1 && image.endsWith("\r\n")));
        CellStore a, b;
        int ca = kTransientColumns, cb = kTransientColumns;
        // The image and the whole text are parsed under the same limit and row cap, and must give
        // the same rows, width and cells.
        const TextReadRules rules{limit, kTransientRowsMax, false, true};
        const TextReadResult ra = readTableText(a, ca, image, rules), rb = readTableText(b, cb, whole, rules);
        QCOMPARE(ra.rows, rb.rows);
        QCOMPARE(ca, cb);
        for (int r = 0; r <= ra.rows; ++r)
            for (int c = 0; c < ca; ++c)
                QCOMPARE(a.cell(c, r), b.cell(c, r));
    }

    void typeCodes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("unit");
        // Type 30 writes "Tr.(bar)" whatever the header, 31 writes "Tr.(PSI)", and 39 keeps
        // "Tr.(PSI)" but turns other text into "Tr."; PressureUnit then reads 1, 2 or 0.
        QTest::newRow("30 on PSI") << QByteArray("Tr.(PSI)") << 30 << QByteArray("Tr.(bar)") << 1;
        QTest::newRow("39 on PSI") << QByteArray("Tr.(PSI)") << 39 << QByteArray("Tr.(PSI)") << 2;
        QTest::newRow("31 on Tr.") << QByteArray("Tr.") << 31 << QByteArray("Tr.(PSI)") << 2;
        QTest::newRow("39 on another text") << QByteArray("Peak") << 39 << QByteArray("Tr.") << 0;
    }
    void typeCodes()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, type);
        QFETCH(QByteArray, result);
        QFETCH(int, unit);
        TransientTable t = created();
        open(t, head + "\t\r\n", type);
        QCOMPARE(t.cells.cell(1, 0), result);
        QCOMPARE(PressureUnit(t), unit);
    }

    void chartPoints()
    {
        TransientTable t = created();
        // Interval 2000 gives 0.002 s a value, and a point's time follows its place in the table,
        // here 0.002 × the value.
        open(t, valuesFile(3, "2000"));
        // Cell (3, 5) is value 12 of data row 1; an empty cell makes no point, so that row gives
        // nine points.
        t.cells.set(3, 5, QByteArray());          // a gap
        t.cells.set(5, 5, QByteArray("none"));    // unreadable: the Y before it
        t.cells.set(6, 5, QByteArray("1,5"));
        const TransientChart c = FillTransientChart(t, PressureUnit(t));
        QCOMPARE(c.points.size(), kChartPoints);
        QVERIFY(c.labelsSet);
        QCOMPARE(c.label1, QByteArray("01.02.2003"));
        QCOMPARE(c.label2, QByteArray("04:05:06"));
        // Row 6 is data row 2, labelled 2 × 10 = 20.
        QCOMPARE(t.cells.cell(0, 6), QByteArray("  20"));
        // Cell (4, 6): data row 2, k = 3, 2 ms a value.
        // Data row 1 has a gap at k = 2, so data row 2 starts at point 19.
        QCOMPARE(c.points[19 + 3], QPointF(double(float(0.046)), 23));
        // Point 11 is value 11 at 11 × 0.002 = 0.022 s.
        QCOMPARE(c.points[11], QPointF(double(float(0.022)), 11));
        QCOMPARE(c.points[12], QPointF(double(float(0.026)), 13)); // after the gap, its own time
        QCOMPARE(c.points[13], QPointF(double(float(0.028)), 13)); // "none" repeats 13
        QCOMPARE(c.points[14], QPointF(double(float(0.030)), 1.5));
        // Point 28 is the last value, 29, at 0.058 s: 10 + 9 + 10 points fill indices 0 to 28.
        QCOMPARE(c.points[28], QPointF(double(float(0.058)), 29));
        QCOMPARE(c.points[kChartPoints - 1], c.points[28]); // the rest repeat the last
        QCOMPARE(c.axisTitle, QByteArray());
    }

    void chartOfAnEmptyTable()
    {
        TransientTable t = created();
        // With no data every point stays at the origin and no labels are set; unit 1 titles the
        // axis "bar".
        const TransientChart c = FillTransientChart(t, 1);
        QVERIFY(!c.labelsSet);
        QVERIFY(std::all_of(c.points.begin(), c.points.end(), [](const QPointF &p) { return p == QPointF(0, 0); }));
        QCOMPARE(c.axisTitle, QByteArray("bar"));
    }

    void onlyTheFirst240000ValuesReachTheChart()
    {
        TransientTable t = created();
        // 24005 rows hold 240050 values, but only 240000 reach the chart; at 1 ms a value the last
        // is 239999 at 239.999 s.
        open(t, valuesFile(24005));
        const TransientChart c = FillTransientChart(t, 0);
        QCOMPARE(c.points.last(), QPointF(double(float(239.999)), 239999));
    }

    void euAndUs()
    {
        TransientTable t = created();
        open(t, "Tr.\t\r\n1.2.2003\t\r\n4:05:06\t\r\n1000\t\r\n1.5\t2\t\r\n");
        // EU turns the decimal point of a data cell into a comma, while the date row keeps its
        // dots.
        convertTransientEU(t);
        QCOMPARE(t.cells.cell(1, 1), QByteArray("1.2.2003"));
        QCOMPARE(t.cells.cell(1, 4), QByteArray("1,5"));
        convertTransientUS(t);
        QCOMPARE(t.cells.cell(1, 4), QByteArray("1.5"));
    }

    void saveThenOpenGivesTheSameTable()
    {
        TransientTable a = created();
        // Bytes above 0x7F in a line, and the 0xB0 in the title, must come back unchanged.
        open(a, valuesFile(7) + "1\t\xe9\xff\t\r\n");
        a.title = "Pump 3 \xb0" "C";
        QByteArray image;
        QVERIFY(ComposeTransientText(a, &image));
        TransientTable b = created();
        open(b, image);
        QCOMPARE(b.title, a.title);
        QCOMPARE(b.RowCount, a.RowCount);
        for (int r = 0; r < a.RowCount; ++r)
            QCOMPARE(row(b, r), row(a, r));
        // A capacity of 20 is shorter than the image, so compose returns false instead of writing
        // part of it.
        QVERIFY(!ComposeTransientText(a, &image, 20)); // refused, not cut
    }

    void openingWhatTheDataloggerWrote()
    {
        QByteArray numbers = "1 2 4890 3600 1 0 4096 0 400 2000 7 8 ";
        for (int i = 0; i < 13; ++i)
            numbers += QByteArray::number(i * 1024) + ' ';
        QByteArray text = "MEAS\r\nD  " + numbers;
        // rx holds the received text followed by a NUL, and its size counts the NUL.
        std::vector<char> rx(text.begin(), text.end());
        rx.push_back('\0');
        std::vector<char> out(kTextBufferSize);
        const DataText tx1 = BuildTransientDataText(rx.data(), rx.size(), out.data(), out.size());
        TransientTable t = created();
        // Type 30 and tx1.samples are passed where other cases pass the number of rows before the
        // data; the header becomes "Tr.(bar)".
        ParseTransientText(t, normalizedLineBreaks(tx1.bytes), 30, tx1.samples, kCaptions);
        QList<QByteArray> heads = kHeads;
        heads[1] = "Tr.(bar)";
        QCOMPARE(row(t, 0), cells(heads));
        QCOMPARE(row(t, 1), cells({"Date", "21.05.2013"}));
        QCOMPARE(row(t, 2), cells({"Time", "01:00:00"}));
        QCOMPARE(row(t, 3), cells({"Interval", "2000"}));
        QCOMPARE(row(t, 4), cells({"  0", "0", "100", "200", "300", "400", "500", "600", "700", "800", "900"}));
        QCOMPARE(row(t, 5), cells({"  10", "1000", "1100", "1200"}));
        // Four caption rows and two data rows.
        QCOMPARE(t.RowCount, 6);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstTransientTable t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_transienttable.moc"
