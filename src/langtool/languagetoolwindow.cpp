/*
 * Edits, checks and downloads the device's language table in a 5×5 grid, TBS. Row 0 holds the
 * headers, column 0 the row numbers, and columns 1 to 4 the maximum length, English, translation
 * and check mark. grid() and setGrid() convert between the widget and LanguageGrid, the form the
 * text and source code in languagetable uses. checkTable() runs that check and copies the column-4
 * marks back into the widget. The lamp turns green only when the table is ok and the link has
 * echo. Download1Click() opens the port and starts LanguageDownload, which Timer1 drives. Column
 * widths are saved to the ini subdirectory on close and loaded once Timer0 has ticked three times.
 */
#include "langtool/languagetoolwindow.h"
#include "app/messages.h"

#include "app/circle.h"
#include "app/helpers.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/windowpos.h"
#include "app/workdir.h"
#include "langtool/languagedownload.h"
#include "langtool/languagetable.h"
#include "link/comlink.h"
#include "link/statusline.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace rq7 {

namespace {

// Design size of the window: layoutControls shifts the grid's right edge and the right-hand column
// by the difference from kClientWidth, e.g. at width 1000 the grid is 740 wide and the column
// starts at x 760.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
constexpr int kMenuHeight = 24;
constexpr int kRightColumn = 560;

// While Check is ticked: teal cells, red where the row is unfit, yellow
// text wrapped from the cell's top-left corner.
class CheckedCells : public QStyledItemDelegate {
public:
    // Holds the checkbox and reads it at every paint, so ticking Check changes the colours on the
    // next repaint without swapping delegates.
    CheckedCells(const QCheckBox *check, QObject *parent) : QStyledItemDelegate(parent), m_check(check) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The header row, the row-number column and every cell while Check is unticked keep the
        // default painting.
        if (!m_check->isChecked() || index.row() == 0 || index.column() == 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The row's mark in column 4, written by checkTable: "X" paints red, while "+" or an empty
        // mark paints teal.
        const bool unfit = index.sibling(index.row(), 4).data().toString() == QLatin1String("X");
        // Saved and restored so the pen and font set here do not carry over to cells painted
        // afterwards with the same painter.
        p->save();
        p->fillRect(option.rect, unfit ? QColor(255, 0, 0) : QColor(0, 128, 128));
        p->setPen(QColor(255, 255, 0));
        p->setFont(option.font);
        p->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, index.data().toString());
        p->restore();
    }

private:
    const QCheckBox *m_check;
};

// Builds a label that is never shown and only holds text that other methods read, such as the
// close question and the header captions.
QLabel *hiddenLabel(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    return l;
}

} // namespace

