// "Save picture..." of both chart windows: the context menu and its save
// dialog, the format by name or filter, PNG at the chart's size and at
// twice it, SVG and PDF read back with rsvg-convert, pdfinfo and pdftoppm
// and their curves laid over the window's own, the overwrite question, a
// target that cannot be written, and the zoomed peak chart as it shows.
#include "app/application.h"
#include "app/messages.h"
#include "app/windowset.h"
#include "charts/chartpicture.h"
#include "charts/currentchart.h"
#include "charts/currentchartwindow.h"
#include "charts/picturemenu.h"
#include "charts/transientchartwindow.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttablewindow.h"
#include "tables/transienttablewindow.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

namespace {

// A peak pressure recording: 50 lines of ten values, 2 ms apart, rising to 300 bar.
QByteArray rampRecording()
{
    QByteArray f = "Tr.(bar)\t\r\nd\t\r\nt\t\r\n2000\t\r\n";
    for (int i = 0; i < 500; ++i) {
        f += QByteArray::number(300 * (i + 1) / 500) + '\t';
        if (i % 10 == 9)
            f += "\r\n";
    }
    return f;
}

// Current data: P1 from 10 up to 380 bar and down to 40 in 100 s.
const QByteArray kCurrentData = "#####Pictures\rDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ(l/min)\tPW(kW)\t\t\r"
                                "01.01.2013\t10:00:00\t10\t20\t30\t40\t50\t\t\r"
                                "01.01.2013\t10:00:50\t380\t70\t80\t90\t95\t\t\r"
                                "01.01.2013\t10:01:40\t40\t30\t60\t20\t10\t\t\r";

// Both charts draw their (first) curve in magenta.
const QColor kCurve(255, 0, 255);

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A pixel of the colour's ink: on the line from white to the colour, at
// least 40 % of the way, as an antialiased edge of a one-pixel line is.
bool inkOf(QRgb p, const QColor &c)
{
    const double d[3] = {255.0 - qRed(p), 255.0 - qGreen(p), 255.0 - qBlue(p)};
    const double e[3] = {255.0 - c.red(), 255.0 - c.green(), 255.0 - c.blue()};
    const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    const double t = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee;
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off += (d[i] - t * e[i]) * (d[i] - t * e[i]);
    return t >= 0.4 && off <= 0.1 * ee;
}

QList<QPoint> inkPixels(const QImage &image, const QRect &region, const QColor &c)
{
    QList<QPoint> v;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (rgb.rect().contains(x, y) && inkOf(rgb.pixel(x, y), c))
                v << QPoint(x, y);
    return v;
}

// The share of a's ink (inside region, in a's pixels) with ink of b within
// `reach` pixels of where it falls in b (b `scale` times a's size).
double covered(const QImage &a, const QImage &b, const QRect &region, qreal scale, int reach)
{
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    const QList<QPoint> ink = inkPixels(a, region, kCurve);
    if (ink.isEmpty())
        return 0;
    int hit = 0;
    for (const QPoint &p : ink) {
        const int cx = qRound(p.x() * scale), cy = qRound(p.y() * scale);
        bool found = false;
        for (int dy = -reach; dy <= reach && !found; ++dy)
            for (int dx = -reach; dx <= reach && !found; ++dx)
                found = rb.rect().contains(cx + dx, cy + dy) && inkOf(rb.pixel(cx + dx, cy + dy), kCurve);
        hit += found;
    }
    return double(hit) / ink.size();
}

// The curve of `picture` (scale times the window's size) laid over the
// window's own: nearly all ink of each finds ink of the other within a
// few pixels. Only the plot is compared: its texts come in other fonts.
QString curvesAgree(const QImage &shown, const QImage &picture, const QRect &plot, qreal scale)
{
    const int n = inkPixels(shown, plot, kCurve).size();
    if (n < 100)
        return QStringLiteral("only %1 curve pixels on the screen").arg(n);
    const QRect scaled(QPoint(int(plot.left() * scale), int(plot.top() * scale)),
                       QPoint(int(plot.right() * scale), int(plot.bottom() * scale)));
    const double there = covered(shown, picture, plot, scale, 3);
    const double back = covered(picture, shown, scaled, 1 / scale, 3);
    if (there < 0.95 || back < 0.95)
        return QStringLiteral("%1 of the screen's curve in the picture, %2 of the picture's on the screen")
            .arg(there).arg(back);
    return {};
}

// The svg element's width, height and viewBox.
struct SvgFrame {
    QString width, height;
    QString viewBox;
    QString error;
};

SvgFrame svgFrame(const QString &file)
{
    SvgFrame f;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        f.error = "cannot open";
        return f;
    }
    QXmlStreamReader xml(&in);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("svg") && f.viewBox.isEmpty()) {
            const auto a = xml.attributes();
            f.width = a.value("width").toString();
            f.height = a.value("height").toString();
            f.viewBox = a.value("viewBox").toString();
        }
    }
    if (xml.hasError())
        f.error = xml.errorString();
    return f;
}

} // namespace

