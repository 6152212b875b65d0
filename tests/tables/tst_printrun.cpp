// A print run as one document: the pages chosen at the questions in one
// PDF, in order; the preview's one-bit text legible; the page font by its
// cell height; the current chart's frame on its page.
#include "app/application.h"
#include "app/messages.h"
#include "app/printing.h"
#include "app/qtprompt.h"
#include "app/windowset.h"
#include "charts/chartprint.h"
#include "charts/currentchartwindow.h"
#include "charts/previewwindow.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttablewindow.h"
#include "tables/tableprint.h"
#include "tables/transienttablewindow.h"

#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <queue>
#include <csignal>
#include <sys/resource.h>

using namespace rq7;
using namespace rq7test;

namespace {

// A transient table of 100 data rows (pages of 40, 40, 20); the first cell
// of data row i (from 0) is 5000 + i, so a page's text tells its rows.
QByteArray hundredRows()
{
    QByteArray f = "#####Run\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n1000\t\r\n";
    for (int i = 0; i < 100; ++i)
        f += QByteArray::number(5000 + i) + "\t7\t7\t\r\n";
    return f;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int pdfPages(const QString &file)
{
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfPageText(const QString &file, int page)
{
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), file, "-"});
}

bool black(const QImage &page, int x, int y) { return qGray(page.pixel(x, y)) < 128; }

// Whether the leftmost glyph inside box (its 8-connected ink) encloses
// white that cannot reach the glyph's outside: a closed ring, as a '0' is.
bool firstGlyphIsClosedRing(const QImage &page, const QRect &box)
{
    QPoint seed(-1, -1);
    for (int x = box.left(); x <= box.right() && seed.x() < 0; ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (black(page, x, y)) {
                seed = QPoint(x, y);
                break;
            }
    if (seed.x() < 0)
        return false;
    const int w = box.width(), h = box.height();
    auto index = [&](const QPoint &p) { return (p.y() - box.top()) * w + (p.x() - box.left()); };
    std::vector<char> glyph(std::size_t(w * h), 0), outside(std::size_t(w * h), 0);
    std::queue<QPoint> todo;
    todo.push(seed);
    glyph[std::size_t(index(seed))] = 1;
    QRect bounds(seed, seed);
    while (!todo.empty()) {
        const QPoint p = todo.front();
        todo.pop();
        bounds |= QRect(p, p);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (box.contains(q) && !glyph[std::size_t(index(q))] && black(page, q.x(), q.y())) {
                    glyph[std::size_t(index(q))] = 1;
                    todo.push(q);
                }
            }
    }
    // Everything not glyph that the border of the glyph's bounds reaches.
    const QRect area = bounds.adjusted(-1, -1, 1, 1) & box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((x == area.left() || x == area.right() || y == area.top() || y == area.bottom()) &&
                !glyph[std::size_t(index({x, y}))]) {
                outside[std::size_t(index({x, y}))] = 1;
                todo.push({x, y});
            }
    while (!todo.empty()) {
        const QPoint p = todo.front();
        todo.pop();
        for (const QPoint &d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + d;
            if (area.contains(q) && !glyph[std::size_t(index(q))] && !outside[std::size_t(index(q))]) {
                outside[std::size_t(index(q))] = 1;
                todo.push(q);
            }
        }
    }
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            if (!glyph[std::size_t(index({x, y}))] && !outside[std::size_t(index({x, y}))])
                return true;
    return false;
}

} // namespace

class TstPrintRun : public QObject, WindowSetFixture {
    Q_OBJECT
    QList<QImage> shown;