TForm2::TForm2()
{
    setUpWindow(this, QStringLiteral("Form2"), QStringLiteral("Language download"), kClientWidth, kClientHeight);
    // While this window is open the device answers slowly: the port opens
    // with the long per-byte wait.
    link().slowWanted = [this] { return isVisible(); };

    Label1 = hiddenLabel(this, "Label1", "Close Tavex?");
    Label10 = hiddenLabel(this, "Label10", "Max.len");
    Label11 = hiddenLabel(this, "Label11", "English");
    Label12 = hiddenLabel(this, "Label12", "2nd.language");

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Adds a menu entry, straight onto the bar when menu is null, and connects it to a member slot
    // taking no arguments and returning nothing.
    auto entry = [this](QMenu *menu, const char *name, const QString &caption, void (TForm2::*slot)()) {
        QAction *a = menu ? menu->addAction(caption) : MainMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Exit is wired through a lambda because Exit1Click returns bool, which the slot type of entry
    // does not accept.
    QAction *exit = MainMenu1->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, [this] { Exit1Click(); });
    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    entry(file, "New1", QStringLiteral("&New"), &TForm2::New1Click);
    entry(file, "Read1", QStringLiteral("&Read"), &TForm2::Read1Click);
    entry(file, "Save1", QStringLiteral("Save"), &TForm2::Save1Click);
    QMenu *edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    entry(edit, "Copy1", QStringLiteral("&Copy"), &TForm2::Copy1Click);
    entry(edit, "Paste1", QStringLiteral("&Paste"), &TForm2::Paste1Click);
    QMenu *device = MainMenu1->addMenu(QStringLiteral("De&vice"));
    device->setObjectName(QStringLiteral("Device1"));
    entry(device, "Download1", QStringLiteral("&Download"), &TForm2::Download1Click);

    // Qt's own headers are hidden because row 0 and column 0 of the grid stand in for them.
    TBS = new QTableWidget(5, 5, this);
    TBS->setObjectName(QStringLiteral("TBS"));
    TBS->horizontalHeader()->hide();
    TBS->verticalHeader()->hide();
    TBS->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TBS->verticalHeader()->setMinimumSectionSize(1);
    TBS->verticalHeader()->setDefaultSectionSize(18);
    TBS->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const int widths[5] = {64, 146, 163, 64, 64};
    for (int c = 0; c < 5; ++c)
        TBS->setColumnWidth(c, widths[c]);
    TBS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing start an edit without a double click first.
    TBS->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                         | QAbstractItemView::AnyKeyPressed);
    // The viewport's double clicks go to eventFilter, which toggles whether column 0 can be
    // edited.
    TBS->viewport()->installEventFilter(this);

    // The red lamp shows by default; showLamp swaps it for the green one.
    Shape1 = new Circle(QColor(255, 0, 0), this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape2 = new Circle(QColor(0, 255, 0), this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->hide();
    Check = new QCheckBox(QStringLiteral("Check"), this);
    Check->setObjectName(QStringLiteral("Check"));
    Check->setChecked(true);
    // Only a user click fires clicked, not setChecked, so the marks and lamp are refreshed when
    // the user ticks or unticks the box.
    connect(Check, &QCheckBox::clicked, this, [this] { checkTable(); });
    TBS->setItemDelegate(new CheckedCells(Check, TBS));
    Label2 = new QLabel(QStringLiteral("Download"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, 19);
    Bar->setValue(0);
    Bar->setTextVisible(false);
    Label3 = new QLabel(QStringLiteral("Status"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    // Hidden text image of the table, which the File and Edit actions fill with the text they read
    // or write.
    ED = new QPlainTextEdit(QStringLiteral("RichEdit"), this);
    ED->setObjectName(QStringLiteral("ED"));
    ED->hide();
    ME = new QPlainTextEdit(this);
    ME->setObjectName(QStringLiteral("ME"));
    ME->setReadOnly(true);
    ME->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ME->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ME->setLineWrapMode(QPlainTextEdit::NoWrap);
    ME->hide();

    setHeaders();
    numberRows();

    // One-shot by counting: on the third 50 ms tick, about 150 ms after construction, it stops and
    // loads the widths; m_timer0Ticks is never reset.
    Timer0 = new QTimer(this);
    Timer0->setObjectName(QStringLiteral("Timer0"));
    Timer0->setInterval(50);
    connect(Timer0, &QTimer::timeout, this, [this] {
        if (++m_timer0Ticks >= 3) {
            Timer0->stop();
            loadColumnWidths();
        }
    });
    Timer0->start();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 is handed to LanguageDownload, and each 20 ms tick becomes one download->tick().
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

    download = new LanguageDownload(Timer1, this);
    download->rowCount = [this] { return TBS->rowCount(); };
    // The download fetches each row's column-3 text (the translation) as Latin-1 bytes when it
    // asks for it; a row without an item gives empty bytes.
    download->rowText = [this](int row) {
        const QTableWidgetItem *i = TBS->item(row, 3);
        return i ? i->text().toLatin1() : QByteArray();
    };
    // A silent device is retried without end: the status line says so.
    auto *statusLine = new StatusLine(Label3, this);
    statusLine->follow(download);
    connect(download, &LanguageDownload::status, statusLine, &StatusLine::show);
    connect(download, &LanguageDownload::detail, Label4, &QLabel::setText);
    connect(download, &LanguageDownload::barRange, Bar, &QProgressBar::setRange);
    connect(download, &LanguageDownload::barValue, Bar, &QProgressBar::setValue);
    // The read-back table appears in ME, which Download1Click hides again before the next
    // download.
    connect(download, &LanguageDownload::readBack, this, [this](const QByteArray &table) {
        ME->setPlainText(QString::fromLatin1(table));
        ME->show();
    });
    connect(download, &LanguageDownload::echoTimeOut, this,
            [] { prompt().message(Msg("EchoTimeOut"), Msg("TransferError"), Icon::None, Buttons::Ok); });
    connect(&link(), &ComLink::echoChanged, this, [this] { showLamp(); });

    // Same file name as SaveWindowPos in Exit1Click.
    LoadWindowPos(QStringLiteral("rq7cfg12.pos"), this);
    // A hidden window gets its resize event only when first shown; the
    // widths shared out at start-up need the grid's real width before that.
    layoutControls();
}

// Rebuilds row 0 from the labels on each call; the items are only enabled, so they can be neither
// selected nor edited, and setGrid relies on this to restore the headers.
void TForm2::setHeaders()
{
    const QString heads[5] = {QString(), Label10->text(), Label11->text(), Label12->text(), QStringLiteral("Chk")};
    for (int c = 0; c < 5; ++c) {
        auto *item = new QTableWidgetItem(heads[c]);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(240, 240, 240));
        TBS->setItem(0, c, item);
    }
}

// Reuses the existing item; the flags and grey background are applied only while column 0 is
// fixed, so a new item made while it is editable keeps Qt's default, editable flags.
void TForm2::setRowLabel(int row, const QString &text)
{
    QTableWidgetItem *item = TBS->item(row, 0);
    if (!item) {
        item = new QTableWidgetItem;
        TBS->setItem(row, 0, item);
    }
    item->setText(text);
    // The flag lives as a property on TBS and is toggled by eventFilter; an unset property reads
    // as false, so column 0 starts fixed.
    if (!TBS->property("columnZeroEditable").toBool()) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setBackground(QColor(240, 240, 240));
    }
}

void TForm2::numberRows()
{
    for (int r = 1; r < TBS->rowCount(); ++r)
        setRowLabel(r, QString::number(r));
}

// Only non-empty cells are stored, so the stored rows end at the last row with text. For example,
// with 5 widget rows and text only in row 2, three rows are stored and cell(1, 4) reads "", while
// rowCount stays 5.
LanguageGrid TForm2::grid() const
{
    LanguageGrid g;
    g.rowCount = TBS->rowCount();
    for (int r = 0; r < TBS->rowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            if (const QTableWidgetItem *i = TBS->item(r, c))
                if (!i->text().isEmpty())
                    g.setCell(c, r, i->text());
    return g;
}

void TForm2::setGrid(const LanguageGrid &g)
{
    // At least one row so the header row survives a rowCount of 0; any header text in g is
    // overwritten by setHeaders at the end.
    TBS->setRowCount(std::max(g.rowCount, 1));
    for (int r = 1; r < TBS->rowCount(); ++r) {
        // The row numbers are the reader's: the 301st row read gets none.
        setRowLabel(r, g.cell(0, r));
        // Every data cell is rewritten, so cells missing from g are cleared rather than left with
        // old text.
        for (int c = 1; c < 5; ++c) {
            QTableWidgetItem *item = TBS->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                TBS->setItem(r, c, item);
            }
            item->setText(g.cell(c, r));
        }
    }
    setHeaders();
}

void TForm2::showLamp()
{
    const bool green = TableOk && link().echo == EchoState::Echo;
    Shape2->setVisible(green);
    Shape1->setVisible(!green);
}

// Checks a copy and copies back column 4 only; what the user typed in the other columns is not
// touched.
bool TForm2::checkTable()
{
    LanguageGrid g = grid();
    QString error;
    TableOk = rq7::checkTable(g, &error);
    for (int r = 1; r < TBS->rowCount(); ++r) {
        QTableWidgetItem *item = TBS->item(r, 4);
        if (!item) {
            item = new QTableWidgetItem;
            TBS->setItem(r, 4, item);
        }
        item->setText(g.cell(4, r));
    }
    TBS->viewport()->update();
    // On a maximum length that is no whole number, TableOk is already false but showLamp is
    // skipped.
    if (!error.isEmpty()) {
        // A maximum length that is no whole number ends the action here;
        // the marks written before it stay, the lamp is left as it was.
        prompt().message(error, windowTitle(), Icon::Critical, Buttons::Ok);
        return false;
    }
    showLamp();
    return true;
}

void TForm2::saveColumnWidths()
{
    // Writes the widths separated by spaces, e.g. "64 146 163 64 64 "; EnterWorkDir runs whether
    // or not the subdirectory was entered, and the write's result is not checked.
    if (EnterWorkSubdir(QStringLiteral("\\ini"))) {
        QByteArray line;
        for (int c = 0; c < TBS->columnCount(); ++c)
            line += QByteArray::number(TBS->columnWidth(c)) + ' ';
        writeWholeFile(QStringLiteral("dim_tbl2.ini"), line);
    }
    EnterWorkDir();
}

void TForm2::loadColumnWidths()
{
    bool loaded = false;
    if (EnterWorkSubdir(QStringLiteral("\\ini"))) {
        if (const auto data = readSmallFile(QStringLiteral("dim_tbl2.ini"), 4096)) {
            loaded = true;
            const QList<QByteArray> tokens = scanTokens(*data, TBS->columnCount(), 49);
            for (int c = 0; c < tokens.size(); ++c) {
                bool ok = false;
                const int w = scanInt(tokens[c], &ok);
                // Widths that fail to parse or are negative are skipped, and large ones are capped
                // at 10000.
                if (ok && w >= 0)
                    TBS->setColumnWidth(c, std::min(w, 10000));
            }
        }
    }
    EnterWorkDir();
    // Without stored widths the columns share the grid, so that the
    // translation column is wide enough to read.
    if (!loaded)
        equaliseColumns();
}

void TForm2::equaliseColumns()
{
    if (TBS->columnCount() > 1 && TBS->rowCount() > 1) {
        // The division comes first: a grid 540 wide gives 540/5 = 108, and 108*95/100 = 102 for
        // each column.
        const int each = (TBS->width() / TBS->columnCount()) * 95 / 100;
        for (int c = 0; c < TBS->columnCount(); ++c)
            TBS->setColumnWidth(c, each);
    }
}

void TForm2::Download1Click()
{
    // Stops when a maximum length is no whole number; checkTable has already shown the message.
    if (!checkTable())
        return;
    const int last = TBS->rowCount() - 1;
    auto text = [this](int c, int r) {
        const QTableWidgetItem *i = TBS->item(r, c);
        return i ? i->text() : QString();
    };
    // The last widget row must have both English and translation text, otherwise nothing happens
    // and no message is shown.
    if (text(2, last).isEmpty() || text(3, last).isEmpty())
        return;
    ME->hide();
    if (!ComHandle())
        ComOpen();
    if (!ComHandle()) {
        prompt().message(Msg("BadComSelection"), Msg("TransferError"), Icon::None, Buttons::Ok);
        return;
    }
    // With no English text in row 1, the user is asked for a file first; the download proceeds
    // only if that fills row 1 and leaves TableOk true.
    if (text(2, 1).isEmpty())
        Read1Click();
    if (text(2, 1).isEmpty() || !TableOk)
        return;
    download->end(); // a download still running leaves the device measuring first
    ComClose();
    ComOpen(); // the slow time-outs, while this window is visible
    download->start();
}

void TForm2::Timer1Timer() { download->tick(); }

// The widths are saved before the question, so they are kept even when the user answers No; a
// hidden window closes without asking.
bool TForm2::closeAsked()
{
    saveColumnWidths();
    if (!isVisible())
        return true;
    return prompt().message(Label1->text(), windowTitle(), Icon::Question, Buttons::YesNo) == Answer::Yes;
}

bool TForm2::Exit1Click()
{
    if (!closeAsked())
        return false;
    // Hidden first: slowWanted then reports false, so ComOpen below reopens the port with the
    // normal time-outs.
    hide();
    SaveWindowPos(QStringLiteral("rq7cfg12.pos"), this);
    if (ComHandle())
        ComClose();
    ComOpen();
    // The download goes with the window: left running it would go on
    // sending 'P' unseen, open its box over a closed window and leave the
    // device in interface mode. Ended on the normal time-outs, so the read
    // of the reply to its 'E' is short.
    download->end();
    return true;
}

void TForm2::closeEvent(QCloseEvent *event)
{
    if (!isVisible()) {
        // The program's end hides this window before closing it: the widths
        // are kept all the same, and a download still running leaves the
        // device measuring.
        saveColumnWidths();
        download->end();
        event->accept();
        return;
    }
    // A visible window is not closed but only hidden by Exit1Click, and only if the user agrees.
    event->ignore();
    Exit1Click();
}

void TForm2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    // The first size the window is given is no resize by the user: the
    // widths loaded from the settings stay.
    if (event->oldSize().isValid())
        equaliseColumns();
}

void TForm2::layoutControls()
{
    const int w = width(), h = height();
    MainMenu1->setGeometry(0, 0, w, kMenuHeight);
    // right is negative when the window is narrower than the design width; the grid never drops
    // below 100 pixels either way.
    const int right = w - kClientWidth;
    TBS->setGeometry(8, kMenuHeight + 6, std::max(100, 540 + right), std::max(100, h - kMenuHeight - 14));
    const int x = kRightColumn + right;
    Shape1->setGeometry(x, kMenuHeight + 12, 22, 22);
    Shape2->setGeometry(x, kMenuHeight + 12, 22, 22);
    Check->setGeometry(x + 36, kMenuHeight + 12, 150, 22);
    Label2->setGeometry(x, kMenuHeight + 50, 220, 18);
    Bar->setGeometry(x, kMenuHeight + 70, 220, 16);
    Label3->setGeometry(x, kMenuHeight + 96, 230, 18);
    Label4->setGeometry(x, kMenuHeight + 116, 230, 18);
    ME->setGeometry(x, kMenuHeight + 144, 230, std::max(60, h - kMenuHeight - 152));
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // A double click anywhere in the viewport toggles column 0, and because the event is passed
    // on, the usual editing of the clicked cell still starts.
    if (watched == TBS->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Column 0 switches between fixed and editable.
        const bool editable = !TBS->property("columnZeroEditable").toBool();
        TBS->setProperty("columnZeroEditable", editable);
        // Only rows that already have a column-0 item change; setRowLabel applies the current mode
        // to rows made later.
        for (int r = 1; r < TBS->rowCount(); ++r)
            if (QTableWidgetItem *item = TBS->item(r, 0)) {
                item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                        : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setBackground(editable ? QBrush() : QBrush(QColor(240, 240, 240)));
            }
        if (Check->isChecked())
            checkTable();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rq7
