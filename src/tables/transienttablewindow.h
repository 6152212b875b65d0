#pragma once
// The transient (peak pressure) table window: the grid over the table, its
// title, and its file, clipboard and spreadsheet actions. It reaches the
// chart window only through its signals (connected when the window set is
// built).
#include "tables/transienttable.h"

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace rq7 {

class HoverGroup;
class TransientTableModel;

class TTABLE1Form : public QWidget {
    Q_OBJECT
public:
    TTABLE1Form();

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

    TransientTable &table() { return m_table; }
    TransientTableModel *model() const { return m_model; }
    const QByteArray &image() const { return m_image; }
    // The buttons drawn in the hover colour, one bit each (SaveTXT 0x001 ..
    // Excel 0x200).
    int HoverMask() const;

    // Opens a document with the desktop's program for it; tests replace it.
    static std::function<void(const QString &path)> openDocument;

    // Reads the text image into the table and refreshes everything.
    void parseImage(int typeCode, int rowCount);

signals:
    void chartFilled(const rq7::TransientChart &chart); // the chart window shows it
    void chartWanted();                                // bring the chart window up
    void chartCleared();
    void titleChanged(const QString &title);

public slots:
    void SaveTXTClick1();
    void OpenTXTClick1();
    void ExcelClick();
    void CopyClick1();
    void DeleteClick1();
    void BitBtn1Click1();
    void BitBtn2Click1();
    void GraphVisibleClick1();
    void CancelBtnClick1();
    void Edit1Change();
    void FormResize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildGrid();
    void buildButtons();
    void layoutControls();
    bool compose();
    void refreshChart();
    void showFileError(const QString &path, const QString &error);
    TransientTable m_table;
    QByteArray m_image;
    TransientTableModel *m_model = nullptr;
    HoverGroup *m_hover = nullptr;
    QList<QPushButton *> m_hoverButtons; // in HoverMask bit order
    QList<QFrame *> m_bevels;
};

} // namespace rq7
