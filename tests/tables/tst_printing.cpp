// Printing and preview of the tables and charts, with the whole window set
// under the offscreen platform: page pictures checked where the layout's
// numbers put the frames, questions answered by the scripted prompt, and
// PDF files written through QPrinter.
#include "app/application.h"
#include "app/printing.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "charts/aboutwindow.h"
#include "charts/chartprint.h"
#include "charts/currentchartwindow.h"
#include "charts/previewwindow.h"
#include "charts/transientchartwindow.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttablewindow.h"
#include "tables/tableprint.h"
#include "tables/transienttablewindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace rq7;
using namespace rq7test;

namespace {

// A transient table of `rows` data rows of ten values.
QByteArray transientFile(int rows, int fieldLength = 0)
{
    QByteArray f = "#####Print test\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n1000\t\r\n";
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k < 10; ++k)
            f += (fieldLength ? QByteArray(fieldLength, 'W') : QByteArray::number(i * 10 + k)) + '\t';
        f += "\r\n";
    }
    return f;
}

bool black(const QImage &page, int x, int y) { return qGray(page.pixel(x, y)) < 128; }

// Whether any pixel of the horizontal run is black.
bool inkOnRow(const QImage &page, int y, int x1, int x2)
{
    for (int x = x1; x <= x2; ++x)
        if (black(page, x, y))
            return true;
    return false;
}

bool inkInRect(const QImage &page, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (inkOnRow(page, y, r.left(), r.right()))
            return true;
    return false;
}

} // namespace

class TstPrinting : public QObject, WindowSetFixture {
    Q_OBJECT
    TTABLE1Form *t1 = nullptr;
    TTABLE2Form *t2 = nullptr;
    TPreviewForm *preview = nullptr;
    QList<QImage> shown;