    std::unique_ptr<QPrinter> pdfPrinter(const QString &file)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        previewHooks().show = [this](const QImage &page) { shown << page; };
        putFile("t.tx1", hundredRows());
        prompt->files = {"t.tx1"};
        windows().TABLE1Form->OpenTXTClick1();
    }
    void init()
    {
        prompt->asked.clear();
        prompt->answers.clear();
        shown.clear();
    }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // The page questions belong to the table being printed: each comes up
    // over it, whatever window is active when it asks (none, as after the
    // print dialog closed, or the preview of the page just added), never
    // over the main window.
    void pageQuestionsComeUpOverTheTable_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("toPrinter");
        QTest::addColumn<bool>("previewActive");
        QTest::newRow("transient preview, nothing active") << false << false << false;
        QTest::newRow("transient preview, the preview active") << false << false << true;
        QTest::newRow("current data preview, the preview active") << true << false << true;
        QTest::newRow("current data to the printer, nothing active") << true << true << false;
    }
    void pageQuestionsComeUpOverTheTable()
    {
        QFETCH(bool, current);
        QFETCH(bool, toPrinter);
        QFETCH(bool, previewActive);
        TableWindow *table = current ? static_cast<TableWindow *>(windows().TABLE2Form) : windows().TABLE1Form;
        if (current) {
            QByteArray f = "#####C\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r";
            for (int i = 0; i < 100; ++i)
                f += "01.01.2013\t10:00:00\t1\t2\t3\t4\t5\t\t\r";
            putFile("c.tx2", f);
            prompt->files = {"c.tx2"};
            windows().TABLE2Form->OpenTXTClick2();
        }
        table->show();
        QWidget *preview = windows().PreviewForm;
        QStringList owners;
        prompt->whileOpen = [&] {
            if (previewActive && !shown.isEmpty())
                preview->show();
            QApplication::setActiveWindow(previewActive && !shown.isEmpty() ? preview : nullptr);
            QWidget *parent = dialogParent();
            owners << (parent ? parent->objectName() : QStringLiteral("none"));
        };
        // Three pages; to a printer none is printed, so nothing reaches one.
        const Answer page = toPrinter ? Answer::No : Answer::Yes;
        prompt->answers = {page, page, Answer::Cancel};
        if (toPrinter) {
            prompt->printerAnswers = {true};
            table->printTable();
        } else {
            table->previewTable();
        }
        prompt->whileOpen = nullptr;
        QApplication::setActiveWindow(nullptr);
        preview->hide();
        table->hide();
        QCOMPARE(shown.size(), toPrinter ? 0 : 2);
        QCOMPARE(owners, QStringList(3, table->objectName()));
    }

    // Yes adds the page, No skips it, Cancel ends the run with the pages
    // chosen so far: one file of those pages in order, or none at all.
    void oneDocumentPerRun_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QList<int>>("firstRows"); // 5000 + first data row of each page in the file
        QTest::newRow("three pages") << QList<Answer>{Answer::Yes, Answer::Yes, Answer::Yes}
                                     << QList<int>{5000, 5040, 5080};
        QTest::newRow("No on the second") << QList<Answer>{Answer::Yes, Answer::No, Answer::Yes}
                                          << QList<int>{5000, 5080};
        QTest::newRow("Cancel on the second") << QList<Answer>{Answer::Yes, Answer::Cancel} << QList<int>{5000};
        QTest::newRow("Cancel on the first") << QList<Answer>{Answer::Cancel} << QList<int>{};
        QTest::newRow("No to all") << QList<Answer>{Answer::No, Answer::No, Answer::No} << QList<int>{};
    }
    void oneDocumentPerRun()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(QList<int>, firstRows);
        QTemporaryDir out;
        const QString pdf = out.filePath("table.pdf");
        const auto printer = pdfPrinter(pdf);
        prompt->answers = answers;
        const TransientTable &t = windows().TABLE1Form->table();
        const int pages = printTable(transientPrintRules(), {&t.cells, t.RowCount, t.ColCount, "Run"}, {printer.get(), {}},
                                     printerScale(printer->width()));
        QCOMPARE(prompt->asked.size(), answers.size());
        QCOMPARE(pages, firstRows.size());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), firstRows.isEmpty() ? QStringList() : QStringList{"table.pdf"});
        if (firstRows.isEmpty())
            return;
        QCOMPARE(pdfPages(pdf), firstRows.size());
        for (int i = 0; i < firstRows.size(); ++i) {
            const QString text = pdfPageText(pdf, i + 1);
            QVERIFY2(text.contains(QString::number(firstRows[i])), qPrintable(text.left(200)));
            for (int other : {5000, 5040, 5080})
                if (other != firstRows[i])
                    QVERIFY2(!text.contains(QString::number(other)), qPrintable(QString::number(other)));
        }
    }

    // A job that cannot be written says so, naming the file, and leaves no
    // cut PDF: a directory that is not there, and a disk that fills (a file
    // size limit stands in for it, as the process's own).
    void aFailedJobIsSaid_data()
    {
        QTest::addColumn<bool>("fills");
        QTest::newRow("no such directory") << false;
        QTest::newRow("the disk fills") << true;
    }
    void aFailedJobIsSaid()
    {
        QFETCH(bool, fills);
        QTemporaryDir out;
        const QString pdf = fills ? out.filePath("table.pdf") : out.filePath("gone/table.pdf");
        const auto printer = pdfPrinter(pdf);
        prompt->answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        const TransientTable &t = windows().TABLE1Form->table();
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (!fills)
            QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        if (fills) {
            rlimit small = before;
            small.rlim_cur = 6000;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        printTable(transientPrintRules(), {&t.cells, t.RowCount, t.ColCount, "Run"}, {printer.get(), {}},
                   printerScale(printer->width()));
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!prompt->asked.isEmpty());
        QCOMPARE(prompt->asked.last().text, Msg("PrintFailed").arg(QDir::toNativeSeparators(pdf)));
        QCOMPARE(prompt->asked.last().icon, Icon::Warning);
        QVERIFY(!QFile::exists(pdf));
    }

    // The preview's one-bit page: the first '0' of "0.0" in a current
    // table's title and data cell, and of the date in a transient table's
    // header, is a closed ring.
    void previewDigitsAreWhole_data()
    {
        QTest::addColumn<bool>("transient");
        QTest::addColumn<QRect>("box"); // where the text stands, clear of the frames
        QTest::newRow("title") << false << QRect(25, 40, 40, 12);
        QTest::newRow("header row 1") << true << QRect(25, 73, 40, 8);
        QTest::newRow("data row") << false << QRect(25 + 2 * 48, 73, 40, 8);
    }
    void previewDigitsAreWhole()
    {
        QFETCH(bool, transient);
        QFETCH(QRect, box);
        if (transient) {
            prompt->answers = {Answer::Yes, Answer::Cancel};
            windows().TABLE1Form->previewTable();
        } else {
            putFile("c.tx2", "#####0.0\rDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\t\r01.01.2013\t10:00:00\t0.0\t2\t3\t4\t5\t\t\r");
            prompt->files = {"c.tx2"};
            TTABLE2Form *t2 = windows().TABLE2Form;
            t2->OpenTXTClick2();
            QCOMPARE(t2->Edit1->text(), QString("0.0"));
            prompt->answers = {Answer::Yes};
            t2->previewTable();
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY(firstGlyphIsClosedRing(shown[0], box));
    }

    // The font's character cell is the height the page rules give: the
    // largest pixel size whose cell is not taller (the very height where
    // the face has a size for it).
    void pageFontCellHeight_data()
    {
        QTest::addColumn<int>("factor");
        for (int f : {10, 100, 1, 57})
            QTest::addRow("f = %d", f) << f;
    }
    void pageFontCellHeight()
    {
        QFETCH(int, factor);
        const int h = factor / 2;
        QImage image(10, 10, QImage::Format_Grayscale8);
        QPainter p(&image);
        for (int cell : {std::max(2 * h, 1), std::max(7 * h / 4, 1), std::max(6 * h / 4, 1)}) {
            setPageFont(p, cell);
            QFont font = p.font();
            const int height = QFontMetrics(font).height();
            bool exists = false;
            for (int size = 1; size <= cell; ++size) {
                font.setPixelSize(size);
                exists = exists || QFontMetrics(font).height() == cell;
            }
            const QString what = QStringLiteral("cell %1, pixel size %2, height %3").arg(cell).arg(p.font().pixelSize()).arg(height);
            if (exists)
                QVERIFY2(height == cell, qPrintable(what));
            QVERIFY2(height <= cell || p.font().pixelSize() == 1, qPrintable(what));
            font.setPixelSize(p.font().pixelSize() + 1);
            QVERIFY2(QFontMetrics(font).height() > cell, qPrintable(what));
        }
    }

    // The current chart's page: the frame's right line stands on the page,
    // in the preview and on a printer page of factor 100.
    void chartFrameOnThePage()
    {
        TGForm2 *c2 = windows().GForm2;
        c2->printCurrentChart(0);
        QCOMPARE(shown.size(), 1);
        const QImage page = shown[0];
        QRect r = chartRect(previewScale(), QSize(880, 500), false);
        QCOMPARE(r.left(), 410 / 28);
        QVERIFY2(r.right() + 1 < page.width(), qPrintable(QString::number(r.right())));
        for (int y = r.top() - 1; y <= r.bottom() + 1; ++y)
            QVERIFY2(black(page, r.right() + 1, y), qPrintable(QString::number(y)));

        // 504 points at 668 pixels an inch are 4676 pixels: f = 100.
        QTemporaryDir out;
        const QString pdf = out.filePath("chart.pdf");
        const auto printer = pdfPrinter(pdf);
        printer->setResolution(668);
        printer->setFullPage(true);
        printer->setPageSize(QPageSize(QSizeF(504, 756), QPageSize::Point, "f100", QPageSize::ExactMatch));
        QCOMPARE(printer->width(), 4676);
        ChartPage chart;
        chart.picture = c2->picture();
        printChart(chart, {printer.get(), {}}, printerScale(printer->width()));
        QVERIFY(!run("pdftoppm", {"-r", "668", "-gray", "-aa", "no", "-aaVector", "no", "-singlefile", pdf,
                                  out.filePath("chart")}).startsWith('<'));
        QImage printed;
        QVERIFY(printed.load(out.filePath("chart.pgm")));
        r = chartRect(printerScale(4676), QSize(880, 500), false);
        QVERIFY(r.right() + 1 < 4100);
        // Page pixels stand at (525 + x, 300 + y); the line within a pixel.
        const int frame = 525 + r.right() + 1;
        for (int y = 300 + r.top() + 10; y < 300 + r.bottom(); y += 97) {
            const bool ink = black(printed, frame - 1, y) || black(printed, frame, y) || black(printed, frame + 1, y);
            QVERIFY2(ink, qPrintable(QStringLiteral("(%1, %2)").arg(frame).arg(y)));
        }
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstPrintRun t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_printrun.moc"
