// The texts built from an uploaded table, and the directory row read from a
// table header: small byte fixtures in, exact bytes and cells out.
#include "logger/datatexts.h"
#include "logger/directory.h"
#include "logger/uploadblocks.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <limits>
#include <vector>

using namespace rq7;

namespace {

// An upload text as the builders find it: 9 bytes the end reply left, then
// the numbers. A trailing blank lets the last number count.
std::vector<char> upload(const QByteArray &numbers)
{
    // The prefix is exactly 9 bytes (MEAS, CR, LF, D and two blanks), so the numbers start at
    // offset 9 of rx.
    const QByteArray text = "MEAS\r\nD  " + numbers;
    std::vector<char> rx(text.begin(), text.end());
    // The terminator is counted in rx.size(), so the builders get the text length plus one.
    // blanksBecomeZeroBytes leaves it out by stopping at rx.end() - 1.
    rx.push_back('\0');
    return rx;
}

// Builds into a zero-filled buffer of capacity bytes. "Date" and "Time" are the two leading
// titles, and kTitle begins with them.
DataText current(const QByteArray &numbers, std::size_t capacity = kTextBufferSize)
{
    std::vector<char> rx = upload(numbers);
    std::vector<char> text(capacity);
    return BuildCurrentDataText(rx.data(), rx.size(), text.data(), text.size(), "Date", "Time");
}

// Same as current, but the transient builder takes no titles; its fixed lines come out as
// kTransientLines.
DataText transient(const QByteArray &numbers, std::size_t capacity = kTextBufferSize)
{
    std::vector<char> rx = upload(numbers);
    std::vector<char> text(capacity);
    return BuildTransientDataText(rx.data(), rx.size(), text.data(), text.size());
}

// Every current text that is not given up starts with this line: the two passed titles, then five
// value columns, each cell followed by a tab, then CR LF.
const QByteArray kTitle = "Date\tTime\tP1\tP2\tT\tQ/N\tPOW\t\r\n";
// f1..f5 = 1 0 4096 0 400: a raw sample s reads s x 400 / 4096.
const QByteArray kTransientHead = "1 2 4890 3600 1 0 4096 0 400 1000 7 8 ";
// With kTransientHead, day 4890 and second 3600 give these date and 01:00:00 lines. The fourth
// line is the interval code 1000, and the two numbers after it (7 8) appear nowhere in the text.
const QByteArray kTransientLines = "Tr.\t\r\n21.05.2013\t\r\n01:00:00\t\r\n1000\r\n";

} // namespace

