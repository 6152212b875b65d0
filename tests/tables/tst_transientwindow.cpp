// The transient table window and its chart window, with the whole window
// set under the offscreen platform; dialogs through the scripted prompt.
#include "app/application.h"
#include "app/messages.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "charts/transientchartwindow.h"
#include "measure/mainwindow.h"
#include "support/strictmessages.h"
#include "support/tablecells.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>
#include <memory>

using namespace rq7;
using namespace rq7test;

namespace {

// Title "Pump 3", interval 2000, then a line of ten values and a line of two: six rows with the
// captions and 12 values for the chart.
const QByteArray kFile = "#####Pump 3\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n2000\t\r\n"
                         "1.5\t2\t3\t4\t5\t6\t7\t8\t9\t10\t\r\n11\t12\t\r\n";

} // namespace

class TstTransientWindow : public QObject, WindowSetFixture {
    Q_OBJECT
    TTABLE1Form *w = nullptr;
    TGForm1 *chart = nullptr;
    QStringList opened;

    void openFile(const QString &path)
    {
        prompt->files = {path};
        w->OpenTXTClick1();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        w = windows().TABLE1Form;
        chart = windows().GForm1;
        // openDocument is swapped for a recorder, so Save to Excel starts no program; every path
        // it is given is kept in opened.
        TTABLE1Form::openDocument = [this](const QString &p) {
            opened << p;
            return true;
        };
    }
    void init()
    {
        // Each case starts with no recorded boxes, no scripted answers and no file names.
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->files.clear();
    }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // First, before anything is loaded.
    void copyRightAfterStartUp()
    {
        // Before any load the chart already holds 240000 points, all at the origin.
        QCOMPARE(chart->Series1->count(), 240000);
        QCOMPARE(chart->Series1->at(239999), QPointF(0, 0));
        w->CopyClick1();
        const QString empty = QString(11, '\t') + '\r';
        // Copy puts the empty table's image on the clipboard: four rows of 11 TABs, each ended by
        // a lone CR.
        QCOMPARE(QApplication::clipboard()->text(), "#####\rTr." + empty + empty + empty + empty);
        QCOMPARE(w->Lines->text(), QString("0 Lines"));
    }

    void designOfTheWindow()
    {
        QCOMPARE(w->windowTitle(), QString("Peak Pressure P1"));
        QCOMPARE(w->Excel->text(), QString("Save to Excel"));
        QCOMPARE(w->Excel->toolTip(), QString("Save data and open Excel"));
        QCOMPARE(w->BitBtn1->toolTip(), QString("EU-nummer-Format"));
        QCOMPARE(w->BitBtn2->parentWidget(), w->Panel3);
        QVERIFY(!w->Edit->isVisible());
        QCOMPARE(w->TBS->verticalHeader()->defaultSectionSize(), 16);
        QCOMPARE(chart->windowTitle(), QString("Peak Pressure P1 Graphics"));
        QCOMPARE(chart->size(), QSize(760, 600));
        QCOMPARE(chart->Series1->pen().color(), QColor(255, 0, 255));
        QCOMPARE(chart->axisX->titleText(), QString("sec"));
    }

