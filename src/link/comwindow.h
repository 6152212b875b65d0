#pragma once
// The COM port window: port choice, the device search, and the red and green
// circles that tell whether the device answers.
#include "app/circle.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;

namespace rq7 {

class ComListModel;
class HoverGroup;
class PortSearch;

class TRSForm : public QWidget {
    Q_OBJECT
public:
    TRSForm();

    QListView *COM = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *Baud = nullptr;
    QRadioButton *BaudItem = nullptr;
    QGroupBox *Connection = nullptr;
    Circle *Shape1 = nullptr; // red: device silent
    Circle *Shape2 = nullptr; // green: device answers
    QCheckBox *Stop = nullptr;
    QPushButton *Suchen = nullptr;
    QPushButton *OKBtn = nullptr;
    QLabel *Image1 = nullptr;
    // Below the list: why a failed search found nothing (a port refused,
    // or no RQ7100 at all), or which port was lost.
    QLabel *PortHint = nullptr;
    HoverGroup *hover = nullptr;

    // The main window's ShowTab with its selected tab; run when a search finds the device.
    static std::function<void()> showTab;
    // Run when the user chose a port (a list click, O.K.) and it opened,
    // whether the device answered or not: the poll takes it up.
    static std::function<void()> portChosen;

    // Selects list entry n as the program does (no click handling).
    void selectEntry(int n);
    // The entry the list shows selected; while the window is open a search
    // selects its ports without moving the list, so this can differ from
    // the entry the link opens (link().selection) until the search ends.
    int selectedEntry() const;
    // Redraws the entries after PortPresent changed.
    void refreshList();
    // Whether Stop is ticked: a running search ends, the automatic ones too.
    bool stopTicked() const;
    // Unticks Stop and searches, as Find COM does.
    bool searchAgain();

    // The port search; a second call while one runs returns false at once.
    bool ComFind();
    bool searching() const;

public slots:
    void COMClick();
    void BaudClick();
    void OKBtnxClick();
    void SuchenxClick();

    // Takes the hint line away, and the height it added (the window's size
    // as the user left it is what the program keeps at its end).
    void clearPortHint() { setHint(QString()); }
    // The hint line again, in the language applied.
    void rewordHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildList();
    void buildConnection();
    void showIndicator();
    void showFound();
    void showSearchHint(bool found);
    void showPortLost();
    void showLostHint(int entry);
    void forgetLostPort(bool open);
    void setHint(const QString &text);
    void searchSelects(int n);
    void showLinkSelection();
    void userTakesPort();
    PortSearch *m_search = nullptr;
    ComListModel *m_model = nullptr;
    bool m_selecting = false;
    int m_heightBeforeHint = 0; // the height the hint grew the window from; 0 when it did not
    int m_openEntry = 0; // the entry of the port opened last
    int m_lostEntry = 0; // the entry the hint says was lost; 0 for none
};

} // namespace rq7