class TstDataTexts : public QObject {
    Q_OBJECT

private slots:
    // A record in the numbers is a mask, a day and a second of the day, then one value for each
    // set bit among the low five (P1, P2, T, Q/N, POW). The first two numbers of the text belong
    // to no row.
    void currentData_data()
    {
        QTest::addColumn<QByteArray>("numbers");
        QTest::addColumn<QByteArray>("lines"); // after the title line
        // Mask 5 is bits 0 and 2, so 12.5 fills P1 and 30 fills T. The other cells stay empty but
        // keep their tabs.
        QTest::newRow("mask 5: P1 and T") << QByteArray("1 2 5 4890 3600 12.5 30 ")
                                         << QByteArray("21.05.2013\t01:00:00\t12.5\t\t30\t\t\t\r\n");
        QTest::newRow("mask 0") << QByteArray("1 2 0 1 0 ") << QByteArray("01.01.2000\t00:00:00\t\t\t\t\t\t\r\n");
        // Bit 5 (32) makes a record date and time only, with no value cells and no line end. The
        // next record (mask 1, day 367, 45296 s = 12:34:56, P1 = 5) therefore continues the same
        // line.
        QTest::newRow("mask 40 runs into the next record")
            << QByteArray("1 2 40 1 0 1 367 45296 5 ")
            << QByteArray("01.01.2000\t00:00:00\t01.01.2001\t12:34:56\t5\t\t\t\t\t\r\n");
        // Only the low 8 bits of the mask count: 256 reads as 0, which gives a full row of empty
        // cells.
        QTest::newRow("mask 256 keeps its low 8 bits: none") << QByteArray("1 2 256 1 0 ")
                                                              << QByteArray("01.01.2000\t00:00:00\t\t\t\t\t\t\r\n");
        // Values print like printf %g with six significant digits. 1234567 becomes 1.23457e+06,
        // 1e-5 becomes 1e-05, and the comma in 2,5 is read as a decimal point.
        QTest::newRow("mask 31 and %g") << QByteArray("1 2 31 60 86399 0.1 1234567 -0 1e-5 2,5 ")
                                        << QByteArray("29.02.2000\t23:59:59\t0.1\t1.23457e+06\t-0\t1e-05\t2.5\t\r\n");
        // The final 8 has no blank after it, so the second record runs out after its time and the
        // text ends mid-line. The result still counts as built.
        QTest::newRow("last number without a blank after it is dropped")
            << QByteArray("1 2 1 1 0 7 1 1 0 8") << QByteArray("01.01.2000\t00:00:00\t7\t\t\t\t\t\r\n01.01.2000\t00:00:00\t");
        // Two numbers and nothing else still give a text: the title line alone.
        QTest::newRow("header only") << QByteArray("1 2 ") << QByteArray();
        // Mask 255 also has bit 5 set, so it too gives only a date and time. Day 2 and 1 s follow
        // the first record without a line end.
        QTest::newRow("masks 32 and 255: date and time only")
            << QByteArray("1 2 32 1 0 255 2 1 ") << QByteArray("01.01.2000\t00:00:00\t02.01.2000\t00:00:01\t");
        // A value of one hundred nines shows as inf instead of making the builder give up.
        QTest::newRow("100-digit numbers saturate") << "1 2 1 1 0 " + QByteArray(100, '9') + ' '
                                                   << QByteArray("01.01.2000\t00:00:00\tinf\t\t\t\t\t\r\n");
    }
    void currentData()
    {
        QFETCH(QByteArray, numbers);
        QFETCH(QByteArray, lines);
        const DataText t = current(numbers);
        QVERIFY(!t.empty);
        // The whole text is compared, so every tab and every CR LF counts.
        QCOMPARE(t.bytes, kTitle + lines);
    }

    void currentDataGivesUp_data()
    {
        QTest::addColumn<QByteArray>("numbers");
        QTest::addColumn<std::size_t>("capacity");
        QTest::newRow("empty") << QByteArray() << kTextBufferSize;
        QTest::newRow("all blanks") << QByteArray(40, ' ') << kTextBufferSize;
        // One number is too few, while two are enough (see "header only").
        QTest::newRow("one number") << QByteArray("1 ") << kTextBufferSize;
        // Ten full rows of 32 bytes each plus the 28-byte title need 348 bytes. That is more than
        // the 200 given, so nothing is kept.
        QTest::newRow("more than the text buffer holds")
            << QByteArray("1 2 ") + QByteArray("31 1 0 1 2 3 4 5 ").repeated(10) << std::size_t(200);
    }
    void currentDataGivesUp()
    {
        QFETCH(QByteArray, numbers);
        QFETCH(std::size_t, capacity);
        const DataText t = current(numbers, capacity);
        // Giving up sets empty and leaves the bytes as a lone zero byte, not the part built so
        // far.
        QVERIFY(t.empty);
        QCOMPARE(t.bytes, QByteArray(1, '\0'));
    }

