#pragma once
// An export as the user lives it: the job on its worker thread, a progress
// dialog once it takes longer than half a second, no input reaching the
// program's windows meanwhile (the table must not change under the
// writer), and the box when the file could not be written.
#include "tables/exportjob.h"

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace rq7 {

class ExportRun : public QObject {
    Q_OBJECT
public:
    // window: the table window, the dialogs' owner and the boxes' caption.
    ExportRun(QWidget *window, ExportFormat format, ExportSource source, const QString &target);
    ~ExportRun() override;

    void start();
    // The writer ends now (for a change of the table that cannot wait).
    void finishNow() { m_job->finishNow(); }
    QProgressDialog *progressDialog() const;

signals:
    void finished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void jobFinished(const ExportResult &result);
    void endGuard();

    QWidget *m_window;
    ExportJob *m_job;
    QPointer<QProgressDialog> m_dialog;
    bool m_guarding = false;
};

} // namespace rq7
