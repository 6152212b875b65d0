#pragma once
// The language table tool: edits the device's text table (English master,
// translation, room on the device), checks it, and downloads it.
#include <QWidget>

class QCheckBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class QTimer;

namespace rq7 {

class Circle;
class LanguageDownload;
struct LanguageGrid;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();

    QMenuBar *MainMenu1 = nullptr;
    QTableWidget *TBS = nullptr;
    Circle *Shape1 = nullptr; // red
    Circle *Shape2 = nullptr; // green
    QCheckBox *Check = nullptr;
    QLabel *Label1 = nullptr; // hidden: the close question
    QLabel *Label2 = nullptr;
    QProgressBar *Bar = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QPlainTextEdit *ED = nullptr; // hidden: the table's text image
    QPlainTextEdit *ME = nullptr; // the table read back from the device
    QTimer *Timer0 = nullptr;
    QTimer *Timer1 = nullptr;
    LanguageDownload *download = nullptr;

    bool TableOk = false;

    // The grid as the text formats see it, and back.
    LanguageGrid grid() const;
    void setGrid(const LanguageGrid &g);

    // False when a maximum length is not a whole number (said in a box).
    bool checkTable();
    void saveColumnWidths();
    void loadColumnWidths();

public slots:
    void New1Click();
    void Read1Click();
    void Save1Click();
    void Copy1Click();
    void Paste1Click();
    void Download1Click();
    void Timer1Timer();
    // Exit from the menu: false when the user said No.
    bool Exit1Click();

public:
    // The grid's title row from Label10..Label12 (the language file sets them).
    void setHeaders();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool closeAsked();
    void numberRows();
    // Column 0 of a row, fixed or editable as column 0 is.
    void setRowLabel(int row, const QString &text);
    void showLamp();
    void equaliseColumns();
    void layoutControls();
    void readText(const QByteArray &text);
    int m_timer0Ticks = 0;
};

} // namespace rq7
