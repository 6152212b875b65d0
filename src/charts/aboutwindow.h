/*
 * Declares the About window, whose child widgets and hover group are public pointers that stay
 * null until the constructor creates them.
 */
#pragma once
// The About window.
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace rq7 {

class HoverGroup;

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    TAboutBox();

    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Comments = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *OKButton = nullptr;
    HoverGroup *hover = nullptr;
};

} // namespace rq7
