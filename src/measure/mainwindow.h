#pragma once
// The main window: the Measurement, Menu setup and Datalogger tabs, the main
// menu, the measurement poll, and the end of the program.
#include "measure/readingage.h"

#include <QColor>
#include <QMainWindow>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabBar;
class QProgressBar;
class QTableWidget;
class QTimer;

namespace rq7 {

class Circle;
class HoverGroup;
class MenuPage;
class MeasurementPoll;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();

    // Tab strip and its pages.
    QWidget *TabControl1 = nullptr;
    QTabBar *Tabs = nullptr;
    QFrame *XPanel1 = nullptr;
    QFrame *XPanel2 = nullptr;
    QFrame *XPanel3 = nullptr;

    // Measurement tab. Index k-1 holds panel k; index 4 holds panel 10.
    QFrame *Panel[5] = {};
    QFrame *Shape[5] = {};
    QLabel *Display[5] = {};
    QLabel *Nameprocess[5] = {};
    QFrame *Panel5 = nullptr;
    QSlider *Kontrast = nullptr;
    QCheckBox *Process = nullptr;
    Circle *Shape5 = nullptr; // red
    Circle *Shape6 = nullptr; // green
    QLabel *Label10 = nullptr;
    QTimer *Timer1 = nullptr;
    MeasurementPoll *poll = nullptr; // runs on Timer1
    // Opens the live trend, which the program joins to liveTrendWanted.
    QPushButton *LiveTrendButton = nullptr;
    void rewordLiveTrend(); // the entry and the button

    // Menu setup tab.
    MenuPage *menuPage = nullptr;

    // Datalogger tab.
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *Fast = nullptr;
    QCheckBox *Stoped = nullptr;
    QProgressBar *Progress = nullptr; // the upload's progress beside Label2
    QListWidget *Record = nullptr;
    QTableWidget *TBE = nullptr;
    QPushButton *View = nullptr;
    QPushButton *Upload = nullptr;
    QPushButton *Table2Show = nullptr;
    QPushButton *Table1Show = nullptr;
    QLabel *Image[9] = {};
    QPlainTextEdit *Edit = nullptr;

    HoverGroup *hoverLogger = nullptr;
    HoverGroup *hoverProcess = nullptr;

    // Main menu entries, by design name.
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;

    void ShowTab(int t);
    void LayoutMainWindow();
    int selectedTab() const;
    // Ticks Process and runs the poll (a search found the device).
    void startPoll();
    // The user chose a port: with Process ticked it is polled from now on,
    // so a device silent at the choice shows its readings once it answers.
    void pollChosenPort();

    // Windows' files written at the end, in their order.
    struct PosFile {
        const char *file;
        QWidget *window;
    };
    QList<PosFile> exitPositionFiles(bool withLanguageTool) const;

    // Stops the poll timer only; Process keeps its tick.
    void stopTransferTimers();

    // Ends the process; tests replace it.
    static std::function<void(int)> endProcess;

public slots:
    void Timer1Timer();
    void ProcessClick();
    void KontrastChange();
    void Exit1Click();
    void COM2Click();
    void TablebClick();
    void TablefClick();
    void AboutClick();
    void TavexClick();
    // Language, Change: the other language of the language file.
    void ChangeClick();
    // Language, Install new: choose a language file and apply it.
    void InstallnewClick();
    void ShapeMouseDown();
    void TBEClick();
    // The Menu setup page's buttons forward to the worker window.
    void ClearallxClick();
    void ReadfilexClick();
    void WritefilexClick();
    void AllReadxClick();
    void AllWritexClick();
    void ButtonTimerWritexClick();
    // The Datalogger page's View forwards to the worker.
    void ViewxClick();
    void UploadxClick();
    // Action, Live trend and the Measurement tab's button.
    void LiveTrendClick();

    // The displays' colours, tooltips and descriptions: live, or dimmed with
    // the time of the last reading once it is old (in the language applied).
    void showReadingAge(bool force = false);

signals:
    void liveTrendWanted();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildMeasurementTab();
    void buildLoggerTab();
    void buildLiveTrendButton();
    void buildDirectoryGrid();
    void resetDisplayWidths();
    void showFrame(const QByteArray &reply);
    bool askExit();
    // The windows' position files, written at the end.
    void saveExitPositions(bool withLanguageTool);
    void showTableWindow(QWidget *table, QWidget *chart);
    QAction *addEntry(QMenu *menu, const char *name, const QString &caption);
    // An empty top-level entry between the groups; name may be null.
    QAction *addSpacer(const char *name);
    QList<QAction *> m_actions;
    QList<QMenu *> m_menus;
    bool m_showingTab = false;
    ReadingAge m_readingAge;
    QColor m_liveText, m_liveBackground; // the displays' colours while current
    bool m_displaysOld = false;
    QString m_displayHint;
};

// The display colours for a contrast position 0..255.
struct DisplayColours {
    QColor text;
    QColor background;
};
DisplayColours contrastColours(int position);

// A framed panel of the main window (a tab's page, a display's frame).
QFrame *makePanel(QWidget *parent, const char *name);

} // namespace rq7