    // After the four fixed lines, each sample s becomes s x 400 / 4096 (1024 gives 100), ten
    // values to a line. A number of 65280 or more repeats the last output (number - 65280) times,
    // dropping any fraction, and count is the number of values written.
    void transientSamples_data()
    {
        QTest::addColumn<QByteArray>("samples");
        QTest::addColumn<QByteArray>("lines"); // after line 4
        QTest::addColumn<int>("count");
        // 65283 repeats the 100 three times, giving four values in all.
        QTest::newRow("100 and three repeats") << QByteArray("1024 65283 ") << QByteArray("100\t100\t100\t100\t\r\n") << 4;
        // Samples 0, 1024, 2048 and so on give 0, 100, 200 and so on, with a CR LF after the tenth
        // output.
        QByteArray ten, tenOut, eleven, elevenOut, thirteen, thirteenOut;
        for (int i = 0; i < 13; ++i) {
            const QByteArray raw = QByteArray::number(i * 1024) + ' ';
            const QByteArray out = QByteArray::number(i * 100) + '\t';
            if (i < 10) {
                ten += raw;
                tenOut += out;
            }
            if (i < 11)
                eleven += raw;
            thirteen += raw;
            elevenOut += out;
            thirteenOut += out;
            if (i == 9) {
                elevenOut += "\r\n";
                thirteenOut += "\r\n";
            }
        }
        // Cuts the thirteen outputs before 1100, so the eleven case ends with 1000 alone on the
        // sixth line, closed by its own CR LF.
        elevenOut = elevenOut.left(elevenOut.indexOf("1100\t")) + "\r\n";
        // Ten values end the line exactly, and only one CR LF follows: no empty line is added.
        QTest::newRow("ten: one full line") << ten << tenOut + "\r\n" << 10;
        QTest::newRow("eleven: the eleventh starts line 6") << eleven << elevenOut << 11;
        QTest::newRow("thirteen: ten and three") << thirteen << thirteenOut + "\r\n" << 13;
        QTest::newRow("65280 outputs nothing") << QByteArray("2048 65280 ") << QByteArray("200\t\r\n") << 1;
        // With nothing written yet, the value repeated is 0.
        QTest::newRow("a repeat before any sample repeats 0") << QByteArray("65282 ") << QByteArray("0\t0\t\r\n") << 2;
        QTest::newRow("65281.9 repeats once") << QByteArray("512 65281.9 ") << QByteArray("50\t50\t\r\n") << 2;
        // nan and -0 pass through the formula and print as nan and -0.
        QTest::newRow("odd numbers") << QByteArray("nan -0 ") << QByteArray("nan\t-0\t\r\n") << 2;
        // No samples still yields the four fixed lines, with a count of 0.
        QTest::newRow("no samples") << QByteArray() << QByteArray() << 0;
    }
    void transientSamples()
    {
        QFETCH(QByteArray, samples);
        QFETCH(QByteArray, lines);
        QFETCH(int, count);
        const DataText t = transient(kTransientHead + samples);
        QVERIFY(!t.empty);
        QCOMPARE(t.bytes, kTransientLines + lines);
        QCOMPARE(t.samples, count);
    }

    void transientFormula()
    {
        // (s / f1 - f2) x f5 / (f3 - f2) - f4 from single-precision inputs.
        const DataText t = transient("1 2 1 0 2 0.5 4095 1.5 400 2000 0 0 1000 ");
        // Worked in the same order with float operands. With f1 = 2, f2 = 0.5, f3 = 4095, f4 =
        // 1.5, f5 = 400 and s = 1000, this is (500 - 0.5) x 400 / 4094.5 - 1.5, about 47.3.
        const long double v = ((1000.0L / 2.0f - 0.5f) * 400.0f) / (4095.0f - 0.5f) - 1.5f;
        // printf's %g, but with '.' under any locale the tests run in.
        const QByteArray expected = QByteArray::number(double(v), 'g', 6) + "\t\r\n";
        // 2000 is the interval code on line four, so the single sample's line must follow it
        // directly.
        QVERIFY(t.bytes.endsWith("2000\r\n" + expected));
    }

