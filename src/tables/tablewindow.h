#pragma once
// What the two data table windows share: the title, the grid over a model,
// the ten buttons with their hover colours, the Lines label, the hidden text
// image, and the file, clipboard, spreadsheet and export actions. Each table window
// says where its controls stand and how its table reads, writes, clears and
// converts; everything else is here once.
#include "tables/exportrun.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace rq7 {

class CellStore;
class HoverGroup;
struct FileRequest;
class TableModel;
struct TablePrintRules;

// The grid's cells as a string grid draws them: the text two pixels in from
// the left, cut at the cell's edge rather than shortened with an ellipsis,
// so a date that just fits is shown whole.
class GridCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Where a table window's controls stand at its design size, and its file
// dialogs.
struct TableWindowDesign {
    const char *objectName;
    const char *caption;
    const char *posFile;
    int width, height; // client area
    int gridWidth, gridHeight;
    int buttonX;
    int buttonY[7]; // SaveTXT, Copy, Delete, OpenTXT, GraphVisible, CancelBtn, Print
    int excelY;
    QRect panel;
    QPoint lines;
    int bevelX;
    int bevelSpans[4][2];
    const char *saveTitle, *openTitle; // message names
    const char *suffix;                // "TX1"
    const char *saveFilter, *openFilter;
};

class TableWindow : public QWidget {
    Q_OBJECT
public:
    QLineEdit *Edit1 = nullptr;
    QTableView *TBS = nullptr;
    QPushButton *SaveTXT = nullptr;
    QPushButton *Excel = nullptr;
    QPushButton *Copy = nullptr;
    QPushButton *Delete = nullptr;
    QPushButton *OpenTXT = nullptr;
    QPushButton *GraphVisible = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *Print = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLabel *Lines = nullptr;
    QPlainTextEdit *Edit = nullptr; // the text image's control; the bytes live in image()
    QAction *ExportAction = nullptr; // "Export...": the grid's context menu and Ctrl+E

    TableModel *model() const { return m_model; }
    const QByteArray &image() const { return m_image; }
    // The buttons drawn in the hover colour, one bit each (SaveTXT 0x001 ..
    // Excel 0x200).
    int HoverMask() const;

    // Opens a document with the desktop's program for it; false when no
    // program opened it. Tests replace it.
    static std::function<bool(const QString &path)> openDocument;

    // Reads the text image into the table and refreshes everything.
    void parseImage(int typeCode, int rowCount);
    // Loads bytes as the text image (every line break CR LF), as a file is;
    // only as much as the reader takes.
    void loadImage(const QByteArray &bytes);
    // An upload's start: rows 1 to 23999 (and any beyond) of columns 1 and
    // up emptied, one row left.
    void emptyForUpload();

    // What a chart coming up over the window must leave in sight, on the
    // screen, most important first: the title line (with the title bar
    // above it), then the button column.
    QList<QRect> keepInSight() const;

    // Print: the print dialog, then the run of pages to the printer.
    void printTable();
    // The run of pages to the preview window.
    void previewTable();

    // Export...: the save dialog, then the writer on its own thread.
    void exportTable();
    bool exporting() const { return !m_export.isNull(); }
    ExportRun *exportRun() const { return m_export; }

signals:
    void chartWanted(); // bring the chart window up
    void titleChanged(const QString &title);
    void exportFinished(bool ok); // written, failed (box shown) or cancelled

public slots:
    void ExcelClick();
    void BitBtn1Click1();
    void BitBtn2Click1();
    void Edit1Change();
    void FormResize();

protected:
    explicit TableWindow(const TableWindowDesign &design);
    // Builds the grid over the table; the subclass calls it once its table
    // exists, and the window's position is loaded last.
    void finishSetUp(CellStore &cells, int &rowCount, const int &colCount);

    // The table's own rules.
    virtual bool readImage(const QByteArray &image, int typeCode, int rowCount) = 0;
    virtual bool writeImage(QByteArray *image) = 0;
    virtual void convert(bool eu) = 0;
    virtual void setTitle(const QByteArray &title) = 0;
    virtual QByteArray title() const = 0;
    virtual QByteArray linesLabel() const = 0;
    virtual int openTypeCode() const = 0;
    // Characters of the text image the table's reader takes.
    virtual qsizetype imageLimit() const = 0;
    // Whether the last read stopped at the table's last row with lines left.
    virtual bool rowsCut() const = 0;
    virtual int headRows() const = 0;
    virtual const TablePrintRules &printRules() const = 0;
    // The table as the export's writer reads it.
    virtual ExportSource exportSource() const = 0;
    // A change of the table lets a running export end first.
    void settleExport();
    // A running export stopped and its file dropped; the subclass's
    // destructor calls it while the table it reads still exists.
    void dropExport();
    // The chart after the table was read or written.
    virtual void tableRead() = 0;
    virtual void tableWritten() = 0;
    virtual void tableDeleted() = 0;

    void saveTxt();
    void openTxt();
    void copyTable();
    void deleteTable();
    void showGraphics() { emit chartWanted(); }

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildButtons();
    // The export's action, the grid's context menu (tablewindowexport.cpp).
    void setUpExport();
    void gridMenu(const QPoint &pos);
    void layoutControls();
    bool compose();
    void showFileError(const QString &path, const QString &error);
    FileRequest fileRequest(bool save, const char *title, const char *filter) const;
    // Rows 1..rows-1 of columns 1 and up emptied.
    void clearCells(int rows);
    int rowCount() const { return *m_rowCount; }
    int columns() const { return *m_colCount; }

    const TableWindowDesign &m_design;
    CellStore *m_cells = nullptr;
    int *m_rowCount = nullptr;
    const int *m_colCount = nullptr;
    QByteArray m_image;
    TableModel *m_model = nullptr;
    HoverGroup *m_hover = nullptr;
    QList<QPushButton *> m_hoverButtons; // in HoverMask bit order
    QList<QFrame *> m_bevels;
    QPointer<ExportRun> m_export;
};

} // namespace rq7
