#pragma once
// Invisible worker: menu setup transfers and .set files.
#include <QWidget>

class QTimer;

namespace rq7 {

class TMENUForm : public QWidget {
    Q_OBJECT
public:
    TMENUForm();

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
};

} // namespace rq7
