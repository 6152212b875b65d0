#pragma once
// Invisible worker: datalogger record view and upload. It works on the
// Datalogger page's controls, handed to it when the window set is built.
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTableWidget;
class QTimer;

namespace rq7 {

class RecordUpload;
class RecordView;
class StatusLine;
struct DirectoryRow;

// The Datalogger page's controls the worker uses.
struct LoggerControls {
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *Stoped = nullptr;
    QListWidget *Record = nullptr;
    QTableWidget *TBE = nullptr;
    QCheckBox *Fast = nullptr;
    QProgressBar *Progress = nullptr; // beside Label2: the entries uploaded so far
    QList<QLabel *> Image;            // Image1..Image9
};

class TMEMOForm : public QWidget {
    Q_OBJECT
public:
    TMEMOForm();

    void setControls(const LoggerControls &controls);
    RecordView *view() const { return m_view; }
    RecordUpload *upload() const { return m_upload; }
    // The uploaded table is being built and shown (a few event loop turns).
    bool handingOff() const { return m_handingOff; }

    // Stops the upload, its progress display and the record view.
    void stopTransferTimers();
    // Ends a running view (the user left the page); a device left in
    // interface mode is sent 'E'.
    void abortTransfers();

    QTimer *Timer1 = nullptr; // upload step
    QTimer *Timer2 = nullptr; // upload progress
    QTimer *Timer3 = nullptr; // record view step

signals:
    // The upload is over and its table, if any, shown.
    void uploadFinished();

public slots:
    void ViewClick();
    void Timer3Timer();
    void UploadClick();
    void Timer1Timer();
    void Timer2Timer();

private:
    void writeTitleRow();
    void showRow(const DirectoryRow &row);
    void hideImages();
    void showProgress();
    void writeRawFile(const QByteArray &raw);
    void handOff();
    void uploadEnded(int uploadType);
    void reportEnd();
    void showStatus(const QString &text);
    LoggerControls m_c;
    StatusLine *m_status = nullptr; // Label1, which also tells a wait for the device
    RecordView *m_view = nullptr;
    RecordUpload *m_upload = nullptr;
    QStringList m_fileErrors; // files of this upload that could not be written
    int m_handOffGeneration = 0;
    bool m_handingOff = false;
    bool m_endPending = false;
    bool m_tableShown = false; // this upload's table reached its window
    int m_endedType = 0;
};

} // namespace rq7
