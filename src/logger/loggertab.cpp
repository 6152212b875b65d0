/*
 * Builds the Datalogger page's widgets at fixed positions on a given panel and returns them as a
 * LoggerTab for the caller to wire up. The page holds the work folder path and hidden upload
 * progress widgets. It also has a list of every directory entry, a six-column directory grid
 * painted by its own delegate, four action buttons and nine hidden animation frames. Captions for
 * the list and grid come from the message table once, at build time.
 */
#include "logger/loggertab.h"

#include "app/messages.h"
#include "app/workdir.h"
#include "logger/directory.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace rq7 {
namespace {

// The record directory: purple data rows 1 and 2 (transients), teal from
// row 3 (records), yellow word-wrapped text; column 0 and the title row plain.
class DirectoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The title row and column 0 keep the default painting, so the bold titles and entry names
        // show as set.
        if (index.row() < 1 || index.column() < 1) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // Rows 1 and 2 are filled purple and later rows teal, with yellow text wrapped inside a
        // 2-pixel margin.
        p->fillRect(option.rect, index.row() <= 2 ? QColor(128, 0, 128) : QColor(0, 128, 128));
        p->setPen(QColor(255, 255, 0));
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                    index.data().toString());
    }
};

// Declared ahead so buildLoggerTab can call it; defined in the second anonymous namespace below.
QTableWidget *buildDirectoryGrid(QWidget *panel);

// A document on its way from the left folder to the right one; step 0..7.
QPixmap transferFrame(int step)
{
    // Each frame is a transparent 120x48 pixmap with folders at x 2 and x 88.
    QPixmap pm(120, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto folder = [&](int x) {
        p.setPen(QColor(120, 90, 0));
        p.setBrush(QColor(240, 200, 60));
        p.drawRect(x, 18, 30, 22);
        p.drawRect(x, 14, 12, 4);
    };
    folder(2);
    folder(88);
    // At step 3 the document is at x 42 and y 8. At steps 0 and 7 it sits at y 14, level with the
    // folder tabs, and x runs from 8 to 88.
    const int x = 8 + step * 80 / 7;
    const int y = 14 - (step * (7 - step)) / 2; // a small arc
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(x, y, 16, 20);
    for (int l = 0; l < 3; ++l)
        p.drawLine(x + 3, y + 5 + l * 4, x + 13, y + 5 + l * 4);
    return pm;
}

} // namespace

LoggerTab buildLoggerTab(QWidget *panel)
{
    LoggerTab t;
    // Where the program keeps its files, as this system writes paths.
    t.Label1 = new QLabel(workPath(QString()), panel);
    t.Label1->setObjectName(QStringLiteral("Label1"));
    t.Label1->setGeometry(10, 8, 560, 20);
    // Label2, Progress and Fast start hidden, and Fast starts checked; Stoped is visible from the
    // start.
    t.Label2 = new QLabel(QStringLiteral("Upload bytes"), panel);
    t.Label2->setObjectName(QStringLiteral("Label2"));
    t.Label2->setGeometry(600, 8, 290, 20);
    t.Label2->hide();
    t.Progress = new QProgressBar(panel);
    t.Progress->setObjectName(QStringLiteral("Progress"));
    t.Progress->setGeometry(600, 30, 290, 18);
    t.Progress->setTextVisible(false);
    t.Progress->hide();
    t.Fast = new QCheckBox(QStringLiteral("Fast"), panel);
    t.Fast->setObjectName(QStringLiteral("Fast"));
    t.Fast->setChecked(true);
    t.Fast->setGeometry(600, 470, 120, 22);
    t.Fast->hide();
    t.Stoped = new QCheckBox(QStringLiteral("Stop"), panel);
    t.Stoped->setObjectName(QStringLiteral("Stoped"));
    t.Stoped->setGeometry(730, 470, 120, 22);

    // The list's words come from the message table, as the directory's titles.
    t.RecordCaption = new QLabel(Msg("Msg19"), panel);
    t.RecordCaption->setObjectName(QStringLiteral("RecordCaption"));
    t.RecordCaption->setGeometry(10, 34, 150, 18);
    t.Record = new QListWidget(panel);
    t.Record->setObjectName(QStringLiteral("Record"));
    t.Record->setAccessibleDescription(QStringLiteral("recordings on the device"));
    // All 226 entry texts come from recordItemText, and row 0 starts selected.
    for (int i = 0; i < kListEntries; ++i)
        t.Record->addItem(recordItemText(i));
    t.Record->setGeometry(10, 54, 150, 400);
    t.Record->setCurrentRow(0);
    // A mnemonic in the caption moves focus to the list.
    t.RecordCaption->setBuddy(t.Record);

    t.TBE = buildDirectoryGrid(panel);

    struct B {
        QPushButton **slot;
        const char *name;
        const char *caption;
        int x;
    };
    // Each slot points into t, so the loop fills t's button fields; the buttons sit 150 pixels
    // apart at y 500.
    const B buttons[] = {{&t.View, "View", "View", 10},
                         {&t.Upload, "Upload", "Upload", 160},
                         {&t.Table2Show, "Table2Show", "Peek data table", 310},
                         {&t.Table1Show, "Table1Show", "Current data table", 460}};
    for (const B &b : buttons) {
        *b.slot = new QPushButton(QString::fromLatin1(b.caption), panel);
        (*b.slot)->setObjectName(QString::fromLatin1(b.name));
        (*b.slot)->setGeometry(b.x, 500, 140, 34);
    }

    // Nine frames for eight steps: Image8 and Image9 both show step 7; all share one position and
    // start hidden.
    for (int i = 0; i < 9; ++i) {
        auto *image = new QLabel(panel);
        t.Image << image;
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setPixmap(transferFrame(qMin(i, 7)));
        image->setGeometry(620, 490, 120, 48);
        image->setAccessibleDescription(QStringLiteral("transfer animation"));
        image->hide();
    }
    // Edit is created hidden and gets no geometry.
    t.Edit = new QPlainTextEdit(panel);
    t.Edit->setObjectName(QStringLiteral("Edit"));
    t.Edit->hide();
    return t;
}

namespace {

QTableWidget *buildDirectoryGrid(QWidget *panel)
{
    // The grid starts with three rows: the title row and the two transient rows.
    auto *grid = new QTableWidget(3, 6, panel);
    grid->setObjectName(QStringLiteral("TBE"));
    grid->setAccessibleDescription(QStringLiteral("record directory"));
    // Both headers are hidden, because row 0 serves as the title row.
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(116);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setDefaultSectionSize(16);
    // Rows are fixed at 16 pixels; columns start 116 wide and can be dragged.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only, and clicks select one whole row.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setItemDelegate(new DirectoryDelegate(grid));
    grid->setGeometry(170, 54, 720, 400);
    // Column 1 reuses the list caption's message; the titles are read only here.
    const QString titles[6] = {QStringLiteral("#"), Msg("Msg19"), Msg("Msg15"), Msg("Msg16"), Msg("Msg27"), Msg("Msg28")};
    for (int c = 0; c < 6; ++c) {
        auto *item = new QTableWidgetItem(titles[c]);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        grid->setItem(0, c, item);
    }
    return grid;
}

} // namespace
} // namespace rq7
