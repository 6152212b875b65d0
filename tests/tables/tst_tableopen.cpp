// Open Txt of what a table cannot hold whole, in both table windows: a pipe
// or a device is refused with a box at once, and a file longer than the
// table reads says how many lines were read and that the rest was left out.
#include "app/application.h"
#include "app/messages.h"
#include "app/windowset.h"
#include "support/pipewriter.h"
#include "support/strictmessages.h"
#include "support/tablecells.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttable.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttable.h"
#include "tables/transienttablewindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <sys/stat.h>

using namespace rq7;
using namespace rq7test;

namespace {

const QByteArray kTransientHead = "#####Long\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n1000\t\r\n";
const QByteArray kCurrentHead = "#####Long\r\nDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r\n";

} // namespace

class TstTableOpen : public QObject, WindowSetFixture {
    Q_OBJECT

    TableWindow *window(bool current) const
    {
        // The two windows have different types, so the current-data window is cast to the shared
        // TableWindow for the conditional to have one type; false picks the transient window.
        return current ? static_cast<TableWindow *>(windows().TABLE2Form) : windows().TABLE1Form;
    }
    void open(bool current, const QString &path)
    {
        // The scripted prompt answers the next file dialog with this path, so the Open Txt click
        // below reads it with no real dialog.
        prompt->files = {path};
        if (current)
            windows().TABLE2Form->OpenTXTClick2();
        else
            windows().TABLE1Form->OpenTXTClick1();
    }
    // The messages name a file by its absolute path with native separators, so the expected texts
    // are built the same way.
    static QString native(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

private slots:
    void initTestCase() { QVERIFY(setUpWindowSet()); }
    // Each case starts with no recorded boxes, so the counts below cover only that case.
    void init() { prompt->asked.clear(); }
    // Any box the prompt was not scripted for fails the case here.
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    void aPipeOrADeviceIsRefused_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("pipe"); // else /dev/zero, a device that never ends
        QTest::newRow("transient, a named pipe") << false << true;
        QTest::newRow("transient, /dev/zero") << false << false;
        QTest::newRow("current data, a named pipe") << true << true;
        QTest::newRow("current data, /dev/zero") << true << false;
    }
    void aPipeOrADeviceIsRefused()
    {
        QFETCH(bool, current);
        QFETCH(bool, pipe);
        TableWindow *w = window(current);
        // A table with one data line is loaded first, so the refused open can be shown to leave
        // its cells and title as they were.
        putFile("before.txt", current ? kCurrentHead + "01.01.2013\t10:00:00\t1\t2\t3\t4\t5\t\t\r\n"
                                      : kTransientHead + "1\t2\t3\t\r\n");
        open(current, "before.txt");
        const QStringList before = cellTexts(*w->model());
        // The boxes of the first open are dropped, so only the refused open's box is counted.
        prompt->asked.clear();

        QString path = QStringLiteral("/dev/zero");
        std::unique_ptr<PipeWriter> writer;
        if (pipe) {
            path = dir.filePath("pipe.txt");
            // A FIFO with owner-only rights; mkfifo must return 0 or the case stops here.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            writer = std::make_unique<PipeWriter>(path);
        }
        open(current, path);
        // The writer lives through the open call and is let go before the pipe is removed.
        writer.reset();
        if (pipe)
            QFile::remove(path);

        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, Msg("OpenNotFile").arg(native(path)));
        QCOMPARE(prompt->asked[0].caption, w->windowTitle());
        // The refused open changes neither the cells nor the title "Long" read from before.txt.
        QCOMPARE(cellTexts(*w->model()), before);
        QCOMPARE(w->Edit1->text(), QString("Long"));
    }

    // The box names the lines read, the file, and the reason: the table's
    // last line, or the characters a table reads of a file. A file that
    // just fits, blank lines after it included, opens without a word.
    void aLongerFileSaysWhatWasRead_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("lines");  // data lines read: the Lines label
        QTest::addColumn<QString>("box"); // "" none, else the message's name

        // 140010 data lines give 140000 read and the OpenRowsCut box, and one line over is enough;
        // blank lines after exactly 140000 are not data and bring no box.
        QTest::newRow("current data, 140000 lines and more")
            << true << kCurrentHead + crlfLines(140010, "01.01.2013\t10:00:00\t1\t2\t3\t4\t5\t\t") << 140000
            << "OpenRowsCut";
        QTest::newRow("current data, 140000 lines and one more")
            << true << kCurrentHead + crlfLines(140001, "1\t") << 140000 << "OpenRowsCut";
        QTest::newRow("current data, 140000 lines, then blank lines")
            << true << kCurrentHead + crlfLines(140000, "1\t") + "\r\n\r\n" << 140000 << "";
        // Each line is 90 + 1 + 80 + 1 characters plus CR LF, 174 in all, so 100000 lines come to
        // about 17.4 million characters, past the 15999999 a table reads.
        QTest::newRow("current data, lines past 15999999 characters")
            << true << kCurrentHead + crlfLines(100000, QByteArray(90, '7') + '\t' + QByteArray(80, '8') + '\t') << 0
            << "OpenTextCut";
        // 400000 lines are cut to 399997 data lines; in the next row a last line with no line end
        // is dropped, so exactly 399997 complete lines fit and no box comes.
        QTest::newRow("transient, 399997 lines and more")
            << false << kTransientHead + crlfLines(400000, "1\t") << 399997 << "OpenRowsCut";
        QTest::newRow("transient, 399997 lines, a last line without its end")
            << false << kTransientHead + crlfLines(399997, "1\t") + "2\t" << 399997 << "";
        // Nine fields of six characters plus CR LF make 56 characters a line, so 300000 lines come
        // to about 16.8 million, past the reading limit.
        QTest::newRow("transient, lines past 15999999 characters")
            << false << kTransientHead + crlfLines(300000, "100.1\t100.2\t100.3\t100.4\t100.5\t100.6\t100.7\t100.8\t100.9\t")
            << 0 << "OpenTextCut";
    }
    void aLongerFileSaysWhatWasRead()
    {
        QFETCH(bool, current);
        QFETCH(QByteArray, file);
        QFETCH(int, lines);
        QFETCH(QString, box);
        TableWindow *w = window(current);
        const QString path = dir.filePath("long.txt");
        putFile(path, file);
        open(current, path);
        // Frees the large file text before the checks run.
        file.clear();

        // Model rows minus the header rows leave the data rows: one header row for current data,
        // the caption rows for a transient table.
        const int head = current ? 1 : kTransientHeadRows;
        const int read = w->model()->rowCount() - head;
        // When the text is cut, the count depends on where the limit falls inside a line, so only
        // a lower bound is checked.
        if (lines > 0)
            QCOMPARE(read, lines);
        else
            QVERIFY(read > 1000);
        QCOMPARE(w->Lines->text(), QString::number(read) + ' ' + Msg("Msg14"));
        if (box.isEmpty()) {
            QCOMPARE(prompt->asked.size(), 0);
            return;
        }
        QCOMPARE(prompt->asked.size(), 1);
        // The rows-cut message takes the count and the file; the text-cut message takes the
        // character limit as well.
        const QString expected = box == "OpenRowsCut"
                                     ? Msg("OpenRowsCut").arg(QString::number(read), native(path))
                                     : Msg("OpenTextCut").arg(QString::number(read), native(path), "15999999");
        QCOMPARE(prompt->asked[0].text, expected);
        QCOMPARE(prompt->asked[0].caption, w->windowTitle());
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
    }

    // A line wider than the grid offers: every field stays in the table,
    // the grid shows the first kGridColumnsMax columns.
    void aLineWiderThanTheGrid()
    {
        const QString path = dir.filePath("wide.txt");
        // One line of kGridColumnsMax + 100 fields, then three short lines.
        putFile(path, fieldLine(kGridColumnsMax + 100, "1") + crlfLines(3, "2\t"));
        open(false, path);
        TTABLE1Form *w = windows().TABLE1Form;
        // Column 0 holds the row labels, so the fields fill columns 1 to kGridColumnsMax + 100.
        QCOMPARE(w->table().ColCount, kGridColumnsMax + 101);
        QCOMPARE(w->table().cells.cell(kGridColumnsMax + 100, 0), QByteArray("1"));
        // The model offers at most kGridColumnsMax columns while the table keeps every field.
        QCOMPARE(w->model()->columnCount(), kGridColumnsMax);
        QCOMPARE(w->model()->index(0, kGridColumnsMax - 1).data().toString(), QString("1"));
        QCOMPARE(prompt->asked.size(), 0);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstTableOpen t;
    return rq7test::execStrict(&t, argc, argv);
}

#include "tst_tableopen.moc"
