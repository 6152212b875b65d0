#pragma once
// The Menu setup page of the main window: the parameter fields and choices,
// and the File and Device buttons. The page only shows values; the worker
// window TMENUForm owns the operations.
#include <QGroupBox>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rq7 {

class HoverGroup;

// A choice with a caption: the item index carries the meaning.
class ChoiceBox : public QGroupBox {
    Q_OBJECT
public:
    ChoiceBox(const QString &name, const QString &caption, const QStringList &items, QWidget *parent);
    int itemIndex() const;
    // An index past the last item selects the last; a negative one clears.
    void setItemIndex(int i);
    QComboBox *combo() const { return m_combo; }

private:
    QComboBox *m_combo;
};

class MenuPage : public QWidget {
    Q_OBJECT
public:
    explicit MenuPage(QWidget *parent);

    QLabel *Namedevice = nullptr;
    // What a running device transfer is waiting for (empty otherwise).
    QLabel *Status = nullptr;
    // Number fields for entries 0 to 11, in entry order:
    // P2, P3, P4, P5, P14, P15, P6, P7, P8, P9, P10, P11.
    QLineEdit *Field[12] = {};
    ChoiceBox *P13 = nullptr;  // Units
    ChoiceBox *P21 = nullptr;  // Sel Flow-RPM
    ChoiceBox *P23 = nullptr;  // Save Interval
    ChoiceBox *P26 = nullptr;  // Threshold
    ChoiceBox *P27a = nullptr; // flow type, US
    ChoiceBox *P27b = nullptr; // flow type, EU
    ChoiceBox *P28 = nullptr;  // Language
    ChoiceBox *P1 = nullptr;   // Backlight
    QGroupBox *L1 = nullptr, *L6 = nullptr, *L7 = nullptr, *L8 = nullptr, *L16 = nullptr, *L9 = nullptr,
              *L10 = nullptr;
    QPushButton *Clearall = nullptr;
    QPushButton *Readfile = nullptr;
    QPushButton *Writefile = nullptr;
    QPushButton *AllRead = nullptr;
    QPushButton *AllWrite = nullptr;
    QPushButton *ButtonTimerWrite = nullptr;
    HoverGroup *hover = nullptr;

    QLineEdit *field(const char *name) const;
};

// Shows MenuParams on the page.
void ParamsToControls(MenuPage *page);
// Takes entries 0 to 19 of MenuParams from the page.
void ControlsToParams(MenuPage *page);

} // namespace rq7
