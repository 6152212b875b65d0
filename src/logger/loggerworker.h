#pragma once
// Invisible worker: datalogger record view and upload.
#include <QWidget>

class QTimer;

namespace rq7 {

class TMEMOForm : public QWidget {
    Q_OBJECT
public:
    TMEMOForm();

    // Stops the upload, its progress display and the record view.
    void stopTransferTimers();

    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
};

} // namespace rq7
