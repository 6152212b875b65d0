#pragma once
// Invisible worker: datalogger record view and upload. It works on the
// Datalogger page's controls, handed to it when the window set is built.
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QTableWidget;
class QTimer;

namespace rq7 {

class RecordView;
struct DirectoryRow;

// The Datalogger page's controls the worker uses.
struct LoggerControls {
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *Stoped = nullptr;
    QListWidget *Record = nullptr;
    QTableWidget *TBE = nullptr;
    QList<QLabel *> Image; // Image1..Image9
};

class TMEMOForm : public QWidget {
    Q_OBJECT
public:
    TMEMOForm();

    void setControls(const LoggerControls &controls);
    RecordView *view() const { return m_view; }

    // Stops the upload, its progress display and the record view.
    void stopTransferTimers();
    // Ends a running view (the user left the page); a device left in
    // interface mode is sent 'E'.
    void abortTransfers();

    QTimer *Timer1 = nullptr; // upload step
    QTimer *Timer2 = nullptr; // upload progress
    QTimer *Timer3 = nullptr; // record view step

public slots:
    void ViewClick();
    void Timer3Timer();

private:
    void writeTitleRow();
    void showRow(const DirectoryRow &row);
    LoggerControls m_c;
    RecordView *m_view = nullptr;
};

} // namespace rq7