class TstChartPicture : public QObject, WindowSetFixture {
    Q_OBJECT
    TGForm1 *peak = nullptr;
    TGForm2 *data = nullptr;

    // The chart window with its recording, shown; its chart area.
    QWidget *showChart(bool transient)
    {
        if (transient) {
            putFile("peak.tx1", rampRecording());
            prompt->files = {"peak.tx1"};
            windows().TABLE1Form->OpenTXTClick1();
            peak->show();
            if (!QTest::qWaitForWindowExposed(peak))
                return nullptr;
            return peak->Chart1->viewport();
        }
        putFile("data.tx2", kCurrentData);
        prompt->files = {"data.tx2"};
        windows().TABLE2Form->OpenTXTClick2();
        data->show();
        if (!QTest::qWaitForWindowExposed(data) || !QTest::qWaitFor([this] { return !data->refillPending(); }))
            return nullptr;
        return data->Image1;
    }
    // The plot inside the area, where only curves are magenta.
    QRect plotOf(bool transient) const
    {
        if (transient)
            return peak->Chart1->chart()->plotArea().toRect().adjusted(2, 2, -2, -2);
        return QRect(QPoint(248, 42), QPoint(826, 458));
    }
    PictureMenu *menuOf(bool transient) const { return transient ? peak->pictureMenu : data->pictureMenu; }
    QImage grabbed(QWidget *area) const
    {
        return (area == data->Image1 ? area->grab() : peak->Chart1->grab()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // "Save picture..." from the context menu, the dialog answered with
    // `name` and the filter entry `filter` (0 PNG, 1 SVG, 2 PDF).
    void savePicture(QWidget *area, const QString &name, int filter)
    {
        static const char *const filters[] = {"PictureFilterPng", "PictureFilterSvg", "PictureFilterPdf"};
        prompt->asked.clear();
        prompt->fileRequests.clear();
        prompt->files = {name};
        prompt->filters = {Msg(filters[filter])};
        const bool transient = area != data->Image1;
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(100, 100), area->mapToGlobal(QPoint(100, 100)));
        QApplication::sendEvent(area, &e);
        QVERIFY(menuOf(transient)->menu()->isVisible());
        QAction *save = area->window()->findChild<QAction *>("SavePictureAction");
        QVERIFY(save);
        QCOMPARE(save->text(), Msg("PictureMenu"));
        menuOf(transient)->menu()->hide();
        save->trigger();
    }
    // A zoom into the middle third of the peak chart, as the mouse draws it.
    void zoom()
    {
        QWidget *v = peak->Chart1->viewport();
        const QRectF plot = peak->Chart1->chart()->plotArea();
        const int y = int(plot.center().y());
        const QPoint from(int(plot.left() + plot.width() / 3), y), to(int(plot.left() + plot.width() * 2 / 3), y);
        QTest::mousePress(v, Qt::LeftButton, {}, from);
        QTest::mouseMove(v, to);
        QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        peak = windows().GForm1;
        data = windows().GForm2;
    }
    void cleanup()
    {
        QCOMPARE(prompt->unexpected, 0);
        prompt->asked.clear();
        prompt->fileRequests.clear();
        if (peak->Chart1->chart()->isZoomed())
            peak->Chart1->chart()->zoomReset();
        peak->hide();
        data->hide();
        for (const QString &f : QDir().entryList({"*.png", "*.svg", "*.pdf", "*.PDF"}, QDir::Files))
            QFile::remove(f);
    }

    void formatByNameOrFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("path");
        const QString png = Msg("PictureFilterPng"), svg = Msg("PictureFilterSvg"), pdf = Msg("PictureFilterPdf");
        QTest::newRow("png by name") << "a.png" << pdf << int(PictureFormat::Png) << "a.png";
        QTest::newRow("SVG by name, capitals") << "a.SVG" << png << int(PictureFormat::Svg) << "a.SVG";
        QTest::newRow("Pdf by name") << "d/a.Pdf" << svg << int(PictureFormat::Pdf) << "d/a.Pdf";
        QTest::newRow("bare name, svg filter") << "a" << svg << int(PictureFormat::Svg) << "a.svg";
        QTest::newRow("bare name, pdf filter") << "a" << pdf << int(PictureFormat::Pdf) << "a.pdf";
        QTest::newRow("bare name, png filter") << "a" << png << int(PictureFormat::Png) << "a.png";
        QTest::newRow("bare name, no filter") << "a" << "" << int(PictureFormat::Png) << "a.png";
        QTest::newRow("other extension kept") << "week.2" << pdf << int(PictureFormat::Pdf) << "week.2.pdf";
        QTest::newRow("a directory's extension") << "x.svg/a" << pdf << int(PictureFormat::Pdf) << "x.svg/a.pdf";
        QTest::newRow("another language's filter") << "a" << "PDF-Seite (*.pdf)" << int(PictureFormat::Pdf)
                                                    << "a.pdf";
    }
    void formatByNameOrFilter()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(int, format);
        QFETCH(QString, path);
        QCOMPARE(int(pictureFormatFor(name, filter)), format);
        QCOMPARE(picturePath(name, PictureFormat(format)), path);
    }

    // Right click on the chart: the menu, and its entry asks for the file
    // with the three formats to choose from.
    void menuOpensTheDialog_data()
    {
        QTest::addColumn<bool>("transient");
        QTest::newRow("peak pressure chart") << true;
        QTest::newRow("current data chart") << false;
    }
    void menuOpensTheDialog()
    {
        QFETCH(bool, transient);
        QWidget *area = showChart(transient);
        QVERIFY(area);
        savePicture(area, QString(), 1);
        QCOMPARE(prompt->fileRequests.size(), 1);
        const FileRequest &r = prompt->fileRequests.first();
        QVERIFY(r.save);
        QCOMPARE(r.title, Msg("PictureTitle"));
        QCOMPARE(r.filter.split(";;"),
                 (QStringList{Msg("PictureFilterPng"), Msg("PictureFilterSvg"), Msg("PictureFilterPdf")}));
        QVERIFY(r.chosenFilter);
        QVERIFY(prompt->asked.isEmpty());
        QVERIFY(QDir().entryList(QDir::Files).filter(QRegularExpression("\\.(png|svg|pdf)$")).isEmpty());
    }

    // The PNG at the chart's size with the window's curve where it shows,
    // and beside it the one drawn at twice the size: the curve in the same
    // place, the texts drawn anew rather than the small picture's pixels
    // doubled.
    void png_data() { menuOpensTheDialog_data(); }
    void png()
    {
        QFETCH(bool, transient);
        QWidget *area = showChart(transient);
        QVERIFY(area);
        const QString name = transient ? "peak" : "data";
        savePicture(area, name, 0);
        QImage one, two;
        QVERIFY(one.load(name + ".png", "png"));
        QVERIFY(two.load(name + "@2x.png", "png"));
        QCOMPARE(one.size(), area->size());
        QCOMPARE(two.size(), area->size() * 2);
        const QImage shown = grabbed(area);
        QCOMPARE(curvesAgree(shown, one, plotOf(transient), 1), QString());
        QCOMPARE(curvesAgree(shown, two, plotOf(transient), 2), QString());
        const QImage doubled = one.convertToFormat(QImage::Format_RGB32).scaled(two.size());
        const QImage fine = two.convertToFormat(QImage::Format_RGB32);
        int differ = 0;
        for (int y = 0; y < fine.height(); ++y)
            for (int x = 0; x < fine.width(); ++x)
                differ += fine.pixel(x, y) != doubled.pixel(x, y);
        QVERIFY2(differ > 1000, qPrintable(QString::number(differ)));
        QVERIFY(prompt->asked.isEmpty());
    }

    // The SVG's frame is the chart's size; drawn by rsvg-convert, its curve
    // lies over the window's.
    void svg_data() { menuOpensTheDialog_data(); }
    void svg()
    {
        QFETCH(bool, transient);
        QWidget *area = showChart(transient);
        QVERIFY(area);
        savePicture(area, "drawing.svg", 0);
        const SvgFrame f = svgFrame("drawing.svg");
        QCOMPARE(f.error, QString());
        QCOMPARE(f.width, QString::number(area->width()));
        QCOMPARE(f.height, QString::number(area->height()));
        QCOMPARE(f.viewBox.simplified(), QString("0 0 %1 %2").arg(area->width()).arg(area->height()));
        QCOMPARE(run("rsvg-convert", {"-o", "drawing-svg.png", "drawing.svg"}), QString());
        QImage drawn;
        QVERIFY(drawn.load("drawing-svg.png"));
        QCOMPARE(drawn.size(), area->size());
        // rsvg leaves the background transparent where the chart paints none.
        QImage onWhite(drawn.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, drawn);
        QCOMPARE(curvesAgree(grabbed(area), onWhite, plotOf(transient), 1), QString());
    }

    // One page the chart's size at the screen's resolution (96 dpi: a
    // pixel is 3/4 point); at 72 dpi pdftoppm draws the curve where the
    // window shows it, three quarters the size.
    void pdf_data() { menuOpensTheDialog_data(); }
    void pdf()
    {
        QFETCH(bool, transient);
        QWidget *area = showChart(transient);
        QVERIFY(area);
        savePicture(area, "page", 2);
        const QString info = run("pdfinfo", {"page.pdf"});
        QVERIFY2(QRegularExpression("Pages:\\s+1\\n").match(info).hasMatch(), qPrintable(info));
        const qreal k = 72.0 / area->logicalDpiY();
        const QString size = QString("Page size:\\s+%1 x %2 pts").arg(area->width() * k).arg(area->height() * k);
        QVERIFY2(QRegularExpression(size).match(info).hasMatch(), qPrintable(info));
        QCOMPARE(run("pdftoppm", {"-png", "-r", "72", "-singlefile", "page.pdf", "page-pdf"}), QString());
        QImage drawn;
        QVERIFY(drawn.load("page-pdf.png"));
        QCOMPARE(drawn.size(), (QSizeF(area->size()) * k).toSize());
        QCOMPARE(curvesAgree(grabbed(area), drawn, plotOf(transient), k), QString());
    }

    // An existing picture is replaced only after the question: for a PNG,
    // also when only the one at twice the size is there.
    void overwriteAsked_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("yes");
        QTest::newRow("svg, no") << "old.svg" << "old.svg" << 1 << false;
        QTest::newRow("svg, yes") << "old.svg" << "old" << 1 << true;
        QTest::newRow("the @2x png, no") << "old@2x.png" << "old.png" << 0 << false;
        QTest::newRow("PDF in capitals, yes") << "old.PDF" << "old.PDF" << 0 << true;
    }
    void overwriteAsked()
    {
        QFETCH(QString, existing);
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(bool, yes);
        QWidget *area = showChart(true);
        QVERIFY(area);
        const QString target = existing;
        putFile(target, "older");
        prompt->answers = {yes ? Answer::Yes : Answer::No};
        savePicture(area, name, filter);
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].caption, Msg("Msg8"));
        QCOMPARE(prompt->asked[0].icon, Icon::Question);
        QCOMPARE(prompt->asked[0].buttons, Buttons::YesNo);
        QVERIFY2(prompt->asked[0].text.contains(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())),
                 qPrintable(prompt->asked[0].text));
        QCOMPARE(fileBytes(target) == "older", !yes);
        QFile::remove(target);
    }

    // A target that cannot be made: the box names it with the system's
    // words, and nothing is written.
    void cannotBeWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::newRow("missing directory, png") << "missing/chart.png" << 0;
        QTest::newRow("under a file, svg") << "plain.txt/chart" << 1;
        QTest::newRow("under a file, pdf") << "plain.txt/chart.pdf" << 0;
    }
    void cannotBeWritten()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        putFile("plain.txt", "text");
        QWidget *area = showChart(false);
        QVERIFY(area);
        savePicture(area, name, filter);
        const QString path = picturePath(name, pictureFormatFor(name, Msg(filter == 0 ? "PictureFilterPng" : "PictureFilterSvg")));
        QCOMPARE(prompt->asked.size(), 1);
        const Asked &box = prompt->asked[0];
        QCOMPARE(box.icon, Icon::Critical);
        QCOMPARE(box.caption, data->windowTitle());
        QCOMPARE(box.owner, data);
        QVERIFY2(box.text.startsWith(Msg("ExportFailed").section("%1", 0, 0)
                                     + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                 qPrintable(box.text));
        QVERIFY2(!box.text.endsWith(": "), qPrintable(box.text));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(fileBytes("plain.txt"), QByteArray("text"));
    }

    // Zoomed in, the picture is the zoomed chart the window shows, not the
    // whole recording; a right click opens the menu and leaves the zoom.
    void zoomedAsShown()
    {
        QWidget *area = showChart(true);
        QVERIFY(area);
        const QImage whole = grabbed(area);
        zoom();
        QVERIFY(peak->Chart1->chart()->isZoomed());
        const double from = peak->axisX->min(), to = peak->axisX->max();
        QTest::mouseClick(area, Qt::RightButton, {}, area->rect().center());
        QCOMPARE(peak->axisX->min(), from);
        QCOMPARE(peak->axisX->max(), to);
        const QImage zoomed = grabbed(area);
        savePicture(area, "zoomed.png", 0);
        savePicture(area, "zoomed.svg", 0);
        QCOMPARE(peak->axisX->min(), from);
        QImage saved;
        QVERIFY(saved.load("zoomed.png"));
        QCOMPARE(curvesAgree(zoomed, saved, plotOf(true), 1), QString());
        QVERIFY(!curvesAgree(whole, saved, plotOf(true), 1).isEmpty());
        QCOMPARE(run("rsvg-convert", {"-o", "zoomed-svg.png", "zoomed.svg"}), QString());
        QImage drawn;
        QVERIFY(drawn.load("zoomed-svg.png"));
        QImage onWhite(drawn.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, drawn);
        QCOMPARE(curvesAgree(zoomed, onWhite, plotOf(true), 1), QString());
        // Only the plot's part of the line: none beside it, over the axes.
        const QRect plot = peak->Chart1->chart()->plotArea().toRect();
        QVERIFY(inkPixels(onWhite, QRect(0, plot.top(), plot.left() - 3, plot.height()), kCurve).isEmpty());
        QVERIFY(inkPixels(onWhite, QRect(plot.right() + 3, plot.top(), area->width(), plot.height()), kCurve).isEmpty());
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstChartPicture t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_chartpicture.moc"
