/*
 * Builds the chart window's widgets at fixed positions, draws the chart into its own image and
 * shows that image through a small widget that paints it as is. A refill reads the check boxes and
 * the Max and Min edits through view(), fits the picture to the display widget's size and ratio,
 * and draws the table into it. It also keeps the unit set and view it drew with, so pictureSource
 * can draw the same chart again through any painter. Each entered limit is saved to the settings
 * file, read back and then drawn, so the edits show the values as the file parses them. Nothing is
 * drawn until setTable has handed in a table.
 */
#include "charts/currentchartwindow.h"

#include "app/helpers.h"
#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/settingsfiles.h"
#include "app/workdir.h"
#include "charts/chartpicture.h"
#include "charts/chartprint.h"
#include "charts/maxminsettings.h"
#include "charts/picturemenu.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace rq7 {

namespace {

// Image1: the chart picture, shown as drawn.
class ChartPicture : public QWidget {
public:
    // The image is held by reference, so each paint shows whatever the window's m_picture holds at
    // that moment, even after fitChartPicture has remade it.
    ChartPicture(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Moved to a screen of another ratio: drawn again for it.
        if (m_image.devicePixelRatio() != devicePixelRatioF())
            if (auto *chart = qobject_cast<TGForm2 *>(window()))
                chart->refillSoon();
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    const QImage &m_image;
};

// Each colour component is XORed with 0x55 to give the hover colour; for example, red (255, 0, 0)
// becomes (170, 85, 85).
QColor hoverColour(const QColor &c) { return QColor(c.red() ^ 0x55, c.green() ^ 0x55, c.blue() ^ 0x55); }

} // namespace

TGForm2::TGForm2()
{
    setUpWindow(this, QStringLiteral("GForm2"), QStringLiteral("Current Data Graphics"), 1000, 600);
    // Fixes the window at whatever size setUpWindow gave it.
    setFixedSize(size());
    // Every shared channel buffer starts with a count of zero until a refill fills it.
    for (ChartChannel &ch : ChartChannels())
        ch.count = 0;

    // Starts at ratio 1 with Image1's size; the first refill's fitChartPicture remakes it if the
    // screen's ratio differs.
    m_picture = QImage(880, 500, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    Image1 = new ChartPicture(m_picture, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 50, 880, 500);
    pictureMenu = new PictureMenu(Image1, [this] { saveChartPicture(pictureSource(), windowTitle(), this); });

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    QFont bold = Edit1->font();
    bold.setBold(true);
    Edit1->setFont(bold);
    Edit1->setGeometry(10, 12, 880, 24);

    hover = new HoverGroup(this, false);
    static const char *const names[kChannels] = {"P1", "P2", "T", "Q/N", "POW"};
    const int x = 900;
    int y = 50;
    // Each channel block is 76 pixels high: the check box at y, Max at y + 22 and Min at y + 46.
    // Labels are numbered 3 + 2k + m (Label3 to Label12) and edits 2 + 2k + m (Edit2 to Edit11).
    for (int k = 0; k < kChannels; ++k) {
        const QColor colour = channelColour(k);
        Graph[k] = new QCheckBox(QString::fromLatin1(names[k]), this);
        Graph[k]->setObjectName(QStringLiteral("Graph%1").arg(k + 1));
        Graph[k]->setChecked(true);
        Graph[k]->setGeometry(x, y, 90, 20);
        hover->addButton(Graph[k], colour, hoverColour(colour));
        connect(Graph[k], &QCheckBox::clicked, this, &TGForm2::refillChart);
        for (int m = 0; m < 2; ++m) {
            const bool max = m == 0;
            auto *label = new QLabel(max ? QStringLiteral("Max") : QStringLiteral("Min"), this);
            label->setObjectName(QStringLiteral("Label%1").arg(3 + 2 * k + m));
            label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
            label->setCursor(Qt::PointingHandCursor);
            label->setGeometry(x, y + 22 + 24 * m, 30, 21);
            // A press on a label fills its edit from the column's extreme; a press on an edit
            // first saves and reloads the settings (see eventFilter).
            label->installEventFilter(this);
            auto *edit = new QLineEdit(max ? QStringLiteral("100") : QStringLiteral("0"), this);
            edit->setObjectName(QStringLiteral("Edit%1").arg(2 + 2 * k + m));
            edit->setGeometry(x + 32, y + 22 + 24 * m, 62, 21);
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::returnPressed, this, &TGForm2::limitEntered);
            (max ? MaxLabel : MinLabel)[k] = label;
            (max ? MaxEdit : MinEdit)[k] = edit;
        }
        y += 76;
    }
    // After the loop, y is 50 + 5 * 76 = 430, so the Date and Time labels sit below the fifth
    // block.
    Label1 = new QLabel(QStringLiteral("Date"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(x, y + 4, 96, 20);
    Label2 = new QLabel(QStringLiteral("Time"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(x, y + 26, 96, 20);
    Print = new QPushButton(QStringLiteral("Print"), this);
    Print->setObjectName(QStringLiteral("Print"));
    Print->setGeometry(x, y + 56, 87, 25);
    hover->addButton(Print);
    hover->addSurface(this);
    // A click prints through the print dialog; eventFilter also sees the press and hands its
    // button to printButtonPressed with the preview as the action.
    connect(Print, &QPushButton::clicked, this, [this] { printCurrentChart(1); });
    Print->installEventFilter(this);

    // A timer rather than a posted call, so the event loop takes its turn
    // between the table's reading and the drawing.
    m_refill = new QTimer(this);
    m_refill->setSingleShot(true);
    m_refill->setInterval(1);
    connect(m_refill, &QTimer::timeout, this, &TGForm2::refillChart);

    // When the ini subdirectory cannot be entered, the edits keep their initial texts 100 and 0.
    loadMaxMinSettings();
}

void TGForm2::refillSoon() { m_refill->start(); }

bool TGForm2::refillPending() const { return m_refill->isActive(); }

CurrentChartView TGForm2::view() const
{
    // span is left at its default here; refillCurrentChart takes the span from the table.
    CurrentChartView v;
    for (int k = 0; k < kChannels; ++k) {
        v.settings.checked[k] = Graph[k]->isChecked();
        v.settings.maxText[k] = MaxEdit[k]->text().toLatin1();
        v.settings.minText[k] = MinEdit[k]->text().toLatin1();
    }
    v.title = windowTitle();
    v.timeCaption = Msg("Msg32");
    return v;
}

void TGForm2::refillChart()
{
    // Stopping the timer keeps a refill that is still pending from running again straight after
    // this one.
    m_refill->stop();
    // The picture is fitted before the table check, so even without a table it is remade white
    // whenever its size or ratio is off.
    fitChartPicture(m_picture, Image1->size(), Image1->devicePixelRatioF());
    // Cleared first, so a refill without a table, or one that does not draw, leaves pictureSource
    // painting only white.
    m_drawn = false;
    if (!m_table)
        return;
    const FillResult r = refillCurrentChart(m_picture, *m_table, view(), ChartChannels(), &m_printed);
    m_drawn = r.draw;
    m_unitSet = UnitSet(*m_table);
    // view() is taken again with the table's span, so later pictures repeat this drawing even
    // after the edits change.
    m_drawnView = view();
    m_drawnView.span = tableSpan(*m_table);
    Label1->setText(QString::fromLatin1(r.label1));
    Label2->setText(QString::fromLatin1(r.label2));
    Image1->update();
}

void TGForm2::saveMaxMinSettings()
{
    // If the ini subdirectory cannot be entered, nothing is written and the work directory is
    // entered again.
    if (!EnterWorkSubdir(QStringLiteral("\\ini"))) {
        EnterWorkDir();
        return;
    }
    std::array<QByteArray, kLimitTexts> texts;
    for (int k = 0; k < kChannels; ++k) {
        // An empty edit is reset to 100 or 0 both on screen and in the file; Max texts go to even
        // positions and Min texts to odd ones.
        if (MaxEdit[k]->text().isEmpty())
            MaxEdit[k]->setText(QStringLiteral("100"));
        if (MinEdit[k]->text().isEmpty())
            MinEdit[k]->setText(QStringLiteral("0"));
        texts[2 * k] = MaxEdit[k]->text().toLatin1();
        texts[2 * k + 1] = MinEdit[k]->text().toLatin1();
    }
    // Nothing is reported: a directory that cannot be written keeps the
    // limits in the edits only.
    writeWholeFile(QString::fromLatin1(kMaxMinWriteName), formatMaxMinSettings(texts));
    EnterWorkDir();
}

void TGForm2::loadMaxMinSettings()
{
    if (!EnterWorkSubdir(QStringLiteral("\\ini"))) {
        EnterWorkDir();
        return;
    }
    const QString name = findMaxMinFile(QDir::currentPath());
    // Reads at most 1 << 16 = 65536 bytes; when no file is found, the edits stay as they are.
    const std::optional<QByteArray> data = name.isEmpty() ? std::nullopt : readSmallFile(name, 1 << 16);
    if (data) {
        const std::array<double, kLimitTexts> v = parseMaxMinSettings(*data);
        for (int i = 0; i < kLimitTexts; ++i)
            (i % 2 == 0 ? MaxEdit : MinEdit)[i / 2]->setText(formatLimit(v[i]));
    }
    EnterWorkDir();
}

void TGForm2::limitEntered()
{
    // Saving and reloading before drawing rewrites the edits in the file's parsed form; for
    // example, an unreadable Max text becomes 100.
    saveMaxMinSettings();
    loadMaxMinSettings();
    refillChart();
}

void TGForm2::fillLimit(int channel, bool max)
{
    // A channel outside 0 to 4 is ignored.
    if (channel < 0 || channel >= kChannels)
        return;
    CurrentTable empty;
    // Without a table, an empty table is searched.
    const float v = findColumnExtreme(m_table ? *m_table : empty, max, channel, ChartChannels());
    (max ? MaxEdit : MinEdit)[channel]->setText(formatLimit(v));
    limitEntered();
}

void TGForm2::printCurrentChart(int mode)
{
    ChartPage c;
    c.title = Edit1->text();
    c.date = Label1->text();
    c.time = Label2->text();
    // Prints the ratio-1 copy when one exists, otherwise the picture on screen.
    printChartPicture(c, m_printed.isNull() ? m_picture : m_printed, QStringLiteral("graph2.bmp"), mode == 1,
                      windowTitle());
}

PictureSource TGForm2::pictureSource() const
{
    PictureSource s;
    s.size = Image1->size();
    s.dpi = Image1->logicalDpiY();
    s.title = windowTitle();
    s.description = Edit1->text();
    // Drawn again through the painter, not the picture copied: lines and
    // texts in an SVG or a PDF, fine lines in the PNG at twice the size.
    if (m_drawn)
        s.paint = [size = s.size, unitSet = m_unitSet, view = m_drawnView](QPainter &p) {
            p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            drawCurrentChart(p, size, unitSet, view, ChartChannels());
        };
    else
        s.paint = [size = s.size](QPainter &p) { p.fillRect(QRect(QPoint(0, 0), size), Qt::white); };
    return s;
}

bool TGForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Print && event->type() == QEvent::MouseButtonPress)
        printButtonPressed(static_cast<QMouseEvent *>(event)->button(), [this] { printCurrentChart(0); });
    if (event->type() == QEvent::MouseButtonPress) {
        for (int k = 0; k < kChannels; ++k) {
            if (watched == MaxLabel[k] || watched == MinLabel[k]) {
                fillLimit(k, watched == MaxLabel[k]);
                // Consuming the press keeps the label from handling it further.
                return true;
            }
            if (watched == MaxEdit[k] || watched == MinEdit[k]) {
                saveMaxMinSettings();
                loadMaxMinSettings();
                break; // the edit still takes the click
            }
        }
    }
    // Every event not consumed above is passed on, including presses on the edits and on Print.
    return QWidget::eventFilter(watched, event);
}

} // namespace rq7