    void intervalLine_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("line4");
        for (const char *c : {"1000", "2000", "5000", "10000"})
            QTest::newRow(c) << QByteArray(c) << QByteArray(c);
        // Any other code keeps its line, so the sample rows stay where the
        // table expects them.
        QTest::newRow("3000") << QByteArray("3000") << QByteArray("3000");
        QTest::newRow("0") << QByteArray("0") << QByteArray("0");
    }
    void intervalLine()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, line4);
        // f1 = 1, f2 = 0, f3 = 4096, f4 = 0 and f5 = 400, then the code, two numbers that do not
        // appear, and one sample 1024 that must read 100.
        const DataText t = transient("1 2 1 0 1 0 4096 0 400 " + code + " 0 0 1024 ");
        // Split on LF, so each line keeps its CR.
        const QList<QByteArray> lines = t.bytes.split('\n');
        QCOMPARE(lines.value(3), line4 + '\r');
        QCOMPARE(lines.value(4), QByteArray("100\t\r"));
    }

    void transientGivesUp_data()
    {
        QTest::addColumn<QByteArray>("numbers");
        QTest::addColumn<std::size_t>("capacity");
        // With f1 = 0, or with f2 equal to f3, the formula's divisor is zero, and the builder
        // gives up instead.
        QTest::newRow("f1 = 0") << QByteArray("1 2 1 0 0 0 4096 0 400 1000 0 0 1024 ") << kTextBufferSize;
        QTest::newRow("f2 = f3") << QByteArray("1 2 1 0 1 7 7 0 400 1000 0 0 1024 ") << kTextBufferSize;
        QTest::newRow("empty") << QByteArray() << kTextBufferSize;
        // 4294967295 - 65280 repeats cannot fit in the buffer.
        QTest::newRow("a repeat count past the buffer") << kTransientHead + "1024 4294967295 " << kTextBufferSize;
        // 1e999 asks for a repeat count with no bound.
        QTest::newRow("an endless repeat") << kTransientHead + "1024 1e999 " << kTextBufferSize;
        // Room for the fixed lines and five more bytes: one four-byte "100\t" cell fits, the
        // second does not.
        QTest::newRow("one sample more than fits") << kTransientHead + "1024 1024 " << std::size_t(kTransientLines.size() + 5);
    }
    void transientGivesUp()
    {
        QFETCH(QByteArray, numbers);
        QFETCH(std::size_t, capacity);
        const DataText t = transient(numbers, capacity);
        QVERIFY(t.empty);
        QCOMPARE(t.bytes, QByteArray(1, '\0'));
    }

    void transientStoppedEarlyKeepsWhatWasBuilt()
    {
        // When the numbers run out before f3, the lines built so far are kept, unlike the give-up
        // cases, which leave only a zero byte.
        QCOMPARE(transient("1 2 4890 3600 1 0 ").bytes, QByteArray("Tr.\t\r\n21.05.2013\t\r\n01:00:00\t\r\n"));
    }

    // The builder changes the received text in place: afterwards no blank is left before the
    // terminator.
    void blanksBecomeZeroBytes()
    {
        std::vector<char> rx = upload("1 2 5 4890 3600 12.5 30 ");
        std::vector<char> text(1000);
        BuildCurrentDataText(rx.data(), rx.size(), text.data(), text.size(), "D", "T");
        // Only bytes before the terminator are searched; the builder's return value is not needed
        // here.
        QVERIFY(std::find(rx.begin(), rx.end() - 1, ' ') == rx.end() - 1);
    }

    void pointWhateverTheLocale()
    {
        // A German LC_NUMERIC uses a comma as the decimal mark, so plain %g output would read
        // 12,5.
        QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), "no German locale: scripts/setup.sh makes it");
        const DataText t = current("1 2 1 1 0 12.5 ");
        // The locale goes back to C before the check, so a failing QVERIFY, which returns at once,
        // cannot leave it changed for later tests.
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(t.bytes.contains("\t12.5\t"));
    }

    void filesAreWrittenTwice()
    {
        QTemporaryDir dir;
        // Relative file names now land in the temporary directory.
        QVERIFY(QDir::setCurrent(dir.path()));
        const DataText t = current("1 2 5 4890 3600 12.5 30 ");
        // An empty list means both files were written, each with the same bytes.
        QCOMPARE(writeDataText(t, "rq7cfg.tx2", "rq7cfg.tx4"), QStringList());
        QCOMPARE(rq7test::fileBytes("rq7cfg.tx2"), t.bytes);
        QCOMPARE(rq7test::fileBytes("rq7cfg.tx4"), t.bytes);
        // A given-up text (f1 = 0) is still written: each file holds the single zero byte.
        const DataText none = transient("1 2 1 0 0 0 4096 0 400 1000 0 0 1024 ");
        QCOMPARE(writeDataText(none, "rq7cfg.tx1", "rq7cfg.tx3"), QStringList());
        QCOMPARE(rq7test::fileBytes("rq7cfg.tx1"), QByteArray(1, '\0'));
        QCOMPARE(rq7test::fileBytes("rq7cfg.tx3"), QByteArray(1, '\0'));
    }

    // Only the file that could not be written is named; the other is written.
    void aFileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("blocked"); // a directory in its place
        QTest::addColumn<QString>("written");
        QTest::newRow("the copy") << "rq7cfg.tx4" << "rq7cfg.tx2";
        QTest::newRow("the table's file") << "rq7cfg.tx2" << "rq7cfg.tx4";
    }
    void aFileThatCannotBeWritten()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        // The subdirectory x keeps a non-empty directory at the file's name, so that name cannot
        // be opened as a file.
        QVERIFY(QDir(dir.path()).mkpath(blocked + "/x"));
        const DataText t = current("1 2 5 4890 3600 12.5 30 ");
        const QStringList failed = writeDataText(t, "rq7cfg.tx2", "rq7cfg.tx4");
        QCOMPARE(failed.size(), 1);
        // Named with the system's reason.
        QVERIFY2(failed[0].startsWith(blocked + " (") && failed[0].endsWith(')') && failed[0].size() > blocked.size() + 3,
                 qPrintable(failed[0]));
        QCOMPARE(rq7test::fileBytes(written), t.bytes);
    }

    // ---- the directory row -------------------------------------------------

    void directoryRows_data()
    {
        // selected is the list index. 0 and 1 are the transients, and 2 and up are Record
        // (selected - 1). The grid row is selected + 1, below the heading row.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QStringList>("cells"); // "-" = left as it was
        // A record type: count = length - 2 = 1000, bytes = 4 x count = 4000, and percent = 4000 /
        // 2091007 x 100 = 0.1913. After the length come mask 31, the day, and 31940 s = 08:52:20.
        QTest::newRow("record 5, type 20, 1002")
            << 6 << QByteArray("UPLD 00000 00012 00020 01002 31 8881 31940 1.0 ") << 20 << qint64(1002)
            << QStringList{"Record 5", "1000", "24.04.2024", "08:52:20", "4000", "0.1913"};
        // A transient type: count = length - 2 = 30000, bytes = 2 x length = 60004, and percent is
        // fixed at 50.0. The day 60 and 45296 s follow the length directly.
        QTest::newRow("transient, type 30, 30002")
            << 0 << QByteArray("UPLD 00000 00012 00030 30002 60 45296 1 ") << 30 << qint64(30002)
            << QStringList{"Transient 1", "30000", "29.02.2000", "12:34:56", "60004", "50.0"};
        // Type 31 is shown as a transient too: length 10 gives 8 entries and 20 bytes.
        QTest::newRow("day 425") << 1 << QByteArray("UPLD 00000 00012 00031 00010 425 0 1 ") << 31 << qint64(10)
                                 << QStringList{"Transient 2", "8", "28.02.2001", "00:00:00", "20", "50.0"};
        // Type 29 gives zero counts and leaves date and time unset.
        QTest::newRow("empty record") << 9 << QByteArray("UPLD 00000 00012 00029 00002 ") << 29 << qint64(2)
                                      << QStringList{"Record 8", "0", "-", "-", "0", "0"};
        // With only the day and no blank after it, neither date nor time is set, but the counts
        // still are.
        QTest::newRow("date is the last number") << 0 << QByteArray("UPLD 00000 00012 00030 00012 60") << 30
                                                 << qint64(12) << QStringList{"Transient 1", "10", "-", "-", "24", "50.0"};
        // Day 0 and 86400 s are printed without range checks.
        QTest::newRow("seconds 86400 and day 0") << 0 << QByteArray("UPLD 00000 00012 00030 00012 0 86400 1 ") << 30
                                                 << qint64(12)
                                                 << QStringList{"Transient 1", "10", "00.01.2000", "24:00:00", "24", "50.0"};
        // Date and time need the count word to be 12; 11 leaves them unset.
        QTest::newRow("a count other than 12") << 0 << QByteArray("UPLD 00000 00011 00030 00012 60 1 1 ") << 30
                                               << qint64(12) << QStringList{"Transient 1", "10", "-", "-", "24", "50.0"};
        // The counts are 64-bit: 3999999998 and 15999999992 do not wrap.
        QTest::newRow("length 4,000,000,000")
            << 2 << QByteArray("UPLD 00000 00012 00020 4000000000 31 1 0 ") << 20 << qint64(4000000000)
            << QStringList{"Record 1", "3999999998", "01.01.2000", "00:00:00", "15999999992", "765181.5605"};
        // The length argument is the 64-bit maximum. 2 x length would overflow, and the bytes cell
        // shows the maximum instead. Cutting the header to 49 bytes drops its final blank.
        QTest::newRow("length past 64 bits saturates")
            << 0 << QByteArray("UPLD 00000 00012 00030 99999999999999999999 1 1 1 ") << 30
            << qint64(std::numeric_limits<qint64>::max())
            << QStringList{"Transient 1", "9223372036854775805", "01.01.2000", "00:00:01", "9223372036854775807", "50.0"};
        // Length 0 is not clamped: count -2, bytes -8, percent -0.0004.
        QTest::newRow("length 0") << 2 << QByteArray("UPLD 00000 00012 00021 0 ") << 21 << qint64(0)
                                  << QStringList{"Record 1", "-2", "-", "-", "-8", "-0.0004"};
    }
    void directoryRows()
    {
        QFETCH(int, selected);
        QFETCH(QByteArray, header);
        QFETCH(int, type);
        QFETCH(qint64, length);
        QFETCH(QStringList, cells);
        // Only the first 49 bytes of the header are handed over, followed by a terminator.
        QByteArray text = header.left(49);
        text.append('\0');
        const DirectoryRow r = ShowDirectoryRow(selected, selected, type, length, text.constData(), std::size_t(text.size()));
        QCOMPARE(r.row, selected + 1);
        // rowCount is selected + 2 for records and 0 for transients.
        QCOMPARE(r.rowCount, selected >= 2 ? selected + 2 : 0);
        for (int c = 0; c < 6; ++c) {
            // "-" means the cell must stay unset; any other text means it must be set to exactly
            // that.
            QCOMPARE(r.set[c], cells[c] != "-");
            if (r.set[c])
                QCOMPARE(r.cell[c], cells[c]);
        }
    }

    // Parsing starts at the UPLD the reply is searched for. The fourth word is the type and the
    // fifth the length. A false result leaves the type 0. The length is written only on a true
    // result with a length word present.
    void viewHeaders_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("entryGoesOn");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("length"); // 77 = left as it was
        QTest::newRow("usual") << QByteArray("UPLD 00000 00012 00020 01002 31") << true << 20 << qint64(1002);
        QTest::newRow("UPLD at 19") << QByteArray(19, ' ') + "UPLD 00000 00012 00030 00012" << true << 30 << qint64(12);
        // An N inside the skipped count word ends the entry, but an N at the start of that word
        // does not.
        QTest::newRow("N in a skipped word") << QByteArray("UPLD 00000 0N012 00020 01002") << false << 0 << qint64(77);
        QTest::newRow("N first in a word") << QByteArray("UPLD 00000 N0012 00020 01002") << true << 20 << qint64(1002);
        // Type 0 ends the entry, while type 99 is passed on as it is.
        QTest::newRow("type 0") << QByteArray("UPLD 00000 00012 00000 01002") << false << 0 << qint64(77);
        QTest::newRow("type 99") << QByteArray("UPLD 00000 00012 00099 00002") << true << 99 << qint64(2);
        QTest::newRow("no length") << QByteArray("UPLD 00000 00012 00020") << true << 20 << qint64(77);
        QTest::newRow("cut short") << QByteArray("UPLD 00") << false << 0 << qint64(77);
        QTest::newRow("garbage type") << QByteArray("UPLD 00000 00012 xyz 5") << false << 0 << qint64(77);
    }
    void viewHeaders()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, entryGoesOn);
        QFETCH(int, type);
        QFETCH(qint64, length);
        int t = -1;
        // 77 marks an untouched length, and t starts at -1 so that a written 0 shows.
        qint64 len = 77;
        const int at = reply.indexOf("UPLD");
        QCOMPARE(parseViewHeader(reply.constData(), std::size_t(reply.size()), at, &t, &len), entryGoesOn);
        QCOMPARE(t, type);
        QCOMPARE(len, length);
    }

    void listEntries()
    {
        // Index 0 is Transient 1, and index i from 2 on is Record (i - 1). Tables are numbered 2
        // for index 1 and i + 19 for records.
        QCOMPARE(recordItemText(0), QString("Transient 1"));
        QCOMPARE(recordItemText(225), QString("Record 224"));
        QCOMPARE(tableNumber(1), 2);
        QCOMPARE(tableNumber(2), 21);
        QCOMPARE(tableNumber(225), 244);
    }

    // The upload's finish: later block headers and line ends blanked.
    void blockHeadersCleanedUp_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("cleaned");
        // The first header is left, CR and LF become blanks, and a later UPLD is blanked together
        // with its two words: 2 + 17 = 19 blanks between 3 and 4.
        QTest::newRow("two blocks") << QByteArray("UPLD 00002 00003 1 2 3\r\nUPLD 00005 00002 4 5\r\n")
                                    << QByteArray("UPLD 00002 00003 1 2 3") + QByteArray(19, ' ') + "4 5  ";
        // A marker at index 1 is kept; only the newline becomes a blank.
        QTest::newRow("first header stays") << QByteArray("xUPLD 1 2 3\n") << QByteArray("xUPLD 1 2 3 ");
        // At index 6 the marker is blanked, even with no words after it.
        QTest::newRow("marker at the end") << QByteArray("xxxxxxUPLD") << QByteArray("xxxxxx    ");
        // Blanking runs over the marker and the following word to the end of the text: 9 bytes.
        QTest::newRow("words past the end") << QByteArray("xxxxxxUPLD 0001") << QByteArray("xxxxxx" + QByteArray(9, ' '));
        // Only the CR before the zero byte becomes a blank; everything after the zero byte is left
        // as it was.
        QTest::newRow("stops at a zero byte") << QByteArray("0123456\r\0\r\nUPLD", 15)
                                              << QByteArray("0123456 \0\r\nUPLD", 15);
    }
    void blockHeadersCleanedUp()
    {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, cleaned);
        // Exactly one byte more than the text: the terminator's.
        std::vector<char> rx(received.begin(), received.end());
        // A sentinel in the extra byte, so the last check proves the terminator was written there.
        rx.push_back('#');
        cleanUpBlockHeaders(rx.data(), std::size_t(received.size()));
        QCOMPARE(QByteArray(rx.data(), received.size()), cleaned);
        QCOMPARE(rx.back(), '\0');
    }

    void uploadCountsAndTexts()
    {
        // Record types are capped at 518146 and type 30 at 240013. Type 32 passes through, even
        // with a negative length.
        QCOMPARE(capRecordLength(20, 600000), qint64(518146));
        QCOMPARE(capRecordLength(29, 518146), qint64(518146));
        QCOMPARE(capRecordLength(30, 300000), qint64(240013));
        QCOMPARE(capRecordLength(32, -5), qint64(-5));
        // The request is U, the first number, a blank and the second number.
        QCOMPARE(blockRequest(2002, 500), QByteArray("U2002 500"));
        // The record count is the length minus 2: 1002 gives 1000.
        QCOMPARE(uploadProgressText(40012, 1002, "Upload", "Records"), QString("Upload 40012B. (1000 Records)"));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstDataTexts t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_datatexts.moc"
