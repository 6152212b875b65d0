// The language table's text forms without the window: the table text
// written and read back, the "##" entries of a C source, and the length check.
#include "langtool/languagetable.h"
#include "support/strictmessages.h"

#include <QtTest>

using namespace rq7;

namespace {

// Rows 1.. numbered, from {max, English, translation[, mark]}.
LanguageGrid grid(const QList<QStringList> &data)
{
    // Row 0 holds the column titles in columns 1 to 4 and column 0 holds each row's number, so the
    // data starts at row 1, column 1.
    LanguageGrid g;
    g.setCell(1, 0, "Max.len");
    g.setCell(2, 0, "English");
    g.setCell(3, 0, "2nd.language");
    g.setCell(4, 0, "Chk");
    // Each data list fills columns 1 onward; a three-item list leaves column 4, the mark, empty,
    // and a four-item list sets it too.
    for (int r = 1; r <= data.size(); ++r) {
        g.setCell(0, r, QString::number(r));
        for (int c = 0; c < data.at(r - 1).size(); ++c)
            g.setCell(c + 1, r, data.at(r - 1).at(c));
    }
    // rowCount counts the title row, so grid of two rows gives 3, the same count parseTableText
    // reports for two read rows.
    g.rowCount = int(data.size()) + 1;
    return g;
}

// Joins columns 0 to kLangColumns-1 of row r with '|', so a whole row compares as one string such
// as "1|08|Hello||X".
QString row(const LanguageGrid &g, int r)
{
    QStringList cells;
    for (int c = 0; c < kLangColumns; ++c)
        cells << g.cell(c, r);
    return cells.join('|');
}

// Every line gets the end appended, the last one included, as buildTableText writes it.
QByteArray lines(const QList<QByteArray> &l, const QByteArray &end)
{
    QByteArray text;
    for (const QByteArray &line : l)
        text += line + end;
    return text;
}

// A table line: a slash, the two-character maximum, the English, then translation and mark, each
// followed by a tab.
const QByteArray kRow1 = "/08Hello\tHallo\t+\t";
const QByteArray kRow2 = "/05World\tWelt\t+\t";
// The line with no maximum and no texts that closes a built table; it is not read back as a row.
const QByteArray kEndLine = "/\t\t\t";

} // namespace

class TstLanguageTable : public QObject {
    Q_OBJECT

private slots:
    // The mark is set by checkTable before building, so that column round-trips too. Building
    // again from what was read must give the same bytes.
    void saveThenRead()
    {
        LanguageGrid g = grid({{"08", "Hello", "Hallo"}, {" 5", "Exit", "Ende"}, {"20", "Menu", ""}});
        checkTable(g);
        const QByteArray text = buildTableText(g);
        LanguageGrid back;
        parseTableText(back, text);
        QCOMPARE(back.rowCount, g.rowCount);
        for (int r = 1; r < g.rowCount; ++r)
            QCOMPARE(row(back, r), row(g, r));
        QCOMPARE(buildTableText(back), text);
    }

    // The maximum is read as exactly two characters after the slash: a one-character "8" takes the
    // English text's first letter with it.
    void oneCharacterMaximum()
    {
        const LanguageGrid g = grid({{"8", "Hello", "Hallo"}});
        LanguageGrid back;
        parseTableText(back, buildTableText(g));
        QCOMPARE(back.cell(1, 1), QString("8H"));
        QCOMPARE(back.cell(2, 1), QString("ello"));
        QCOMPARE(back.cell(3, 1), QString("Hallo"));
    }

    void builtLines_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    // A table of 0, 1 or 3 rows yields that many lines plus the closing line, each ending CR LF.
    void builtLines()
    {
        QFETCH(int, rows);
        QList<QStringList> data;
        for (int r = 0; r < rows; ++r)
            data << QStringList{"10", QString("Text%1").arg(r), "x"};
        const QByteArray text = buildTableText(grid(data));
        // Splitting on LF leaves the CR on each line and an empty last item after the final LF.
        QList<QByteArray> got = text.split('\n');
        QCOMPARE(got.takeLast(), QByteArray()); // the last line has its line end too
        QCOMPARE(got.size(), rows + 1);
        for (const QByteArray &line : got)
            QVERIFY(line.endsWith('\r'));
        QCOMPARE(got.last(), kEndLine + '\r');
    }

    void builtTextStopsAtRowCount()
    {
        LanguageGrid g = grid({{"08", "Hello", "Hallo", "+"}, {"05", "World", "Welt", "+"}});
        g.rowCount = 2; // row 2 is still stored, but past the grid
        QCOMPARE(buildTableText(g), lines({kRow1, kEndLine}, "\r\n"));
    }

