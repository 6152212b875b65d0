#pragma once
// One export of a table to a file, without widgets: the writer runs on its
// own thread into a temporary file beside the target, which replaces the
// target only once it is whole. A failed or cancelled export leaves the old
// target as it was and no temporary file.
#include "tables/tableexport.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

namespace rq7 {

struct ExportTarget {
    QString path;
    ExportFormat format;
};

// The file and format a save dialog's answer means: a name ending in .xlsx
// or .csv (any case) keeps its format; any other name gets the extension of
// the filter entry the user left chosen.
ExportTarget exportTarget(const QString &chosen, ExportFormat chosenFilter);
QString exportExtension(ExportFormat format); // "xlsx", "csv"

class ExportJob : public QObject {
    Q_OBJECT
public:
    ExportJob(ExportFormat format, ExportSource source, const QString &target, QObject *parent = nullptr);
    ~ExportJob() override; // a running writer is cancelled and waited for

    // Starts the writer; finished comes later, also when the temporary
    // file cannot be made.
    void start();
    // Asks the writer to stop at its next progress call.
    void cancel() { m_cancel = true; }
    bool running() const { return m_started && !m_done; }
    // Lets the writer end, then finishes at once (rename or clean-up,
    // finished emitted). For a change of the table that cannot wait.
    void finishNow();

    const QString &target() const { return m_target; }
    const QString &temporaryPath() const { return m_temp; }

signals:
    void progress(qint64 done, qint64 total);
    void finished(const rq7::ExportResult &result);

private:
    void written();
    void post(qint64 done, qint64 total);

    ExportFormat m_format;
    ExportSource m_source;
    QString m_target;
    QString m_temp;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_doneRows{0}, m_totalRows{0};
    std::atomic<bool> m_progressPosted{false};
    ExportResult m_result; // the writer's, read once its thread has ended
    bool m_started = false;
    bool m_done = false;
};

} // namespace rq7
