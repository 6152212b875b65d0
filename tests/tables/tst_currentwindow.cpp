// The current data table window and its chart window, with the whole window
// set under the offscreen platform; dialogs through the scripted prompt,
// settings files in a temporary working directory.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "charts/currentchartwindow.h"
#include "charts/maxminsettings.h"
#include "measure/mainwindow.h"
#include "support/strictmessages.h"
#include "support/tablecells.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <cstring>
#include <memory>

using namespace rq7;
using namespace rq7test;

namespace {

// Three samples over 125 s; P2 has a gap, POW is not a number in row 2.
const QByteArray kFile = "#####Pump 7\r\nDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ/N(l/min)\tPOW(kW)\t\t\r\n"
                         "01.02.2013\t10:00:00\t1,5\t2\t30\t40\t5\t\t\r\n"
                         "01.02.2013\t10:01:00\t2,5\t\t31\t41\tx\t\t\r\n"
                         "01.02.2013\t10:02:05\t3,5\t4\t32\t42\t7\t\t\r\n";

// Whether a pixel is text of that colour on that background: a mix of the
// two (smoothed text edges) that is at least half text.
bool inkOf(const QColor &pixel, const QColor &background, const QColor &text)
{
    // Measures, per colour channel, how far the pixel lies on the way from background to text: a =
    // (p - b) / (t - b). Channels where text and background differ by under 40 give no such
    // measure; there the pixel need only stay near the background. Example: magenta text (255, 0,
    // 255) on white. Only green counts, and a pixel with green 100 gives a = 155 / 255 ≈ 0.61,
    // which passes.
    const int p[3] = {pixel.red(), pixel.green(), pixel.blue()};
    const int b[3] = {background.red(), background.green(), background.blue()};
    const int t[3] = {text.red(), text.green(), text.blue()};
    double lo = 1, hi = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(t[i] - b[i]) < 40) {
            if (std::abs(p[i] - b[i]) > 40)
                return false; // a colour this text does not have
            continue;
        }
        const double a = double(p[i] - b[i]) / double(t[i] - b[i]);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    // The pixel must be at least half text and no more than slightly past it, and the measured
    // channels must agree within 0.25, which rejects pixels of another hue.
    return lo >= 0.5 && hi <= 1.05 && hi - lo < 0.25;
}

// Counts pixels that are not pure white; 0 means nothing has been drawn on the white picture.
int countNonWhite(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

} // namespace

// One window set is built once for all slots. Qt Test runs them in declaration order, so each slot
// restores what the next relies on, such as hiding the chart or resetting the limit edits.
class TstCurrentWindow : public QObject, WindowSetFixture {
    Q_OBJECT
    TTABLE2Form *w = nullptr;
    TGForm2 *chart = nullptr;

    // The scripted prompt answers the open dialog with this path before the click asks for it.
    void openFile(const QString &path)
    {
        prompt->files = {path};
        w->OpenTXTClick2();
        settle();
    }
    // The chart follows the table a moment later.
    void settle()
    {
        // Lets queued events run, then polls until the chart has no refill waiting, so chart
        // checks made after an open see the new data.
        QCoreApplication::processEvents();
        QTRY_VERIFY(!chart->refillPending());
    }
    QString iniPath(const QString &name) const { return dir.path() + "/ini/" + name; }
    // Every channel's Max and Min edits back to 100 and 0, for the next test.
    void defaultLimitEdits()
    {
        for (int k = 0; k < kChannels; ++k) {
            chart->MaxEdit[k]->setText("100");
            chart->MinEdit[k]->setText("0");
        }
    }
    // Return in a limit edit saves the settings and normalizes the edits, as
    // limitEnteredWithADecimalComma shows.
    void pressEnter(QLineEdit *edit) { QTest::keyClick(edit, Qt::Key_Return); }
    // Clicks a few pixels in from the widget's top-left corner, which lies within labels and edits
    // alike.
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3)); }