    void rowLimit()
    {
        QList<QByteArray> l;
        for (int r = 1; r <= 302; ++r)
            l << "/05Row" + QByteArray::number(r) + "\tT\t\t";
        LanguageGrid g;
        parseTableText(g, lines(l, "\r\n"));
        QCOMPARE(g.rowCount, 302);
        QCOMPARE(g.cell(2, 300), QString("Row300"));
        QCOMPARE(g.cell(0, 300), QString("300"));
        QCOMPARE(g.cell(2, 301), QString("Row301"));
        QCOMPARE(g.cell(0, 301), QString()); // read, but not numbered
        QCOMPARE(g.cell(2, 302), QString());
    }

    // A CR ends a line, and blank lines between rows are skipped; the "mixed" row has LF alone, LF
    // CR CR and CR LF between lines.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("english2");
        QTest::newRow("CR LF") << lines({kRow1, kRow2, kEndLine}, "\r\n") << 3 << "World";
        QTest::newRow("CR") << lines({kRow1, kRow2, kEndLine}, "\r") << 3 << "World";
        QTest::newRow("blank lines") << lines({kRow1, kRow2, kEndLine}, "\r\n\r\n\r\n") << 3 << "World";
        QTest::newRow("mixed") << kRow1 + "\r" + kRow2 + "\n\r\r\n" + kEndLine + "\r\n" << 3 << "World";
        // The LF cuts the English field to "Hello", and "lost" up to the tab is dropped, so the
        // translation is still "Hallo".
        QTest::newRow("LF inside a field") << "/08Hello\nlost\tHallo\t+\t\r\n" + lines({kRow2, kEndLine}, "\r\n") << 3
                                           << "World";
        // An LF ends a field's text, never a line: all is one line.
        QTest::newRow("LF") << lines({kRow1, kRow2, kEndLine}, "\n") << 5 << "";
    }
    void lineEnds()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, rowCount);
        QFETCH(QString, english2);
        LanguageGrid g;
        parseTableText(g, text);
        QCOMPARE(g.rowCount, rowCount);
        QCOMPARE(row(g, 1).section('|', 1, 3), QString("08|Hello|Hallo"));
        QCOMPARE(g.cell(2, 2), english2);
    }

    // A first line without a slash, one holding the closing line, or no text at all makes the read
    // keep the grid it was given.
    void firstLineRejected_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no slash") << lines({"08Hello\tHallo\t\t", kRow2}, "\r\n");
        QTest::newRow("slash alone") << lines({kEndLine, kRow2}, "\r\n");
        QTest::newRow("empty") << QByteArray();
    }
    void firstLineRejected()
    {
        QFETCH(QByteArray, text);
        const LanguageGrid before = grid({{"10", "Start", "Anfang"}, {"10", "Stop", "Halt"}});
        LanguageGrid g = before;
        // The status still counts the kept grid: "Anfang" and "Halt" give 7 + 5, plus one, 13, the
        // same pattern as the other cases below.
        QCOMPARE(parseTableText(g, text), QString("Target EEprom:13 bytes"));
        QCOMPARE(g.rowCount, before.rowCount);
        for (int r = 1; r < before.rowCount; ++r) {
            QCOMPARE(row(g, r).section('|', 0, 3), row(before, r).section('|', 0, 3));
            QCOMPARE(g.cell(4, r), QString("+")); // the check still ran
        }
    }

    // Every expected status fits each read translation's length plus one, plus one more: "Hallo"
    // and "Welt" give 6 + 5 + 1 = 12, and an empty translation gives 2.
    void readRowsAndBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("status");
        QTest::newRow("two rows") << lines({kRow1, kRow2, kEndLine}, "\r\n") << 3 << "Target EEprom:12 bytes";
        // A row with an empty English ends the read; its row is not stored.
        QTest::newRow("last row without English")
            << lines({kRow1, "/08\tx\t\t"}, "\r\n") << 2 << "Target EEprom:7 bytes";
        QTest::newRow("empty translation") << lines({"/08Hello\t\t\t", kEndLine}, "\r\n") << 2
                                           << "Target EEprom:2 bytes";
        // A row that is not finished by its last tab, whether the text stops in the translation or
        // right after a CR, is dropped.
        QTest::newRow("text ends inside a row")
            << lines({kRow1}, "\r\n") + "/05World\tWelt" << 2 << "Target EEprom:7 bytes";
        QTest::newRow("text ends right after a CR")
            << lines({kRow1}, "\r\n") + "/05World\tWelt\r" << 2 << "Target EEprom:7 bytes";
    }
    void readRowsAndBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, rowCount);
        QFETCH(QString, status);
        LanguageGrid g;
        QCOMPARE(parseTableText(g, text), status);
        QCOMPARE(g.rowCount, rowCount);
        QCOMPARE(g.cell(2, 1), QString("Hello"));
        QCOMPARE(g.cell(0, 1), QString("1"));
    }

    // The first line keeps 100 characters: the slash, the two-digit maximum and 97 letters of
    // English; the translation keeps 100 of its own.
    void longFieldsAreCut()
    {
        const QByteArray english(120, 'e');
        const QByteArray translation(120, 't');
        LanguageGrid g;
        parseTableText(g, lines({"/99" + english + "\t" + translation + "\t\t", kEndLine}, "\r\n"));
        QCOMPARE(g.cell(2, 1), QString(english.left(97)));
        QCOMPARE(g.cell(3, 1), QString(translation.left(100)));
    }

    // Each "##" entry gets the next three-digit number in place of its three characters, and its
    // maximum and English go into the row of that number plus one.
    void sourceWithThreeEntries()
    {
        const QByteArray source = "const char *t[] = {\n  \"##xxx 08Hello\",\n  \"##xxx 12Exit\",\n"
                                  "  \"##xxx 05Menu\",\n};\n";
        QByteArray expected = source;
        expected.replace(source.indexOf("xxx"), 3, "000");
        expected.replace(expected.indexOf("xxx"), 3, "001");
        expected.replace(expected.indexOf("xxx"), 3, "002");
        // The old translation "Ausgang" stays in row 2 and fits the new maximum 12, so that row is
        // marked "+"; rows with an empty translation get "X". Row 4 is past the new rowCount.
        LanguageGrid g = grid({{"1", "old", ""}, {"1", "old", "Ausgang"}, {"1", "old", ""}, {"1", "old", ""}});
        QString number;
        QCOMPARE(importSourceTable(g, source, &number), expected);
        // The number handed back is the one the next entry would get.
        QCOMPARE(number, QString("003"));
        QCOMPARE(g.rowCount, 4);
        QCOMPARE(row(g, 1), QString("1|08|Hello||X"));
        QCOMPARE(row(g, 2), QString("2|12|Exit|Ausgang|+"));
        QCOMPARE(row(g, 3), QString("3|05|Menu||X"));
    }

    // Each case gives the source, what it becomes, the next number, and row 1's maximum and
    // English.
    void sourceEntries_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("cells"); // row 1, columns 1 and 2
        QTest::newRow("no entry") << QByteArray("int x = 1;\n") << QByteArray("int x = 1;\n") << "000" << "|";
        // With fewer than three characters after "##" the entry is left alone and no row is made.
        QTest::newRow("## at the very end") << QByteArray("x = \"##12") << QByteArray("x = \"##12") << "000"
                                            << "|";
        // The character after the three numbered ones is skipped; the maximum then takes only the
        // "9" that is left, and the English is empty.
        QTest::newRow("last place") << QByteArray("##abcd9") << QByteArray("##000d9") << "001" << "9|";
        QTest::newRow("text end ends it") << QByteArray("##abc 08Hello") << QByteArray("##000 08Hello") << "001"
                                          << "08|Hello";
        // A quote right after the three characters ends the entry before any maximum or English is
        // read.
        QTest::newRow("quote as separator") << QByteArray("##abc\"08x\"") << QByteArray("##000\"08x\"") << "001"
                                            << "|";
        // The entry is cut at 99 characters from the "##": "##abc 08" is 8, leaving 91 letters of
        // English.
        QTest::newRow("99 characters") << "##abc 08" + QByteArray(120, 'a') + "\""
                                       << "##000 08" + QByteArray(120, 'a') + "\"" << "001"
                                       << "08|" + QString(91, 'a');
    }
    void sourceEntries()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, result);
        QFETCH(QString, number);
        QFETCH(QString, cells);
        LanguageGrid g;
        QString got;
        QCOMPARE(importSourceTable(g, source, &got), result);
        QCOMPARE(got, number);
        QCOMPARE(g.cell(1, 1) + '|' + g.cell(2, 1), cells);
        QCOMPARE(g.rowCount, number == "000" ? LanguageGrid().rowCount : 2);
    }

    // A "##" that starts at 199992 or earlier is numbered; from 199993 on, the bytes pass through,
    // and the source is never shortened.
    void longSourceKeepsItsTail_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("early") << 10 << true;
        QTest::newRow("last place searched") << 199992 << true;
        QTest::newRow("first place not searched") << 199993 << false;
        QTest::newRow("in the tail") << 200050 << false;
    }
    void longSourceKeepsItsTail()
    {
        QFETCH(int, at);
        QFETCH(bool, numbered);
        QByteArray source(200100, 'x');
        source.replace(at, 13, "##abc 08Head\"");
        LanguageGrid g;
        QString number;
        const QByteArray out = importSourceTable(g, source, &number);
        QCOMPARE(out.size(), source.size());
        QCOMPARE(out.mid(at, 5), QByteArray(numbered ? "##000" : "##abc"));
        // Everything but the five bytes of the "##" and its number must match the source, so the
        // tail past the searched part is kept.
        QCOMPARE(out.left(at) + out.mid(at + 5), source.left(at) + source.mid(at + 5));
        QCOMPARE(number, QString(numbered ? "001" : "000"));
    }

    // Numbers wrap after 999: the 1001st entry gets "000" again and the next number is "001",
    // while rows still go on to 1001.
    void moreThanAThousandEntries()
    {
        const QByteArray entry = "\"##abc 01x\",\n";
        const QByteArray source = entry.repeated(1001);
        LanguageGrid g;
        QString number;
        const QByteArray out = importSourceTable(g, source, &number);
        QCOMPARE(out.size(), source.size());
        // Each entry begins with a quote, hence the offset of one.
        QCOMPARE(out.mid(1, 5), QByteArray("##000"));
        QCOMPARE(out.mid(999 * entry.size() + 1, 5), QByteArray("##999"));
        QCOMPARE(out.mid(1000 * entry.size() + 1, 5), QByteArray("##000"));
        QCOMPARE(number, QString("001"));
        QCOMPARE(g.rowCount, 1002);
        QCOMPARE(g.cell(0, 1001), QString("1001"));
    }

    // The row under test sits between two rows that fit, so a mark left at "?" in row 3 shows the
    // check stopped.
    void check_data()
    {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("mark"); // of the row under test; "?" unchanged
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("error");
        QTest::newRow("exactly fit") << "05" << "Hallo" << "+" << true << false;
        QTest::newRow("one too long") << "04" << "Hallo" << "X" << false << false;
        QTest::newRow("empty translation") << "05" << "" << "X" << false << false;
        // An empty maximum counts as one character, so "a" fits and "ab" does not.
        QTest::newRow("empty maximum allows one") << "" << "a" << "+" << true << false;
        QTest::newRow("empty maximum, two") << "" << "ab" << "X" << false << false;
        QTest::newRow("leading blank") << " 5" << "Hallo" << "+" << true << false;
        // Leading blanks and zeros are accepted, and 2147483647 still converts; one more, letters,
        // a trailing blank or a sign alone is a conversion error.
        QTest::newRow("leading zeros") << "0000000000000000000000005" << "Hallo" << "+" << true << false;
        QTest::newRow("largest integer") << "2147483647" << "Hallo" << "+" << true << false;
        // A negative maximum converts but nothing fits it, so the row gets "X" without an error.
        QTest::newRow("negative") << "-1" << "a" << "X" << false << false;
        QTest::newRow("letters") << "ab" << "a" << "?" << false << true;
        QTest::newRow("trailing blank") << "5 " << "a" << "?" << false << true;
        QTest::newRow("sign alone") << "-" << "a" << "?" << false << true;
        QTest::newRow("just past 32 bits") << "2147483648" << "a" << "?" << false << true;
        QTest::newRow("eleven digits") << "99999999999" << "a" << "?" << false << true;
        QTest::newRow("thirty digits") << QString(30, '9') << "a" << "?" << false << true;
    }
    void check()
    {
        QFETCH(QString, max);
        QFETCH(QString, translation);
        QFETCH(QString, mark);
        QFETCH(bool, ok);
        QFETCH(bool, error);
        // Rows 1 and 3 always fit their maximum of 10; every mark starts at "?".
        LanguageGrid g = grid({{"10", "One", "eins", "?"}, {max, "Two", translation, "?"}, {"10", "Three", "drei", "?"}});
        QString message;
        QCOMPARE(checkTable(g, &message), ok);
        QCOMPARE(g.cell(4, 1), QString("+"));
        QCOMPARE(g.cell(4, 2), mark);
        // A conversion error ends the check: the row after keeps its mark.
        QCOMPARE(g.cell(4, 3), QString(error ? "?" : "+"));
        QCOMPARE(!message.isEmpty(), error);
        // The error message quotes the maximum that did not convert.
        if (error)
            QVERIFY(message.contains("'" + max + "'"));
    }

    // With an empty maximum in row 1, the check returns false and leaves both marks at "?", unlike
    // an empty maximum in a later row.
    void emptyFirstMaximum()
    {
        LanguageGrid g = grid({{"", "One", "eins", "?"}, {"10", "Two", "zwei", "?"}});
        QVERIFY(!checkTable(g));
        QCOMPARE(g.cell(4, 1), QString("?"));
        QCOMPARE(g.cell(4, 2), QString("?"));
    }
};

int main(int argc, char **argv)
{
    // The strict message handler goes in before the application exists, and execStrict runs the
    // tests under it.
    rq7test::installStrictMessages();
    // A core application suffices: these tests use the table's text forms and no window.
    QCoreApplication app(argc, argv);
    TstLanguageTable t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_languagetable.moc"
