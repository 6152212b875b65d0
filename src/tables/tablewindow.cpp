/*
 * Shows either data table in one window: a title field, a column of buttons, bevels and a grid
 * over a TableModel, with actions to save, open, copy, delete, convert number formats, hand the
 * table to Excel, and print. Setup takes two steps. The constructor makes the controls, and
 * finishSetUp must then be given the table's cells and counts before the grid, export setup and
 * layout exist. The text image in m_image sits between the cells and files: compose writes it from
 * the cells for saving, copying and Excel, and opening or deleting reads it back through
 * parseImage. Steps that change the cells call settleExport first.
 */
#include "tables/tablewindow.h"

#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/userfile.h"
#include "app/windowpos.h"
#include "app/workdir.h"
#include "app/printing.h"
#include "tables/tablemodel.h"
#include "tables/tableprint.h"
#include "tables/tabletext.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

namespace rq7 {

// A replaceable static that opens the path with the desktop's handler for it; false means nothing
// was opened, and ExcelClick tells the user so.
std::function<bool(const QString &)> TableWindow::openDocument = [](const QString &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {

QFont designFont(const char *family, int pixels, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

void GridCells::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell's own background wins over the selection highlight, so fixed cells stay grey when
    // selected. Their text also stays black.
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant own = index.data(Qt::BackgroundRole);
    QColor background = option.palette.color(QPalette::Base);
    if (own.canConvert<QColor>())
        background = own.value<QColor>();
    else if (selected)
        background = option.palette.color(QPalette::Highlight);
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setPen(selected && !own.isValid() ? option.palette.color(QPalette::HighlightedText) : QColor(0, 0, 0));
    painter->setFont(option.font);
    painter->setClipRect(option.rect);
    // Text is inset by 2 pixels and clipped to the cell, so a long text never spills into its
    // neighbours.
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

TableWindow::TableWindow(const TableWindowDesign &design) : m_design(design)
{
    setUpWindow(this, QString::fromLatin1(design.objectName), QString::fromLatin1(design.caption), design.width,
                design.height);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(designFont("Arial", 12, true));
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    connect(Edit1, &QLineEdit::textChanged, this, &TableWindow::Edit1Change);

    buildButtons();

    Lines = new QLabel(this);
    Lines->setObjectName(QStringLiteral("Lines"));
    Lines->setFont(designFont("Arial", 13, true));
    Lines->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    Lines->setText(QStringLiteral("0 ") + Msg("Msg14"));
    // The bevels are kept in this order: layoutControls pairs m_bevels[i] with bevelSpans[i], and
    // keepInSight takes the first bevel as the left edge of the button column.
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

    connect(Excel, &QPushButton::clicked, this, &TableWindow::ExcelClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TableWindow::BitBtn1Click1);
    connect(BitBtn2, &QPushButton::clicked, this, &TableWindow::BitBtn2Click1);
    connect(Print, &QPushButton::clicked, this, &TableWindow::printTable);
    // The filter lets eventFilter see presses on Print, where the right or middle button opens the
    // preview.
    Print->installEventFilter(this);
}

// Only pointers to the cells and counts are kept, and the model keeps references, so all three
// must outlive the window. Until this runs, TBS and m_model are not set.
void TableWindow::finishSetUp(CellStore &cells, int &rowCount, const int &colCount)
{
    m_cells = &cells;
    m_rowCount = &rowCount;
    m_colCount = &colCount;
    m_model = new TableModel(cells, rowCount, colCount, this);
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
    TBS->setItemDelegate(new GridCells(TBS));
    TBS->lower(); // under the buttons should the window get very narrow
    setUpExport();
    layoutControls();
    LoadWindowPos(QString::fromLatin1(m_design.posFile), this);
}

void TableWindow::buildButtons()
{
    struct B {
        QPushButton **slot;
        const char *name;
        const char *caption;
        const char *hint;
    };
    // In HoverMask bit order: SaveTXT 0x001 .. Excel 0x200 (BitBtn1, BitBtn2 in Panel3).
    const B buttons[] = {{&SaveTXT, "SaveTXT", "Save Txt", "Save Txt"},
                         {&Copy, "Copy", "Copy", "Copy"},
                         {&Delete, "Delete", "Delete", "Delete"},
                         {&OpenTXT, "OpenTXT", "Open Txt", "Open Txt"},
                         {&GraphVisible, "GraphVisible", "Graphics", "Graphics"},
                         {&CancelBtn, "CancelBtn", "Cancel", "Cancel"},
                         {&Print, "Print", "Print", "Print"},
                         {&BitBtn1, "BitBtn1", "EU", "EU-nummer-Format"},
                         {&BitBtn2, "BitBtn2", "US", "US-nummer-Format"},
                         {&Excel, "Excel", "Save to Excel", "Save data and open Excel"}};
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Label4 = new QLabel(QStringLiteral("Format "), Panel3);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(designFont("Arial", 12, true));
    Label4->setGeometry(14, 2, 80, 18);
    m_hover = new HoverGroup(this, false);
    for (const B &b : buttons) {
        // Only the names starting with 'B', BitBtn1 and BitBtn2, go into Panel3; the rest sit on
        // the window.
        const bool inPanel = *b.name == 'B';
        auto *button = new QPushButton(QString::fromLatin1(b.caption), inPanel ? Panel3 : static_cast<QWidget *>(this));
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.hint));
        button->setFont(designFont("Lucida Sans", 11, false));
        if (inPanel)
            button->setGeometry(QString::fromLatin1(b.name) == QLatin1String("BitBtn1") ? 8 : 56, 24, 41, 25);
        else
            button->resize(87, 25);
        *b.slot = button;
        // The list follows the array order, which fixes HoverMask's bit for each button and makes
        // the first seven the column that layoutControls moves.
        m_hoverButtons << button;
        m_hover->addButton(button);
    }
    m_hover->addSurface(this);
    m_hover->addSurface(Panel3);
}

// Bit i is set when the i-th button is flagged: with Copy and Excel flagged the mask is 0x002 |
// 0x200 = 0x202.
int TableWindow::HoverMask() const
{
    int mask = 0;
    for (int i = 0; i < m_hoverButtons.size(); ++i)
        if (m_hover->isFlagged(m_hoverButtons[i]))
            mask |= 1 << i;
    return mask;
}

void TableWindow::layoutControls()
{
    // Title and grid follow the edges; the buttons keep their distance from
    // the top and right edges.
    const TableWindowDesign &d = m_design;
    // A window 40 pixels wider than the design gives right 40, so the title and grid grow by 40
    // and the buttons move 40 to the right.
    const int right = width() - d.width; // 0 at the design size
    Edit1->setGeometry(8, 8, d.gridWidth + right, 23);
    if (TBS)
        TBS->setGeometry(8, 40, d.gridWidth + right, d.gridHeight + (height() - d.height));
    // The first seven buttons, SaveTXT through Print, each get their own design height; Excel and
    // the two buttons in Panel3 are placed separately.
    for (int i = 0; i < 7; ++i)
        m_hoverButtons[i]->move(d.buttonX + right, d.buttonY[i]);
    Excel->move(d.buttonX + right, d.excelY);
    Panel3->setGeometry(d.panel.translated(right, 0));
    Lines->setGeometry(d.lines.x() + right, d.lines.y(), 86, 20);
    for (int i = 0; i < 4; ++i)
        m_bevels[i]->setGeometry(d.bevelX + right, d.bevelSpans[i][0], 3, d.bevelSpans[i][1] - d.bevelSpans[i][0]);
}

// Gives two global rectangles: the title strip from the frame's top down to just above the grid,
// and the button column from the first bevel to the frame's right edge, down to the bottom of
// Lines. Before finishSetUp the strip ends below Edit1.
QList<QRect> TableWindow::keepInSight() const
{
    const QRect frame = frameGeometry();
    const QPoint client = mapToGlobal(QPoint(0, 0));
    const int gridTop = client.y() + (TBS ? TBS->y() : Edit1->geometry().bottom() + 1);
    const QRect title(frame.topLeft(), QPoint(frame.right(), gridTop - 1));
    const int buttonsLeft = client.x() + m_bevels.first()->x();
    const QRect buttons(QPoint(buttonsLeft, frame.top()),
                        QPoint(frame.right(), client.y() + Lines->geometry().bottom()));
    return {title, buttons};
}

void TableWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    // TBS is unset until finishSetUp, so column widths wait for it.
    if (TBS)
        FormResize();
}

void TableWindow::FormResize()
{
    // Columns share 95 % of the grid's width, at least 1 pixel each: a 800-pixel grid with 10
    // columns gives (800 / 10) * 95 / 100 = 76.
    TBS->horizontalHeader()->setDefaultSectionSize(std::max(1, (TBS->width() / columns()) * 95 / 100));
}

// The title is taken from Edit1 as 8-bit bytes before the image is written. A table too large for
// the image is reported, and false makes every caller stop before touching a file or the
// clipboard.
bool TableWindow::compose()
{
    setTitle(Edit1->text().toLatin1());
    if (!writeImage(&m_image)) {
        prompt().message(Msg("TableTooLarge"), windowTitle(), Icon::Critical, Buttons::Ok);
        return false;
    }
    m_model->reload();
    tableWritten();
    return true;
}

void TableWindow::parseImage(int typeCode, int rowCount)
{
    settleExport();
    const bool read = readImage(m_image, typeCode, rowCount);
    // The width first: the grid then makes a wide table's columns at their
    // width, rather than making them and resizing every one.
    if (read)
        FormResize();
    // The model is reset even when nothing was read, so the grid matches the cells either way.
    // Only a successful read updates the title, the lines label and tableRead.
    m_model->reload();
    if (!read)
        return;
    Edit1->setText(QString::fromLatin1(title()));
    Lines->setText(QString::fromLatin1(linesLabel()));
    tableRead();
}

void TableWindow::loadImage(const QByteArray &bytes)
{
    settleExport();
    // The image is made only up to imageLimit characters, since the reader takes no more.
    m_image = normalizedLineBreaks(bytes, imageLimit());
}

void TableWindow::showFileError(const QString &path, const QString &error)
{
    prompt().message(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral("\n") + error,
                     windowTitle(), Icon::Critical, Buttons::Ok);
}

FileRequest TableWindow::fileRequest(bool save, const char *title, const char *filter) const
{
    const QString suffix = QString::fromLatin1(m_design.suffix);
    return rq7::fileRequest(save, Msg(title), QString::fromLatin1(filter), suffix, QStringLiteral("*.") + suffix);
}

void TableWindow::saveTxt()
{
    PromptOwner owner(this);
    const QString path = prompt().chooseFile(fileRequest(true, m_design.saveTitle, m_design.saveFilter));
    // Nothing is written when no path is chosen or compose fails.
    if (path.isEmpty() || !compose())
        return;
    // A file that opens for reading counts as existing and asks for overwriting; any answer but
    // Yes keeps it.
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

void TableWindow::openTxt()
{
    PromptOwner owner(this);
    const QString path = prompt().chooseFile(fileRequest(false, m_design.openTitle, m_design.openFilter));
    if (path.isEmpty())
        return;
    QFile f(path);
    QString error;
    // Each way opening can fail gets its own message, and reading starts only on Opened.
    switch (openUserFile(f, &error)) {
    case UserFileOpen::Opened: break;
    case UserFileOpen::NotRegular:
        prompt().message(notRegularText(path), windowTitle(), Icon::Warning, Buttons::Ok);
        return;
    case UserFileOpen::Failed: showFileError(path, error); return;
    }
    // No more of the file than the reader takes: a file of any size opens
    // in the time and memory of its first part.
    QByteArray image;
    bool more = false;
    if (!readTextImage(f, imageLimit(), &image, &error, &more)) {
        showFileError(path, error);
        return;
    }
    f.close();
    m_image = std::move(image);
    parseImage(openTypeCode(), headRows());
    // A table shorter than its file is said, never left to be found.
    const QString lines = QString::number(std::max(0, rowCount() - headRows()));
    const QString name = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A row cut is reported in preference to a text cut. The line count is the rows below the head
    // rows, at least 0.
    if (rowsCut())
        prompt().message(Msg("OpenRowsCut").arg(lines, name), windowTitle(), Icon::Warning, Buttons::Ok);
    else if (more)
        prompt().message(Msg("OpenTextCut").arg(lines, name, QString::number(imageLimit())), windowTitle(),
                         Icon::Warning, Buttons::Ok);
}

void TableWindow::ExcelClick()
{
    PromptOwner owner(this);
    if (!compose())
        return;
    EnterWorkDir();
    const QString name = QStringLiteral("Default.xls");
    // The fixed name in the work directory is removed first, so an old Default.xls is gone even
    // when the new write fails.
    QFile::remove(name);
    QString error;
    if (!writeWholeFile(name, m_image, &error)) {
        showFileError(name, error);
        return;
    }
    const QString path = QFileInfo(name).absoluteFilePath();
    // The file is there even so; the user must learn where to find it.
    if (!openDocument(path))
        prompt().message(Msg("ExcelNotOpened").arg(QDir::toNativeSeparators(path)), windowTitle(), Icon::Warning,
                         Buttons::Ok);
}

void TableWindow::copyTable()
{
    PromptOwner owner(this);
    if (!compose())
        return;
    // The bytes a save writes, each one character of the program's 8-bit set.
    QApplication::clipboard()->setText(QString::fromLatin1(m_image));
}

// Both ranges passed start at 1, so column 0 and row 0 are never erased.
void TableWindow::clearCells(int rows) { m_cells->eraseIn(1, *m_colCount - 1, 1, rows - 1); }

void TableWindow::emptyForUpload()
{
    settleExport();
    // At least 24000 rows are erased, even in a shorter table, before the row count drops to 1.
    clearCells(std::max(rowCount(), 24000));
    *m_rowCount = 1;
    m_model->reload();
}

void TableWindow::deleteTable()
{
    settleExport();
    clearCells(rowCount());
    *m_rowCount = headRows();
    m_image.clear();
    Lines->setText(QStringLiteral("0 ") + Msg("Msg14"));
    parseImage(openTypeCode(), headRows());
    tableDeleted();
}

void TableWindow::BitBtn1Click1()
{
    settleExport();
    // BitBtn1 (EU) converts with true and BitBtn2 (US) with false. The counts stay as they are, so
    // cellsChanged repaints without a reset.
    convert(true);
    m_model->cellsChanged();
}

void TableWindow::BitBtn2Click1()
{
    settleExport();
    convert(false);
    m_model->cellsChanged();
}

void TableWindow::Edit1Change()
{
    // toLatin1 stores characters outside Latin-1 as '?', so the stored title can differ from what
    // the field shows.
    setTitle(Edit1->text().toLatin1());
    emit titleChanged(Edit1->text());
}

bool TableWindow::eventFilter(QObject *watched, QEvent *event)
{
    // PrintxMouseDown: the right or middle button toggles the preview.
    if (watched == Print && event->type() == QEvent::MouseButtonPress)
        printButtonPressed(static_cast<QMouseEvent *>(event)->button(), [this] { previewTable(); });
    // The event still goes on to the button, so a left click still prints.
    return QWidget::eventFilter(watched, event);
}

void TableWindow::printTable()
{
    // The page questions come up over this window, not over the preview
    // or the main window, whichever is active between them.
    PromptOwner owner(this);
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled printer setup prints nothing and asks no page questions.
    if (!prompt().setupPrinter(printer, windowTitle()))
        return;
    PageOutput out;
    out.printer = &printer;
    // The printed title is Edit1's text as shown, not the stored 8-bit title.
    rq7::printTable(printRules(), {m_cells, *m_rowCount, *m_colCount, Edit1->text()}, out, printerScale(printer.width()));
}

void TableWindow::previewTable()
{
    PromptOwner owner(this);
    PageOutput out;
    // The preview takes its pages through the preview hooks instead of a printer, at the preview's
    // own scale.
    out.preview = previewHooks().show;
    rq7::printTable(printRules(), {m_cells, *m_rowCount, *m_colCount, Edit1->text()}, out, previewScale());
}

} // namespace rq7
