#include "tables/transienttablewindow.h"

#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/windowpos.h"
#include "app/workdir.h"
#include "tables/transienttablemodel.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

namespace rq7 {

std::function<void(const QString &)> TTABLE1Form::openDocument = [](const QString &path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {

constexpr int kDesignWidth = 878;
constexpr int kDesignHeight = 619;

TableCaptions captions()
{
    TableCaptions c;
    c.date = Msg("Msg15").toLatin1();
    c.time = Msg("Msg16").toLatin1();
    c.interval = Msg("Msg23").toLatin1();
    c.lines = Msg("Msg14").toLatin1();
    return c;
}

QFont designFont(const char *family, int pixels, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

TTABLE1Form::TTABLE1Form()
{
    setUpWindow(this, QStringLiteral("TABLE1Form"), QStringLiteral("Peak Pressure P1"), kDesignWidth, kDesignHeight);
    newTransientTable(m_table, captions());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(designFont("Arial", 12, true));
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    connect(Edit1, &QLineEdit::textChanged, this, &TTABLE1Form::Edit1Change);

    buildGrid();
    buildButtons();

    Lines = new QLabel(this);
    Lines->setObjectName(QStringLiteral("Lines"));
    Lines->setFont(designFont("Arial", 13, true));
    Lines->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    Lines->setText(QStringLiteral("0 ") + Msg("Msg14"));
    for (const char *name : {"Bevel2", "Bevel1", "Bevel3", "Bevel4"}) {
        auto *bevel = new QFrame(this);
        bevel->setObjectName(QString::fromLatin1(name));
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        m_bevels << bevel;
    }
    Edit = new QPlainTextEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->hide();

    connect(SaveTXT, &QPushButton::clicked, this, &TTABLE1Form::SaveTXTClick1);
    connect(OpenTXT, &QPushButton::clicked, this, &TTABLE1Form::OpenTXTClick1);
    connect(Excel, &QPushButton::clicked, this, &TTABLE1Form::ExcelClick);
    connect(Copy, &QPushButton::clicked, this, &TTABLE1Form::CopyClick1);
    connect(Delete, &QPushButton::clicked, this, &TTABLE1Form::DeleteClick1);
    connect(BitBtn1, &QPushButton::clicked, this, &TTABLE1Form::BitBtn1Click1);
    connect(BitBtn2, &QPushButton::clicked, this, &TTABLE1Form::BitBtn2Click1);
    connect(GraphVisible, &QPushButton::clicked, this, &TTABLE1Form::GraphVisibleClick1);
    connect(CancelBtn, &QPushButton::clicked, this, &TTABLE1Form::CancelBtnClick1);
    // Print waits for the printing of tables and charts.

    layoutControls();
    LoadWindowPos(QStringLiteral("rq7cfg5.pos"), this);
}

void TTABLE1Form::buildGrid()
{
    m_model = new TransientTableModel(m_table, this);
    TBS = new QTableView(this);
    TBS->setObjectName(QStringLiteral("TBS"));
    TBS->setModel(m_model);
    TBS->setFont(designFont("Arial", 12, false));
    TBS->horizontalHeader()->hide();
    TBS->verticalHeader()->hide();
    TBS->horizontalHeader()->setDefaultSectionSize(65);
    TBS->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TBS->verticalHeader()->setMinimumSectionSize(1);
    TBS->verticalHeader()->setDefaultSectionSize(16);
    TBS->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TBS->setSelectionBehavior(QAbstractItemView::SelectRows);
    TBS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TBS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TBS->setWordWrap(false);
    TBS->setAccessibleDescription(QStringLiteral("peak pressure table"));
}

void TTABLE1Form::buildButtons()
{
    struct B {
        QPushButton **slot;
        const char *name;
        const char *caption;
        const char *hint;
        int y;
    };
    // In HoverMask bit order: SaveTXT 0x001 .. Excel 0x200 (BitBtn1, BitBtn2 in Panel3).
    const B buttons[] = {{&SaveTXT, "SaveTXT", "Save Txt", "Save Txt", 32},
                         {&Copy, "Copy", "Copy", "Copy", 112},
                         {&Delete, "Delete", "Delete", "Delete", 152},
                         {&OpenTXT, "OpenTXT", "Open Txt", "Open Txt", 208},
                         {&GraphVisible, "GraphVisible", "Graphics", "Graphics", 248},
                         {&CancelBtn, "CancelBtn", "Cancel", "Cancel", 296},
                         {&Print, "Print", "Print", "Print", 352},
                         {&BitBtn1, "BitBtn1", "EU", "EU-nummer-Format", 24},
                         {&BitBtn2, "BitBtn2", "US", "US-nummer-Format", 24},
                         {&Excel, "Excel", "Save to Excel", "Save data and open Excel", 72}};
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Label4 = new QLabel(QStringLiteral("Format "), Panel3);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(designFont("Arial", 12, true));
    Label4->setGeometry(14, 2, 80, 18);
    m_hover = new HoverGroup(this, false);
    for (const B &b : buttons) {
        const bool inPanel = *b.name == 'B';
        auto *button = new QPushButton(QString::fromLatin1(b.caption), inPanel ? Panel3 : static_cast<QWidget *>(this));
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.hint));
        button->setFont(designFont("Lucida Sans", 11, false));
        if (inPanel)
            button->setGeometry(QString::fromLatin1(b.name) == QLatin1String("BitBtn1") ? 8 : 56, b.y, 41, 25);
        else
            button->resize(87, 25);
        *b.slot = button;
        m_hoverButtons << button;
        m_hover->addButton(button);
    }
    m_hover->addSurface(this);
    m_hover->addSurface(Panel3);
}

int TTABLE1Form::HoverMask() const
{
    int mask = 0;
    for (int i = 0; i < m_hoverButtons.size(); ++i)
        if (m_hover->isFlagged(m_hoverButtons[i]))
            mask |= 1 << i;
    return mask;
}

void TTABLE1Form::layoutControls()
{
    // Title and grid follow the edges; the buttons keep their distance from
    // the top and right edges.
    const int w = width(), h = height();
    const int right = w - kDesignWidth; // 0 at the design size
    Edit1->setGeometry(8, 8, 751 + right, 23);
    TBS->setGeometry(8, 40, 751 + right, 564 + (h - kDesignHeight));
    const int ys[] = {32, 112, 152, 208, 248, 296, 352};
    for (int i = 0; i < 7; ++i)
        m_hoverButtons[i]->move(781 + right, ys[i]);
    Excel->move(781 + right, 72);
    Panel3->setGeometry(774 + right, 456, 102, 57);
    Lines->setGeometry(790 + right, 528, 86, 20);
    const int spans[4][2] = {{24, 185}, {200, 281}, {288, 329}, {344, 385}};
    for (int i = 0; i < 4; ++i)
        m_bevels[i]->setGeometry(773 + right, spans[i][0], 3, spans[i][1] - spans[i][0]);
}

void TTABLE1Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    FormResize();
}

void TTABLE1Form::FormResize()
{
    TBS->horizontalHeader()->setDefaultSectionSize(std::max(1, (TBS->width() / m_table.ColCount) * 95 / 100));
}

void TTABLE1Form::refreshChart()
{
    emit chartFilled(FillTransientChart(m_table, PressureUnit(m_table)));
    emit chartWanted();
}

bool TTABLE1Form::compose()
{
    m_table.title = Edit1->text().toLatin1();
    if (!ComposeTransientText(m_table, &m_image)) {
        prompt().message(QStringLiteral("The table is too large to be written as text."), windowTitle(), Icon::Critical,
                         Buttons::Ok);
        return false;
    }
    m_model->reload();
    refreshChart();
    return true;
}

void TTABLE1Form::parseImage(int typeCode, int rowCount)
{
    const bool read = ParseTransientText(m_table, m_image, typeCode, rowCount, captions());
    m_model->reload();
    if (!read)
        return;
    Edit1->setText(QString::fromLatin1(m_table.title));
    Lines->setText(QString::fromLatin1(m_table.linesLabel));
    FormResize();
    refreshChart();
}

void TTABLE1Form::showFileError(const QString &path, const QString &error)
{
    prompt().message(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral("\n") + error,
                     windowTitle(), Icon::Critical, Buttons::Ok);
}

void TTABLE1Form::SaveTXTClick1()
{
    FileRequest r;
    r.save = true;
    r.title = Msg("Msg10");
    r.defaultSuffix = QStringLiteral("TX1");
    r.filter = qtFilter(QStringLiteral("TX1 files (*.tx1)|*.tx1|Txt files (*.txt)|*.txt|Xls files (*.xls)|*.xls|"
                                       "Doc files (*.doc)|*.doc|All files (*.*)|*.*"));
    r.initialName = QStringLiteral("*.TX1");
    const QString path = prompt().chooseFile(r);
    if (path.isEmpty() || !compose())
        return;
    if (QFile(path).open(QIODevice::ReadOnly)
        && prompt().message(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), Msg("Msg8"), Icon::Question,
                            Buttons::YesNo)
               != Answer::Yes)
        return;
    // Written aside and renamed: a failed save never costs the old file.
    QString error;
    if (!writeWholeFile(path, m_image, &error))
        showFileError(path, error);
}