    void openFillsTheTableAndTheChart()
    {
        putFile("in.tx1", kFile);
        openFile("in.tx1");
        // The open dialog is asked for with this title, suffix and initial name.
        QCOMPARE(prompt->fileRequests.last().title, QString("Open Table"));
        QCOMPARE(prompt->fileRequests.last().defaultSuffix, QString("TX1"));
        QCOMPARE(prompt->fileRequests.last().initialName, QString("*.TX1"));
        QCOMPARE(w->Edit1->text(), QString("Pump 3"));
        QCOMPARE(chart->Edit1->text(), QString("Pump 3"));
        QCOMPARE(w->Lines->text(), QString("2 Lines"));
        QAbstractItemModel *m = w->TBS->model();
        // Four caption rows and two data rows.
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->index(4, 1).data().toString(), QString("1.5"));
        QCOMPARE(m->index(5, 0).data().toString(), QString("  10"));
        QCOMPARE(w->image().left(7), QByteArray("#####Pu"));
        // A loaded image keeps CR LF line ends, while a saved file uses CR alone.
        QVERIFY(w->image().contains("\r\n")); // loaded: CR LF
        // The chart: 2 ms a value, pressure in bar.
        QCOMPARE(chart->Series1->count(), 240000);
        // Point 11 is the second value of the second data line, 12, at 11 × 0.002 s; every later
        // point repeats it up to index 239999.
        QCOMPARE(chart->Series1->at(11), QPointF(double(float(0.022)), 12));
        QCOMPARE(chart->Series1->at(239999), QPointF(double(float(0.022)), 12));
        QCOMPARE(chart->Label1->text(), QString("01.02.2003"));
        QCOMPARE(chart->axisY->titleText(), QString("bar"));
        // The Y axis reaches 12, the largest value loaded.
        QCOMPARE(chart->axisY->max(), 12.0);
        QVERIFY(chart->isVisible());
    }

    void theDrawnLineKeepsEveryPeak()
    {
        QByteArray f = "Tr.(bar)\t\r\nd\t\r\nt\t\r\n1000\t\r\n";
        for (int i = 0; i < 24000; ++i) {
            for (int k = 0; k < 10; ++k)
                f += (i == 12345 && k == 6 ? QByteArray("999") : i == 20000 && k == 1 ? QByteArray("-5") : QByteArray("100")) + '\t';
            f += "\r\n";
        }
        putFile("peaks.tx1", f);
        openFile("peaks.tx1");
        chart->show();
        // Posted events are delivered before the drawn series is read.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(chart->Series1->count(), 240000);
        auto extremes = [this] {
            double lo = 1e9, hi = -1e9;
            for (const QPointF &p : chart->Shown->points()) {
                lo = std::min(lo, p.y());
                hi = std::max(hi, p.y());
            }
            return qMakePair(lo, hi);
        };
        // The drawn series Shown has far fewer points than the 240000 loaded, yet keeps both
        // extremes.
        QVERIFY(chart->Shown->count() < 4 * 640 + 2); // a few points a pixel column
        QCOMPARE(extremes(), qMakePair(-5.0, 999.0));
        // Zoomed on the time axis: the points of that range, and the peak in it.
        chart->axisX->setRange(123.4, 123.5);
        QCOMPARE(extremes(), qMakePair(100.0, 999.0));
        QVERIFY(chart->Shown->points().first().x() <= 123.4);
        // The drawn points reach to or past both ends of the range.
        QVERIFY(chart->Shown->points().last().x() >= 123.5);
        chart->hide();
    }

    void saveThenOpenGivesTheSameTable()
    {
        putFile("in.tx1", kFile);
        openFile("in.tx1");
        const QString path = dir.path() + "/out.TX1";
        prompt->files = {path};
        w->SaveTXTClick1();
        QCOMPARE(prompt->fileRequests.last().title, QString("Save Table"));
        QVERIFY(prompt->fileRequests.last().save);
        const QByteArray saved = fileBytes(path);
        QVERIFY(saved.startsWith("#####Pump 3\rTr.(bar)\t+1\t"));
        QVERIFY(!saved.contains('\n')); // a file has CR line ends
        const QStringList before = cellTexts(*w->model());
        // The table is cleared first, so equal cells after reopening can only come from the saved
        // file.
        w->DeleteClick1();
        openFile(path);
        QCOMPARE(cellTexts(*w->model()), before);
        QCOMPARE(w->Edit1->text(), QString("Pump 3"));
    }

    void overwriteAnsweredNo()
    {
        const QString path = dir.path() + "/keep.tx1";
        putFile(path, "old bytes");
        prompt->files = {path};
        // The first save is answered No to the overwrite question; the second is answered Yes.
        prompt->answers = {Answer::No};
        w->SaveTXTClick1();
        QCOMPARE(prompt->asked.last().caption, QString("Data overwrite ?"));
        QCOMPARE(prompt->asked.last().text, QDir::toNativeSeparators(path));
        // After No the file keeps its old bytes.
        QCOMPARE(fileBytes(path), QByteArray("old bytes"));
        prompt->files = {path};
        prompt->answers = {Answer::Yes};
        w->SaveTXTClick1();
        // After Yes the file holds the window's image byte for byte.
        QCOMPARE(fileBytes(path), w->image());
    }

    void aSaveThatCannotBeWritten()
    {
        // The directory does not exist, so the write fails with one critical box that names the
        // file.
        prompt->files = {dir.path() + "/no/such/dir/x.tx1"};
        w->SaveTXTClick1();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].icon, Icon::Critical);
        QVERIFY(prompt->asked[0].text.contains("x.tx1"));
    }

    void openingWhatCannotBeRead()
    {
        putFile("in.tx1", kFile);
        openFile("in.tx1");
        // A missing file gives one critical box and leaves the table read from in.tx1.
        openFile(dir.path() + "/gone.tx1");
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].icon, Icon::Critical);
        QCOMPARE(w->Edit1->text(), QString("Pump 3")); // nothing read
        putFile("empty.tx1", QByteArray());
        // An empty file keeps the title and the cells, while the row count drops to four.
        openFile("empty.tx1");
        QCOMPARE(w->Edit1->text(), QString("Pump 3"));
        QCOMPARE(w->model()->rowCount(), 4); // the row count given; the cells stay
        QCOMPARE(w->table().cells.cell(1, 4), QByteArray("1.5"));
    }

    void deleteKeepsTitleAndHeaders()
    {
        putFile("in.tx1", kFile);
        openFile("in.tx1");
        // Hidden first, so the last check can tell whether Delete shows it.
        chart->hide();
        w->DeleteClick1();
        QCOMPARE(w->Edit1->text(), QString("Pump 3"));
        QAbstractItemModel *m = w->TBS->model();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->index(0, 1).data().toString(), QString("Tr.(bar)"));
        QCOMPARE(m->index(0, 10).data().toString(), QString("+9"));
        QCOMPARE(m->index(1, 1).data().toString(), QString());
        QCOMPARE(m->index(3, 1).data().toString(), QString());
        QCOMPARE(w->Lines->text(), QString("0 Lines"));
        // Delete also empties the stored image and puts the chart's points at the origin, checked
        // at both ends.
        QVERIFY(w->image().isEmpty());
        QCOMPARE(chart->Series1->at(0), QPointF(0, 0));
        QCOMPARE(chart->Series1->at(239999), QPointF(0, 0));
        QVERIFY(!chart->isVisible()); // Delete does not show it
    }

    void saveToExcel()
    {
        putFile("in.tx1", kFile);
        openFile("in.tx1");
        // An older Default.xls is already in place.
        putFile(dir.path() + "/Default.xls", "an older export");
        opened.clear();
        // The export replaces it without an overwrite question and hands its absolute path to
        // openDocument.
        w->ExcelClick();
        QVERIFY(prompt->asked.isEmpty()); // replaced without asking
        QCOMPARE(fileBytes(dir.path() + "/Default.xls"), w->image());
        QCOMPARE(opened, QStringList{QFileInfo(dir.path() + "/Default.xls").absoluteFilePath()});
    }

    // No program for .xls: the user is told where the file was written.
    void saveToExcelWithNothingToOpenIt()
    {
        putFile("in.tx1", kFile);
        openFile("in.tx1");
        const auto opener = TTABLE1Form::openDocument;
        // openDocument reports failure for this call only; the recorder is put back right after.
        TTABLE1Form::openDocument = [](const QString &) { return false; };
        w->ExcelClick();
        TTABLE1Form::openDocument = opener;
        const QString path = QFileInfo(dir.path() + "/Default.xls").absoluteFilePath();
        QCOMPARE(fileBytes(path), w->image());
        QCOMPARE(prompt->asked.size(), 1);
        QVERIFY2(prompt->asked[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(prompt->asked[0].text));
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        // A warning with only an Ok button.
        QCOMPARE(prompt->asked[0].buttons, Buttons::Ok);
    }

    void euAndUs()
    {
        putFile("in.tx1", kFile);
        openFile("in.tx1");
        // BitBtn1 turns decimal points into commas and BitBtn2 turns them back; the date row keeps
        // its dots.
        w->BitBtn1Click1();
        QCOMPARE(w->model()->index(4, 1).data().toString(), QString("1,5"));
        QCOMPARE(w->model()->index(1, 1).data().toString(), QString("01.02.2003"));
        w->BitBtn2Click1();
        QCOMPARE(w->model()->index(4, 1).data().toString(), QString("1.5"));
    }

    void titleReachesTheChartAtOnce()
    {
        // One typed character in the table's title shows up in the chart's title as well.
        QTest::keyClicks(w->Edit1, "X");
        QCOMPARE(chart->Edit1->text(), w->Edit1->text());
    }

    void columnWidthFollowsTheGrid()
    {
        w->show();
        w->resize(827, 619); // the grid: 751 - 51 = 700 pixels
        QCoreApplication::sendPostedEvents(w, QEvent::Resize);
        QCOMPARE(w->TBS->width(), 700);
        QCOMPARE(w->TBS->horizontalHeader()->defaultSectionSize(), 59);
        QCOMPARE(w->SaveTXT->x(), 781 - 51); // the buttons keep to the right edge
        // The window goes back to 878 by 619 before it is hidden.
        w->resize(878, 619);
        w->hide();
    }

    void graphicsAndCancel()
    {
        chart->hide();
        w->show();
        // Graphics shows the chart window; Cancel hides the table window.
        w->GraphVisibleClick1();
        QVERIFY(chart->isVisible());
        w->CancelBtnClick1();
        QVERIFY(!w->isVisible());
    }

    void hoverMask()
    {
        w->show();
        QCOMPARE(w->HoverMask(), 0);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w->Delete, &enter);
        QApplication::sendEvent(w->Excel, &enter);
        // Entering Delete and then Excel leaves both bits, 0x004 and 0x200, set; a mouse move over
        // Panel3 clears the mask.
        QCOMPARE(w->HoverMask(), 0x004 | 0x200);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->Panel3, &move);
        QCOMPARE(w->HoverMask(), 0);
        w->hide();
    }

    void mainWindowMenuReachesTheWindow()
    {
        putFile("menu.tx1", kFile);
        prompt->files = {"menu.tx1"};
        // The main window's Open and Save menu actions work on the transient table window.
        windows().Form1->action("Open1")->trigger();
        QCOMPARE(w->Edit1->text(), QString("Pump 3"));
        // An empty file name; only the dialog's title is checked.
        prompt->files = {QString()};
        windows().Form1->action("Save1")->trigger();
        QCOMPARE(prompt->fileRequests.last().title, QString("Save Table"));
    }

    void openTakesOnlyWhatTheReaderReads_data()
    {
        QTest::addColumn<qint64>("fileSize"); // 0: the table alone
        QTest::newRow("a table of 20 MB") << qint64(0);
        QTest::newRow("a table, then a hole to 6 GB") << (qint64(6) << 30);
    }
    void openTakesOnlyWhatTheReaderReads()
    {
        QFETCH(qint64, fileSize);
        QByteArray text = "#####Long\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n1000\t\r\n";
        const QByteArray line = fieldLine(10, "123.4");
        // Lines of ten "123.4" fields are added until the text reaches 20 million characters.
        while (text.size() < 20000000)
            text += line;
        const QString path = dir.filePath("long.tx1");
        putFile(path, text);
        if (fileSize)
            QVERIFY(QFile::resize(path, fileSize));
        openFile(path);
        // The table the whole text gives, since its reader stops sooner.
        TransientTable whole;
        newTransientTable(whole, TableCaptions());
        // The expected table is parsed from the whole text in memory; the window must match its
        // row count, lines label and last row.
        ParseTransientText(whole, normalizedLineBreaks(text), 39, kTransientHeadRows, TableCaptions());
        QCOMPARE(w->model()->rowCount(), whole.RowCount);
        QCOMPARE(w->Lines->text(), QString::fromLatin1(whole.linesLabel));
        const int last = whole.RowCount - 1;
        for (int c = 0; c < whole.ColCount; ++c)
            QCOMPARE(w->model()->index(last, c).data().toString(), QString::fromLatin1(whole.cells.cell(c, last)));
        // And no more of the file is kept than that reader takes.
        QVERIFY2(w->image().size() <= kTransientImageMax + 1, qPrintable(QString::number(w->image().size())));
    }

    void aTableTooLargeToWriteIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Save Txt") << "SaveTXT";
        QTest::newRow("Copy") << "Copy";
        QTest::newRow("Save to Excel") << "Excel";
    }
    void aTableTooLargeToWriteIsRefusedWhole()
    {
        QFETCH(QString, action);
        // Short lines, but one of 2000 fields makes every row that wide.
        putFile("wide.tx1", crlfLines(8000, "1") + fieldLine(2000, "1"));
        openFile("wide.tx1");
        QCOMPARE(w->model()->columnCount(), 2001);
        const QString target = dir.filePath("wide-out.tx1");
        putFile(target, "old bytes");
        putFile(dir.filePath("Default.xls"), "an older export");
        QApplication::clipboard()->setText("clip");
        const QByteArray image = w->image();
        opened.clear();
        prompt->files = {target};
        // Buttons are found by object name, so the data column names the button to click.
        w->findChild<QPushButton *>(action)->click();
        QCOMPARE(prompt->asked.size(), 1); // no overwrite question either
        QCOMPARE(prompt->asked[0].text, Msg("TableTooLarge"));
        QCOMPARE(prompt->asked[0].icon, Icon::Critical);
        QCOMPARE(fileBytes(target), QByteArray("old bytes"));
        QCOMPARE(fileBytes(dir.filePath("Default.xls")), QByteArray("an older export"));
        // The clipboard, both files, openDocument and the image all stay as they were.
        QCOMPARE(QApplication::clipboard()->text(), QString("clip"));
        QVERIFY(opened.isEmpty());
        QCOMPARE(w->image(), image);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstTransientWindow t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_transientwindow.moc"