private slots:
    void initTestCase()
    {
        // The working directory points at the temporary folder, so Default.xls and the ini folder
        // land there. openDocument is replaced by a function that only reports success.
        QVERIFY(setUpWindowSet());
        setWorkDir(dir.path());
        QDir(dir.path()).mkdir("ini");
        w = windows().TABLE2Form;
        chart = windows().GForm2;
        TTABLE2Form::openDocument = [](const QString &) { return true; };
    }
    void init()
    {
        // Clears the prompt's queued answers and its record of questions before each slot; cleanup
        // then requires that no unexpected prompt came up.
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->files.clear();
    }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // First, before anything is loaded.
    void startUp()
    {
        QCOMPARE(w->windowTitle(), QString("Current Data Table"));
        QCOMPARE(w->model()->rowCount(), 1);
        QStringList heads;
        for (int c = 0; c < 8; ++c)
            heads << w->model()->index(0, c).data().toString();
        QCOMPARE(heads, (QStringList{"  #", "Date", "Time", "P1", "P2", "T", "Q/N", "POW"}));
        QCOMPARE(w->Lines->text(), QString("0 Lines"));
        QCOMPARE(chart->windowTitle(), QString("Current Data Graphics"));
        // The picture matches Image1 at 880 × 500, the size also used for the replay in
        // oneDrawingEqualsFiveFills.
        QCOMPARE(chart->size(), QSize(1000, 600));
        QCOMPARE(chart->Image1->geometry(), QRect(10, 50, 880, 500));
        QCOMPARE(chart->picture().size(), QSize(880, 500));
        QCOMPARE(countNonWhite(chart->picture()), 0); // nothing drawn yet
        for (const ChartChannel &ch : ChartChannels())
            QCOMPARE(ch.count, 0);
        const char *const names[] = {"Graph1", "Graph2", "Graph3", "Graph4", "Graph5"};
        for (int k = 0; k < kChannels; ++k) {
            QCOMPARE(chart->Graph[k]->objectName(), QString(names[k]));
            QVERIFY(chart->Graph[k]->isChecked());
            // Max edits are Edit2, Edit4 … Edit10, and min labels are Label4, Label6 … Label12:
            // two names per channel.
            QCOMPARE(chart->MaxEdit[k]->objectName(), QString("Edit%1").arg(2 + 2 * k));
            QCOMPARE(chart->MinLabel[k]->objectName(), QString("Label%1").arg(4 + 2 * k));
        }
        QCOMPARE(chart->MaxEdit[0]->text(), QString("100"));
        QCOMPARE(chart->MinEdit[4]->text(), QString("0"));
        // P2's colour, the same green found in its table column and on its chart scale.
        QCOMPARE(chart->Graph[1]->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
    }

    void openFillsTableAndChart()
    {
        putFile("in.tx2", kFile);
        openFile("in.tx2");
        // The open dialog asks for TX2 files.
        QCOMPARE(prompt->fileRequests.last().title, QString("Open Table"));
        QCOMPARE(prompt->fileRequests.last().defaultSuffix, QString("TX2"));
        QCOMPARE(prompt->fileRequests.last().initialName, QString("*.TX2"));
        QCOMPARE(w->Edit1->text(), QString("Pump 7"));
        QCOMPARE(chart->Edit1->text(), QString("Pump 7"));
        QCOMPARE(w->Lines->text(), QString("3 Lines"));
        QCOMPARE(w->model()->index(2, 0).data().toString(), QString("  2"));
        // Header units stay as read; nothing is converted on opening.
        QCOMPARE(w->model()->index(0, 3).data().toString(), QString("P1(bar)")); // kept as read
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->Label1->text(), QString("01.02.2013"));
        QCOMPARE(chart->Label2->text(), QString("10:00:00"));
        const auto &ch = ChartChannels();
        QCOMPARE(ch[0].count, 3);
        QCOMPARE(ch[0].y[2], 3.5f);
        // P2 is empty in the second sample, so that entry is invalid; POW's "x" is invalid
        // likewise.
        QCOMPARE(ch[1].valid[1], std::uint8_t(0)); // the gap
        QCOMPARE(ch[4].valid[1], std::uint8_t(0)); // "x"
        QCOMPARE(ch[4].y[2], 7.0f);
        // The P1 scale in its colour at x = 24, the frame at 246.
        QCOMPARE(QColor(chart->picture().pixel(24, 100)), QColor(255, 0, 255));
        // x = 24 falls on P1's scale and x = 246 on the chart frame; both are checked again after
        // drawing extreme values.
        QCOMPARE(QColor(chart->picture().pixel(246, 100)), QColor(0, 0, 0));
        // Hidden so the next slot can see the chart show again.
        chart->hide();
    }

    // One data row hides the chart window, two show it.
    void rowsNeededForAChart()
    {
        // Shown first, so that a one-row file can be seen hiding it.
        chart->show();
        // CR-only line ends, as the writer produces them.
        putFile("one.tx2", "#####\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r01.01.2013\t10:00:00\t1\t1\t1\t1\t1\t\t\r");
        openFile("one.tx2");
        QCOMPARE(w->Lines->text(), QString("1 Lines"));
        QVERIFY(!chart->isVisible());
        putFile("two.tx2", "#####\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r01.01.2013\t10:00:00\t1\t1\t1\t1\t1\t\t\r"
                           "01.01.2013\t10:00:01\t2\t2\t2\t2\t2\t\t\r");
        openFile("two.tx2");
        QVERIFY(chart->isVisible());
        QVERIFY(countNonWhite(chart->picture()) > 0);
        chart->hide();
    }

    void saveThenOpenGivesTheSameTable()
    {
        // A ninth field lands in hidden column 8 and is written back.
        putFile("in.tx2", "#####Nine\rDate\tTime\tP1(PSI)\tP2(PSI)\tT(F)\tQ/N\tPOW\t\t\r"
                          "01.01.2013\t10:00:00\t1\t2\t3\t4\t5\tkept\tlost\t\r");
        // The tenth field "lost" has no column to land in.
        openFile("in.tx2");
        QCOMPARE(w->table().cells.cell(8, 1), QByteArray("kept"));
        const QString path = dir.path() + "/out.TX2";
        // The save dialog is answered with an absolute path in the temporary folder.
        prompt->files = {path};
        w->SaveTXTClick2();
        QCOMPARE(prompt->fileRequests.last().title, QString("Save Table"));
        // The file keeps column 8 ("kept") and drops "lost"; lines end in CR.
        QCOMPARE(fileBytes(path), QByteArray("#####Nine\rDate\tTime\tP1(PSI)\tP2(PSI)\tT(F)\tQ/N\tPOW\t\t\r"
                                             "01.01.2013\t10:00:00\t1\t2\t3\t4\t5\tkept\t\r"));
        // A snapshot of every cell text, compared after deleting and then reading the saved file
        // back.
        const QStringList before = cellTexts(*w->model());
        w->DeleteClick2();
        openFile(path);
        QCOMPARE(cellTexts(*w->model()), before);
        QCOMPARE(w->Edit1->text(), QString("Nine"));
        // PSI and F headers give unit set 2.
        QCOMPARE(UnitSet(w->table()), 2);
    }

    void deleteEmptiesTableAndBuffersButNotThePicture()
    {
        putFile("in.tx2", kFile);
        openFile("in.tx2");
        chart->hide();
        // A deep copy, since the chart's picture is compared after Delete.
        const QImage before = chart->picture().copy();
        w->DeleteClick2();
        // Delete keeps the header row and title, empties the written image and clears the channels
        // as clearChannels does. It leaves the drawn picture alone.
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->index(0, 3).data().toString(), QString("P1(bar)"));
        QCOMPARE(w->Edit1->text(), QString("Pump 7"));
        QCOMPARE(w->Lines->text(), QString("0 Lines"));
        QVERIFY(w->image().isEmpty());
        for (const ChartChannel &ch : ChartChannels()) {
            QCOMPARE(ch.count, kChannelCapacity);
            QCOMPARE(ch.valid[0], std::uint8_t(0));
            QCOMPARE(ch.y[2], 0.0f);
        }
        QCOMPARE(chart->picture(), before);
        QVERIFY(!chart->isVisible());
    }

    void copyExcelAndFormats()
    {
        putFile("in.tx2", kFile);
        openFile("in.tx2");
        // BitBtn2Click1 turns "1,5" into "1.5", and the copied text carries the point.
        // BitBtn1Click1 turns it back to a comma. The Excel file equals the table's image, written
        // to Default.xls in the working directory.
        w->BitBtn2Click1();
        QCOMPARE(w->model()->index(1, 3).data().toString(), QString("1.5"));
        QCOMPARE(w->model()->index(1, 1).data().toString(), QString("01.02.2013"));
        w->CopyClick2();
        QVERIFY(QApplication::clipboard()->text().contains("\r01.02.2013\t10:00:00\t1.5\t2\t30\t40\t5\t\t\r"));
        w->BitBtn1Click1();
        QCOMPARE(w->model()->index(3, 3).data().toString(), QString("3,5"));
        w->ExcelClick();
        QCOMPARE(fileBytes(dir.path() + "/Default.xls"), w->image());
        QVERIFY(w->image().contains("\t3,5\t"));
        chart->hide();
    }

    // Date and time on green, also in the selected row; the values in the
    // channel colours on the selection's background.
    void cellColoursOfTheSelectedRow()
    {
        // Seven-digit values fill the cells with enough ink to find.
        putFile("in.tx2", "#####\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r"
                          "01.01.2013\t10:00:00\t8888888\t8888888\t8888888\t8888888\t8888888\t\t\r"
                          "01.01.2013\t10:00:01\t8888888\t8888888\t8888888\t8888888\t8888888\t\t\r");
        openFile("in.tx2");
        chart->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Row 2 is selected and row 1 is not, so each colour is checked with and without
        // selection.
        w->TBS->selectRow(2);
        const QImage shot = w->TBS->viewport()->grab().toImage();
        const QColor highlight = w->TBS->palette().color(QPalette::Highlight);
        const QColor base = w->TBS->palette().color(QPalette::Base);
        struct Case {
            int row, column;
            QColor background, text;
        };
        // Date and time keep the green background even when selected. The values use the channel
        // colours (P1 magenta, P2 green, T dark red, Q/N navy, POW red) on the base or highlight
        // background.
        const Case cases[] = {{1, 1, QColor(192, 220, 192), Qt::black}, {2, 1, QColor(192, 220, 192), Qt::black},
                              {2, 2, QColor(192, 220, 192), Qt::black}, {1, 3, base, QColor(255, 0, 255)},
                              {2, 3, highlight, QColor(255, 0, 255)},   {2, 4, highlight, QColor(0, 128, 0)},
                              {2, 5, highlight, QColor(128, 0, 0)},     {2, 6, highlight, QColor(0, 0, 128)},
                              {2, 7, highlight, QColor(255, 0, 0)}};
        for (const Case &c : cases) {
            const QRect cell = w->TBS->visualRect(w->model()->index(c.row, c.column));
            // The background is read one pixel in from the cell's bottom-right corner, away from
            // the text.
            QCOMPARE(QColor(shot.pixel(cell.right() - 1, cell.bottom() - 1)), c.background);
            bool textSeen = false;
            // Any single pixel accepted by inkOf counts as the text being drawn in that colour.
            for (int y = cell.top(); y <= cell.bottom() && !textSeen; ++y)
                for (int x = cell.left(); x < cell.right() && !textSeen; ++x)
                    textSeen = inkOf(QColor(shot.pixel(x, y)), c.background, c.text);
            QVERIFY2(textSeen, qPrintable(QString("row %1 column %2").arg(c.row).arg(c.column)));
        }
        w->hide();
    }

    void limitEnteredWithADecimalComma()
    {
        putFile("in.tx2", kFile);
        openFile("in.tx2");
        // The file starts with "12,50" as typed, while the edit then shows 12.5 and the channel's
        // max is 12.5.
        chart->MaxEdit[0]->setText("12,50");
        pressEnter(chart->MaxEdit[0]);
        QCOMPARE(chart->MaxEdit[0]->text(), QString("12.5"));
        QVERIFY(fileBytes(iniPath("Maxminset.set")).startsWith("12,50 0 100 0 "));
        QCOMPARE(ChartChannels()[0].max, 12.5f);
        // The drawing shows the limit as it stands in the edit.
        chart->MinEdit[2]->clear();
        // On save, the blank Min edit becomes "0", and the file now holds 12.5 as the edit shows
        // it.
        click(chart->MaxEdit[3]); // any of the ten edits saves
        QCOMPARE(chart->MinEdit[2]->text(), QString("0"));
        QCOMPARE(fileBytes(iniPath("Maxminset.set")), QByteArray("12.5 0 100 0 100 0 100 0 100 0"));
        // Not a number: written as typed, read back as the default.
        chart->MinEdit[1]->setText("abc");
        // "abc" is saved as typed but reads back as 0.
        pressEnter(chart->MinEdit[1]);
        QCOMPARE(chart->MinEdit[1]->text(), QString("0"));
        // Back to 100, so later slots start from the default.
        chart->MaxEdit[0]->setText("100");
        pressEnter(chart->MaxEdit[0]);
        chart->hide();
    }

    void maxAndMinFromTheData()
    {
        putFile("in.tx2", kFile);
        openFile("in.tx2");
        // A Max or Min label takes its value from the data. P1 is 1,5, 2,5 and 3,5, so its max is
        // 3.5; T's minimum is 30.
        click(chart->MaxLabel[0]);
        QCOMPARE(chart->MaxEdit[0]->text(), QString("3.5"));
        click(chart->MinLabel[2]);
        QCOMPARE(chart->MinEdit[2]->text(), QString("30"));
        QCOMPARE(ChartChannels()[2].min, 30.0f);
        click(chart->MaxLabel[4]); // 5, x, 7: the "x" is skipped
        QCOMPARE(chart->MaxEdit[4]->text(), QString("7"));
        // A column without any number: 100 and 0.
        putFile("none.tx2", "#####\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r01.01.2013\t1:0:0\t\tnan?\t1\t1\t1\t\t\r"
                            "01.01.2013\t1:0:1\tx\t\t1\t1\t1\t\t\r");
        // P1 holds only an empty field and "x", so its column has no number at all.
        openFile("none.tx2");
        click(chart->MaxLabel[0]);
        QCOMPARE(chart->MaxEdit[0]->text(), QString("100"));
        click(chart->MinLabel[0]);
        QCOMPARE(chart->MinEdit[0]->text(), QString("0"));
        // Enter saves the restored defaults.
        defaultLimitEdits();
        pressEnter(chart->MaxEdit[0]);
        chart->hide();
    }

    // Values and limits at and past the ends of the float range: drawn
    // without a fault (the sanitizer build watches every coordinate).
    void valuesAndLimitsOutOfRange_data()
    {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        QTest::newRow("infinite") << "inf" << "-inf";
        QTest::newRow("not a number") << "nan" << "0";
        QTest::newRow("1e38") << "1e38" << "-1e38";
        QTest::newRow("past float") << "3,4e39" << "-3,4e39";
        QTest::newRow("max equal to min") << "5" << "5";
        QTest::newRow("max below min") << "-5" << "5";
    }
    void valuesAndLimitsOutOfRange()
    {
        QFETCH(QString, max);
        QFETCH(QString, min);
        // Eight rows with impossible dates and times. Each value column cycles through NaN, the
        // infinities, 1e38, a value past float written with a comma, and 1, each row shifted by
        // one; Q/N holds 1 in every row.
        QByteArray f = "#####\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r";
        const char *const values[] = {"nan", "inf", "-inf", "1e38", "-1e38", "3,4e39", "1", "-3,4e39"};
        for (int i = 0; i < 8; ++i)
            f += QByteArray("99.99.9999\t25:61:61\t") + values[i] + '\t' + values[(i + 1) % 8] + '\t'
                + values[(i + 2) % 8] + "\t1\t" + values[(i + 3) % 8] + "\t\t\r";
        putFile("odd.tx2", f);
        openFile("odd.tx2");
        for (int k = 0; k < kChannels; ++k) {
            chart->MaxEdit[k]->setText(max);
            chart->MinEdit[k]->setText(min);
        }
        pressEnter(chart->MaxEdit[0]);
        // The scale and frame pixels show that the chart was drawn despite these limits.
        QCOMPARE(QColor(chart->picture().pixel(24, 100)), QColor(255, 0, 255)); // the chart was drawn
        QCOMPARE(QColor(chart->picture().pixel(246, 100)), QColor(0, 0, 0));
        // The data's max and min come out as infinities, written "inf" and "-inf".
        click(chart->MaxLabel[0]);
        QCOMPARE(chart->MaxEdit[0]->text(), QString("inf"));
        click(chart->MinLabel[0]);
        QCOMPARE(chart->MinEdit[0]->text(), QString("-inf"));
        defaultLimitEdits();
        pressEnter(chart->MaxEdit[0]);
        chart->hide();
    }

    // The writer's name and the reader's name are one file, whatever the
    // case of the letters on disk.
    void settingsFileFoundWhateverTheCase()
    {
        // Only the upper-case file exists, and loading still finds it.
        QFile::remove(iniPath("Maxminset.set"));
        putFile(iniPath("MAXMINSET.SET"), "1 2 3 4 5 6 7 8 9 10");
        chart->loadMaxMinSettings();
        QCOMPARE(chart->MaxEdit[4]->text(), QString("9"));
        QCOMPARE(chart->MinEdit[4]->text(), QString("10"));
        chart->MaxEdit[4]->setText("99");
        chart->saveMaxMinSettings();
        // Saving writes the mixed-case name. The other nine values are those read from the
        // upper-case file.
        QCOMPARE(fileBytes(iniPath("Maxminset.set")), QByteArray("1 2 3 4 5 6 7 8 99 10"));
        chart->MaxEdit[4]->setText("1");
        // With both names on disk, the load takes the one just written.
        chart->loadMaxMinSettings(); // the file just written wins
        QCOMPARE(chart->MaxEdit[4]->text(), QString("99"));
        QFile::remove(iniPath("MAXMINSET.SET"));
        QFile::remove(iniPath("Maxminset.set"));
        chart->loadMaxMinSettings(); // no file: the edits stay
        QCOMPARE(chart->MaxEdit[4]->text(), QString("99"));
        // A directory whose name differs only in case is not taken for the file.
        QDir(dir.path()).mkpath("ini/MaxMinSet.set"); // a directory is not the file
        chart->loadMaxMinSettings();
        QCOMPARE(chart->MaxEdit[4]->text(), QString("99"));
        QDir(dir.path()).rmdir("ini/MaxMinSet.set");
        chart->MaxEdit[4]->setText("100");
        chart->MinEdit[4]->setText("0");
    }

    void damagedSettingsFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("edits"); // P1 Max, P1 Min, .. POW Min
        // Ten edits in order, from P1 Max and P1 Min through POW Min; the defaults are 100 and 0
        // pairs.
        const QStringList defaults{"100", "0", "100", "0", "100", "0", "100", "0", "100", "0"};
        QTest::newRow("empty") << QByteArray() << defaults;
        QTest::newRow("binary") << QByteArray("\x00\xff\x01", 3) << defaults;
        // "5" and "-6,25" fill P1. "x" is not a number, so P2 Max shows the default, as does every
        // edit after it.
        QTest::newRow("three tokens") << QByteArray("5 -6,25 x") << QStringList{"5", "-6.25", "100", "0", "100",
                                                                               "0", "100", "0", "100", "0"};
        // 200 characters are cut into tokens of 99, 99 and 2.
        QTest::newRow("long token") << QByteArray(198, '0') + "55 1"
                                    << QStringList{"0", "0", "55", "1", "100", "0", "100", "0", "100", "0"};
        // Line breaks separate tokens just as blanks do; an eleventh token is ignored.
        QTest::newRow("commas and lines") << QByteArray("1,5\n2,25\r\n3e2 4 5 6 7 8 9 1e3 11")
                                          << QStringList{"1.5", "2.25", "300", "4", "5", "6", "7", "8", "9",
                                                         "1000"};
    }
    void damagedSettingsFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, edits);
        putFile(iniPath("Maxminset.set"), content);
        chart->loadMaxMinSettings();
        QStringList got;
        for (int k = 0; k < kChannels; ++k)
            got << chart->MaxEdit[k]->text() << chart->MinEdit[k]->text();
        QCOMPARE(got, edits);
        QFile::remove(iniPath("Maxminset.set"));
        defaultLimitEdits();
    }

    void anIniDirectoryThatCannotBeWritten()
    {
        // A directory in the file's place cannot be written over, whatever
        // the rights of the user.
        QFile::remove(iniPath("Maxminset.set"));
        // A directory sits where the file goes. Saving fails quietly, with no prompt, yet the
        // blank Min edit is still given "0".
        QVERIFY(QDir(dir.path()).mkpath("ini/Maxminset.set"));
        chart->MinEdit[3]->setText("");
        chart->saveMaxMinSettings();
        QCOMPARE(chart->MinEdit[3]->text(), QString("0"));
        QVERIFY(QFileInfo(iniPath("Maxminset.set")).isDir());
        QVERIFY(prompt->asked.isEmpty());
        QVERIFY(QDir(dir.path()).rmdir("ini/Maxminset.set"));
        // No "\ini" at all: it is created, and this one time nothing is saved.
        QDir(dir.path() + "/ini").removeRecursively();
        // With no ini folder, saving creates it and writes nothing, and the blank edit gets no
        // default.
        chart->MaxEdit[1]->setText("");
        chart->saveMaxMinSettings();
        QCOMPARE(chart->MaxEdit[1]->text(), QString()); // no default either
        QVERIFY(QFileInfo(dir.path() + "/ini").isDir());
        // A directory without write rights (not for a user who has them all).
        QFile ini(dir.path() + "/ini");
        const auto permissions = ini.permissions();
        // The owner may read and enter but not write; the probe file shows whether the system
        // enforces that.
        QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        const bool ignored = QFile(iniPath("probe")).open(QIODevice::WriteOnly);
        // Only when writing is refused: the blank Max edit takes 100 and no file appears.
        if (!ignored) {
            chart->saveMaxMinSettings();
            QCOMPARE(chart->MaxEdit[1]->text(), QString("100"));
            QVERIFY(!QFile::exists(iniPath("Maxminset.set")));
            QVERIFY(prompt->asked.isEmpty());
        }
        // Rights are restored so the folder can be written and removed later.
        ini.setPermissions(permissions);
        QFile::remove(iniPath("probe"));
        chart->MaxEdit[1]->setText("100");
    }

    // A refill draws once what five fills in a row would leave.
    void oneDrawingEqualsFiveFills()
    {
        putFile("in.tx2", kFile);
        openFile("in.tx2");
        // The buffers as they were: an unchecked channel keeps its entries.
        auto channels = std::make_unique<std::array<ChartChannel, kChannels>>(ChartChannels());
        // The copy above holds the buffers from before P2 is unchecked. An unchecked channel keeps
        // its earlier entries, so the replay must start from the same contents.
        chart->Graph[1]->click(); // P2 off
        QVERIFY(!chart->Graph[1]->isChecked());
        const QImage once = chart->picture().copy();
        QImage five(880, 500, QImage::Format_RGB32);
        CurrentChartView view = chart->view();
        // 125 s is the time from the first to the last sample of kFile.
        view.span = 125;
        // Each channel is filled in turn and the whole picture redrawn on white; the last drawing
        // must equal what the single refill left.
        for (int c = 0; c < kChannels; ++c) {
            FillCurrentChannel(w->table(), c, view.settings, *channels);
            five.fill(Qt::white);
            drawCurrentChart(five, UnitSet(w->table()), view, *channels);
        }
        QCOMPARE(once, five);
        for (int k = 0; k < kChannels; ++k) {
            const ChartChannel &a = ChartChannels()[k], &b = (*channels)[k];
            QCOMPARE(a.count, b.count);
            QCOMPARE(a.max, b.max);
            // Bit for bit: a buffer may hold NaN from an earlier table.
            QVERIFY(a.valid == b.valid);
            // valid is compared whole, and x and y by their bytes, since NaN entries never compare
            // equal as floats.
            QCOMPARE(std::memcmp(a.x.data(), b.x.data(), a.x.size() * sizeof(float)), 0);
            QCOMPARE(std::memcmp(a.y.data(), b.y.data(), a.y.size() * sizeof(float)), 0);
        }
        // Without P2 the picture lost its scale at x = 67.
        QCOMPARE(QColor(once.pixel(67, 100)), QColor(255, 255, 255));
        chart->Graph[1]->click();
        // Turning P2 back on brings back its green scale.
        QCOMPARE(QColor(chart->picture().pixel(67, 100)), QColor(0, 128, 0));
        chart->hide();
    }

    void hoverColours()
    {
        chart->show();
        QEvent enter(QEvent::Enter);
        // Entering a check box or Print turns its text to a hover colour; a mouse move over the
        // chart window itself restores the normal colours.
        QApplication::sendEvent(chart->Graph[0], &enter);
        QApplication::sendEvent(chart->Graph[3], &enter);
        QApplication::sendEvent(chart->Print, &enter);
        QCOMPARE(chart->Graph[0]->palette().color(QPalette::ButtonText), QColor(170, 85, 170));
        QCOMPARE(chart->Graph[3]->palette().color(QPalette::ButtonText), QColor(85, 85, 213));
        QCOMPARE(chart->Print->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        QCOMPARE(chart->Graph[0]->palette().color(QPalette::ButtonText), QColor(255, 0, 255));
        QCOMPARE(chart->Graph[3]->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        QCOMPARE(chart->Print->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        chart->hide();
    }

    void mainWindowReachesTheWindow()
    {
        putFile("menu.tx2", kFile);
        prompt->files = {"menu.tx2"};
        // The main window's Open2 action reaches the table window's open, answered by the scripted
        // prompt.
        windows().Form1->action("Open2")->trigger();
        QCOMPARE(w->Edit1->text(), QString("Pump 7"));
        // An empty answer to the save dialog; only the request's title and suffix are checked.
        prompt->files = {QString()};
        windows().Form1->action("Save2")->trigger();
        QCOMPARE(prompt->fileRequests.last().title, QString("Save Table"));
        QCOMPARE(prompt->fileRequests.last().defaultSuffix, QString("TX2"));
        w->hide();
        chart->show();
        // Table1Show shows the table window and hides the chart.
        windows().Form1->Table1Show->click();
        QVERIFY(w->isVisible());
        QVERIFY(!chart->isVisible());
        w->hide();
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    // The program's application class is used instead of QCoreApplication, since these slots open
    // windows.
    rq7::Rq7Application app(argc, argv);
    TstCurrentWindow t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_currentwindow.moc"