void TTABLE1Form::OpenTXTClick1()
{
    FileRequest r;
    r.title = Msg("Msg11");
    r.defaultSuffix = QStringLiteral("TX1");
    r.filter = qtFilter(QStringLiteral("TX1 files (*.tx1)|*.tx1|Txt files (*.txt)|*.txt|All files (*.*)|*.*"));
    r.initialName = QStringLiteral("*.TX1");
    const QString path = prompt().chooseFile(r);
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        showFileError(path, f.errorString());
        return;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        showFileError(path, f.errorString());
        return;
    }
    m_image = normalizedLineBreaks(bytes);
    parseImage(39, kTransientHeadRows);
}

void TTABLE1Form::ExcelClick()
{
    if (!compose())
        return;
    EnterWorkDir();
    const QString name = QStringLiteral("Default.xls");
    QFile::remove(name);
    QString error;
    if (!writeWholeFile(name, m_image, &error)) {
        showFileError(name, error);
        return;
    }
    openDocument(QFileInfo(name).absoluteFilePath());
}

void TTABLE1Form::CopyClick1()
{
    if (!compose())
        return;
    // The bytes a save writes, each one character of the program's 8-bit set.
    QApplication::clipboard()->setText(QString::fromLatin1(m_image));
}

void TTABLE1Form::DeleteClick1()
{
    for (int r = 1; r < m_table.RowCount; ++r)
        for (int c = 1; c < m_table.ColCount; ++c)
            m_table.cells.set(c, r, QByteArray());
    m_image.clear();
    m_table.RowCount = kTransientHeadRows;
    Lines->setText(QStringLiteral("0 ") + Msg("Msg14"));
    parseImage(39, kTransientHeadRows);
    emit chartCleared();
}

void TTABLE1Form::BitBtn1Click1()
{
    convertTransientEU(m_table);
    m_model->cellsChanged();
}

void TTABLE1Form::BitBtn2Click1()
{
    convertTransientUS(m_table);
    m_model->cellsChanged();
}

void TTABLE1Form::GraphVisibleClick1() { emit chartWanted(); }

void TTABLE1Form::CancelBtnClick1() { hide(); }

void TTABLE1Form::Edit1Change()
{
    m_table.title = Edit1->text().toLatin1();
    emit titleChanged(Edit1->text());
}

} // namespace rq7
