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
    // Below the list after a failed search: why a port could not be used.
    QLabel *PortHint = nullptr;
    HoverGroup *hover = nullptr;

    // The main window's ShowTab with its selected tab; run when a search finds the device.
    static std::function<void()> showTab;

    // Selects list entry n as the program does (no click handling).
    void selectEntry(int n);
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
    void clearPortHint() { showPortHint(true); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildList();
    void buildConnection();
    void showIndicator();
    void showFound();
    void showPortHint(bool found);
    PortSearch *m_search = nullptr;
    ComListModel *m_model = nullptr;
    bool m_selecting = false;
    int m_heightBeforeHint = 0; // the height the hint grew the window from; 0 when it did not
};

} // namespace rq7