    void openTransient(const QByteArray &file)
    {
        putFile("t.tx1", file);
        prompt->files = {"t.tx1"};
        t1->OpenTXTClick1();
    }
    // A valid PDF of `pages` pages the size of the printer's paper, which
    // poppler can render.
    void checkPdf(const QString &file, int pages = 1)
    {
        QVERIFY2(fileBytes(file).startsWith("%PDF-"), qPrintable(file));
        QProcess info;
        info.start("pdfinfo", {file});
        QVERIFY(info.waitForFinished(30000));
        const QString out = QString::fromLatin1(info.readAllStandardOutput());
        QVERIFY2(info.exitCode() == 0, qPrintable(file + ": " + info.readAllStandardError()));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(out));
        const QSizeF paper = QPrinter().pageLayout().fullRect(QPageLayout::Point).size();
        const QRegularExpressionMatch size =
            QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(out);
        QVERIFY2(size.hasMatch(), qPrintable(out));
        QCOMPARE(qRound(size.captured(1).toDouble()), qRound(paper.width()));
        QCOMPARE(qRound(size.captured(2).toDouble()), qRound(paper.height()));
        QProcess render;
        render.start("pdftoppm", {"-r", "30", "-png", "-singlefile", file, file + "-page"});
        QVERIFY(render.waitForFinished(30000));
        QImage png;
        QVERIFY(png.load(file + "-page.png"));
        QVERIFY(png.width() > 200 && png.height() > png.width()); // an upright page
    }
    QStringList questions() const
    {
        QStringList q;
        for (const Asked &a : prompt->asked)
            q << a.caption + '|' + a.text;
        return q;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        t1 = windows().TABLE1Form;
        t2 = windows().TABLE2Form;
        preview = windows().PreviewForm;
        // Every page the preview is given, in order.
        auto show = previewHooks().show;
        previewHooks().show = [this, show](const QImage &page) {
            shown << page;
            show(page);
        };
    }
    void init()
    {
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->printerAnswers.clear();
        shown.clear();
        preview->hide();
    }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    void layoutNumbers()
    {
        const PageScale p = previewScale();
        QCOMPARE(QSize(p.width(), p.height()), QSize(410, 600));
        QCOMPARE(p.h, 5);
        TablePageLayout l = tablePageLayout(p, transientPrintRules());
        QCOMPARE(l.x0, 25);
        QCOMPARE(l.y0, 40);
        QCOMPARE(l.cw, 32);
        QCOMPARE(l.rh, 11);
        const PageScale printer = printerScale(4676);
        QCOMPARE(printer.f, 100);
        QCOMPARE(QSize(printer.width(), printer.height()), QSize(4100, 6000));
        l = tablePageLayout(printer, transientPrintRules());
        QCOMPARE(l.cw, 339);
        QCOMPARE(l.rh, 115);
        QCOMPARE(tablePageLayout(printer, currentPrintRules()).cw, (4100 - 25) / 8);
        const PageScale narrow = printerScale(4675);
        QCOMPARE(narrow.f, 99);
        const PageScale tiny = printerScale(47);
        QCOMPARE(tiny.f, 1);
        QCOMPARE(tiny.h, 0);
    }

    // A transient page of the preview: frames where the numbers put them,
    // white margins.
    void transientPreviewPage()
    {
        openTransient(transientFile(100));
        prompt->answers = {Answer::Yes, Answer::Cancel};
        t1->previewTable();
        QCOMPARE(shown.size(), 1);
        const QImage page = shown[0];
        QCOMPARE(page.size(), QSize(410, 600));
        QCOMPARE(page.format(), QImage::Format_Mono);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->size(), QSize(420, 630));
        // The title at (25, 40).
        QVERIFY(inkInRect(page, QRect(25, 40, 100, 10)));
        // Header row 0 at y = 62: its dotted frames at y - 3 and y - 2.
        QVERIFY(inkOnRow(page, 59, 22, 22 + 32));
        QVERIFY(inkOnRow(page, 60, 23, 23 + 32));
        // Data row 1 at y = 106, row 40 at y = 535: their frames' top lines.
        for (int y : {106, 106 + 11, 535})
            QVERIFY2(inkOnRow(page, y - 3, 22, 22 + 11 * 32), qPrintable(QString::number(y)));
        // Margins: left of x0 - 3, above the title, below the 40th row's frame.
        QVERIFY(!inkInRect(page, QRect(0, 0, 22, 600)));
        QVERIFY(!inkInRect(page, QRect(0, 0, 410, 36)));
        QVERIFY(!inkInRect(page, QRect(0, 535 + 11 - 2, 410, 600 - 544)));
        QCOMPARE(questions(), (QStringList{"Print page|Lines 10,400", "Print page|Lines 410,800"}));
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        QCOMPARE(prompt->asked[0].buttons, Buttons::YesNoCancel);
    }

    void pagesAndAnswers()
    {
        openTransient(transientFile(100));
        // No, then Yes: only the second page; then Yes again replaces it.
        prompt->answers = {Answer::No, Answer::Yes, Answer::Yes};
        t1->previewTable();
        QCOMPARE(questions(), (QStringList{"Print page|Lines 10,400", "Print page|Lines 410,800",
                                           "Print page|Lines 810,1000"}));
        QCOMPARE(shown.size(), 2);
        // The last page holds 20 rows: a frame at the 20th, none at the 21st.
        const QImage last = shown[1];
        QVERIFY(inkOnRow(last, 106 + 19 * 11 - 3, 22, 300));
        QVERIFY(!inkInRect(last, QRect(0, 106 + 20 * 11 - 2, 410, 40)));
        QCOMPARE(preview->page(), shown[1].convertToFormat(preview->page().format()));
        QVERIFY(shown[0] != shown[1]);
    }

    void currentDataRows()
    {
        putFile("c.tx2", "#####C\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r01.01.2013\t10:00:00\t1\t2\t3\t4\t5\t\t\r");
        prompt->files = {"c.tx2"};
        t2->OpenTXTClick2();
        prompt->answers = {Answer::Yes};
        t2->previewTable();
        QCOMPARE(questions(), QStringList{"Print page|Lines 1,1"});
        QCOMPARE(shown.size(), 1);
        // Header row 0 at y = 62, the data row at y = 73.
        QVERIFY(inkOnRow(shown[0], 59, 22, 22 + 48));
        QVERIFY(inkOnRow(shown[0], 70, 22, 22 + 48));
        QVERIFY(!inkInRect(shown[0], QRect(0, 73 + 11 - 2, 410, 100)));
    }

    void oddTables_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("questionsAsked");
        QTest::newRow("no data rows") << transientFile(0) << 0;
        QTest::newRow("one row") << transientFile(1) << 1;
        QTest::newRow("40 rows") << transientFile(40) << 1;
        QTest::newRow("41 rows") << transientFile(41) << 2;
        QTest::newRow("cells of 100 characters") << transientFile(3, 100) << 1;
        QByteArray wide = transientFile(2);
        wide.replace("0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t\r\n", "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t" + QByteArray("x\t").repeated(9) + "\r\n");
        QTest::newRow("20 columns") << wide << 1;
    }
    void oddTables()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, questionsAsked);
        openTransient(file);
        for (int i = 0; i < questionsAsked; ++i)
            prompt->answers << Answer::Yes;
        t1->previewTable();
        QCOMPARE(prompt->asked.size(), questionsAsked);
        QCOMPARE(shown.size(), questionsAsked);
    }

    void aWidePageCostsWhatFitsOnIt()
    {
        // A table of 50001 columns prints like one of 20: what lies past the
        // page's right edge is not drawn at all.
        CellStore cells;
        for (int r = 0; r < 45; ++r)
            for (int c = 0; c < 20; ++c)
                cells.set(c, r, QByteArray("w"));
        const PageScale s = previewScale();
        auto recorded = [&](int columns) {
            QPicture picture;
            QPainter p(&picture);
            drawTablePage(p, s, transientPrintRules(), {&cells, 45, columns, "T"}, 4, 40);
            p.end();
            return picture.size();
        };
        QCOMPARE(recorded(50001), recorded(20));
        // The last column that reaches onto the page is still there: column
        // 12's frame (from x = 25 + 12 * 32 - 3) past column 11's right edge.
        QImage page(s.width(), s.height(), QImage::Format_Grayscale8);
        page.fill(Qt::white);
        QPainter p(&page);
        drawTablePage(p, s, transientPrintRules(), {&cells, 45, 50001, "T"}, 4, 40);
        p.end();
        QVERIFY(inkOnRow(page, 106 - 3, 407, 409));
    }

    void aVeryLongTableStopsAtCancel()
    {
        QByteArray f = transientFile(0);
        for (int i = 0; i < 400001; ++i)
            f += "1\t\r\n";
        openTransient(f);
        prompt->asked.clear(); // the box of the lines left out
        prompt->answers = {Answer::No, Answer::No, Answer::Cancel};
        t1->previewTable();
        QCOMPARE(prompt->asked.size(), 3);
        QVERIFY(shown.isEmpty());
    }

    void smallPrinterPages()
    {
        openTransient(transientFile(5, 100));
        // f = 1, h = 0: a page of 41 x 60 and fonts of one pixel.
        PageOutput out;
        out.preview = [this](const QImage &page) { shown << page; };
        prompt->answers = {Answer::Yes};
        PrintedTable t{&t1->table().cells, t1->table().RowCount, t1->table().ColCount, "T"};
        QCOMPARE(printTable(transientPrintRules(), t, out, printerScale(47)), 1);
        QCOMPARE(shown.last().size(), QSize(41, 60));
    }

    // Real files: a PDF for a run of pages, and one for each chart.
    void tablesAndChartsToPdf()
    {
        openTransient(transientFile(50));
        windows().GForm1->hide();
        const QString pdf = dir.filePath("table.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PageOutput out;
        out.printer = &printer;
        prompt->answers = {Answer::Yes, Answer::Yes};
        PrintedTable t{&t1->table().cells, t1->table().RowCount, t1->table().ColCount, "Print test"};
        QCOMPARE(printTable(transientPrintRules(), t, out, printerScale(printer.width())), 2);
        checkPdf(pdf, 2);
        QVERIFY(!QFile::exists(dir.filePath("table-2.pdf")));
        QCOMPARE(printer.outputFileName(), pdf); // the dialog's choice stays

        // Both charts, each one page.
        TGForm2 *c2 = windows().GForm2;
        printer.setOutputFileName(dir.filePath("chart2.pdf"));
        c2->printCurrentChart(0); // the preview first: it leaves graph2.bmp
        QVERIFY(QFile::exists(dir.filePath("graph2.bmp")));
        PageOutput chartOut;
        chartOut.printer = &printer;
        ChartPage page;
        page.title = "Chart";
        page.picture = c2->picture();
        printChart(page, chartOut, printerScale(printer.width()));
        checkPdf(dir.filePath("chart2.pdf"));
        printer.setOutputFileName(dir.filePath("chart1.pdf"));
        page.transient = true;
        printChart(page, chartOut, printerScale(printer.width()));
        checkPdf(dir.filePath("chart1.pdf"));
    }

    // A printer page 4676 pixels wide: f = 100, the page picture's frames
    // where the numbers put them, and the page placed at (525, 300).
    void aPrinterPageOfFactor100()
    {
        openTransient(transientFile(3));
        windows().GForm1->hide();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("f100.pdf"));
        // 504 points at 668 pixels an inch are exactly 4676 pixels.
        printer.setResolution(668);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(504, 756), QPageSize::Point, "f100",
                                      QPageSize::ExactMatch));
        QCOMPARE(printer.width(), 4676);
        PageOutput out;
        out.printer = &printer;
        prompt->answers = {Answer::Yes};
        PrintedTable t{&t1->table().cells, t1->table().RowCount, t1->table().ColCount, "Print test"};
        QCOMPARE(printTable(transientPrintRules(), t, out, printerScale(printer.width())), 1);
        QProcess render;
        render.start("pdftoppm", {"-r", "668", "-gray", "-singlefile", dir.filePath("f100.pdf"), dir.filePath("f100")});
        QVERIFY(render.waitForFinished(60000));
        QImage page;
        QVERIFY(page.load(dir.filePath("f100.pgm")));
        QCOMPARE(page.width(), 4676);
        // Page pixels (x, y) stand at (525 + x, 300 + y). Header row 0 at
        // y0 + 2 rh = 400 + 230 = 630: its frames at 627 and 628, from
        // x0 - 3 = 22 on; data row 1 at 630 + 4 x 115 = 1090.
        const int px = 525, py = 300;
        QVERIFY(inkOnRow(page, py + 627, px + 22, px + 22 + 339));
        QVERIFY(inkOnRow(page, py + 1087, px + 22, px + 22 + 339));
        QVERIFY(inkOnRow(page, py + 1087 + 2 * 115, px + 22, px + 22 + 339)); // data row 3
        QVERIFY(!inkInRect(page, QRect(0, 0, px + 22 - 1, page.height()))); // left of the frames
        QVERIFY(!inkInRect(page, QRect(0, 0, page.width(), py + 400 - 1))); // above the title
        QVERIFY(!inkInRect(page, QRect(0, py + 1087 + 3 * 115 + 2, page.width(), 200))); // below row 3
    }

    // The chart page: header lines, the picture in its frame, and the file
    // it went through (a spoiled or unwritable file changes nothing).
    void currentChartPage()
    {
        TGForm2 *c2 = windows().GForm2;
        c2->Edit1->setText("Chart title");
        c2->printCurrentChart(0);
        QCOMPARE(shown.size(), 1);
        const QImage page = shown[0];
        QCOMPARE(page.size(), QSize(410, 600));
        const QRect r = chartRect(previewScale(), QSize(880, 500), false);
        // The picture would end at 14 + 396, its frame past the page's edge:
        // it ends where the frame is the page's last column.
        QCOMPARE(r, QRect(QPoint(14, 100), QPoint(410 - 2, 100 + 250 + 100)));
        // The frame one pixel outside the picture.
        QVERIFY(black(page, r.left() - 1, r.top() + 5));
        QVERIFY(black(page, r.left() + 5, r.top() - 1));
        QVERIFY(inkInRect(page, QRect(410 / 14, 20, 100, 10))); // the title line
        QImage read;
        QVERIFY(read.load(dir.filePath("graph2.bmp")));
        QCOMPARE(read.size(), QSize(880, 500));

        chartFileWritten = [](const QString &file) { putFile(file, "garbage"); };
        c2->printCurrentChart(0);
        chartFileWritten = nullptr;
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1], shown[0]); // the picture in memory stood in
        QFile::remove(dir.filePath("graph2.bmp"));
        QVERIFY(QDir(dir.path()).mkdir("graph2.bmp")); // cannot be written
        c2->printCurrentChart(0);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2], shown[0]);
        QDir(dir.path()).rmdir("graph2.bmp");
    }

    void transientChartPage()
    {
        TGForm1 *c1 = windows().GForm1;
        c1->printTransientChart(0);
        QCOMPARE(shown.size(), 1);
        QImage read;
        QVERIFY(read.load(dir.filePath("graph.bmp")));
        const QRect r = chartRect(previewScale(), read.size(), true);
        QCOMPARE(r.left(), 410 / 14);
        QCOMPARE(r.right(), 410 / 14 + ((read.width() * 10 / 20) * 11) / 10);
        QVERIFY(black(shown[0], r.left() - 1, r.top() + 5));
        QVERIFY(black(shown[0], r.right() + 1, r.top() + 5));
    }

    // Right or middle press: preview on, or off while it is shown; a left
    // click asks for the printer and never previews.
    void printButtons()
    {
        QList<QPushButton *> buttons{t1->Print, t2->Print, windows().GForm1->Print, windows().GForm2->Print};
        openTransient(transientFile(3));
        for (QPushButton *b : buttons) {
            preview->hide();
            shown.clear();
            prompt->answers = {Answer::Yes};
            QTest::mousePress(b, Qt::RightButton);
            QVERIFY2(preview->isVisible(), qPrintable(b->window()->objectName()));
            QCOMPARE(shown.size(), 1);
            QTest::mousePress(b, Qt::MiddleButton);
            QVERIFY(!preview->isVisible());
            prompt->printerAnswers = {false};
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(prompt->printRequests.size() > 0, true);
            QCOMPARE(shown.size(), 1);
            prompt->answers.clear();
        }
    }

    void aboutWindow()
    {
        TAboutBox *a = windows().AboutBox;
        QCOMPARE(a->windowTitle(), QString("About"));
        QCOMPARE(a->ProductName->text(), QString(" Product Name  --  Rq7cfg"));
        QCOMPARE(a->Version->text(), QString("Version  V1.12 / May 2013"));
        QCOMPARE(a->Label2->text(), QString("Duvuvevo Dezirezer Izuvov Irivudez RQ7100"));
        QCOMPARE(a->Panel1->toolTip(), a->Label1->text());
        QCOMPARE(a->OKButton->text(), QString("O.K."));
        QVERIFY(!QApplication::windowIcon().isNull());
        a->show();
        a->OKButton->click();
        QVERIFY(!a->isVisible());
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstPrinting t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_printing.moc"
