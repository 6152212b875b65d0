#include "tables/exportrun.h"

#include "app/messages.h"
#include "app/prompt.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>

namespace rq7 {

namespace {

constexpr int kSteps = 1000;

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event->spontaneous(); // from the title bar, not the program
    default:
        return false;
    }
}

} // namespace

ExportRun::ExportRun(QWidget *window, ExportFormat format, ExportSource source, const QString &target)
    : QObject(window), m_window(window), m_job(new ExportJob(format, std::move(source), target, this))
{
    connect(m_job, &ExportJob::finished, this, &ExportRun::jobFinished);
}

ExportRun::~ExportRun()
{
    endGuard();
    delete m_dialog;
}

QProgressDialog *ExportRun::progressDialog() const { return m_dialog; }

void ExportRun::start()
{
    // Until the dialog shows (and its modality takes over), no click or key
    // reaches the windows; the dialog's own Cancel still does.
    qApp->installEventFilter(this);
    m_guarding = true;
    auto *d = new QProgressDialog(Msg("ExportProgress").arg(QFileInfo(m_job->target()).fileName()),
                                  Msg("ExportCancel"), 0, kSteps, m_window);
    m_dialog = d;
    d->setObjectName(QStringLiteral("ExportProgress"));
    d->setWindowTitle(m_window->windowTitle());
    d->setWindowModality(Qt::ApplicationModal);
    d->setAutoClose(false);
    d->setAutoReset(false);
    d->setMinimumDuration(500);
    d->setValue(0);
    connect(d, &QProgressDialog::canceled, m_job, &ExportJob::cancel);
    connect(m_job, &ExportJob::progress, d, [d](qint64 done, qint64 total) {
        if (total <= 0 || d->wasCanceled())
            return;
        // Every row is in: the file is packed and read back, which has no
        // steps to count, so the bar shows it is busy.
        if (done >= total)
            d->setRange(0, 0);
        else
            d->setValue(int(qBound<qint64>(0, done * kSteps / total, qint64(kSteps - 1))));
    });
    m_job->start();
}

bool ExportRun::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event) || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (m_dialog && (w == m_dialog || m_dialog->isAncestorOf(w)))
        return false;
    event->ignore();
    if (event->type() == QEvent::ShortcutOverride)
        event->accept(); // taken here, so no shortcut fires either
    return true;
}

void ExportRun::endGuard()
{
    if (m_guarding)
        qApp->removeEventFilter(this);
    m_guarding = false;
}

void ExportRun::jobFinished(const ExportResult &result)
{
    endGuard();
    // Gone now, not later: its half-second timer would otherwise show the
    // progress of an ended export while the box below is open.
    delete m_dialog;
    // The export ends later than the click that began it: its box still
    // comes up over the table it wrote.
    PromptOwner owner(m_window);
    if (!result.ok && !result.cancelled)
        prompt().message(Msg("ExportFailed").arg(QDir::toNativeSeparators(m_job->target()), result.error),
                         m_window->windowTitle(), Icon::Critical, Buttons::Ok);
    // A workbook holds what fits of a larger table: written, but never a silent cut.
    if (result.ok && (result.columns.cut() || result.rows.cut())) {
        QStringList said;
        if (result.columns.cut())
            said << Msg("ExportColumnsCut").arg(QString::number(result.columns.kept), QString::number(result.columns.all));
        if (result.rows.cut())
            said << Msg("ExportRowsCut").arg(QString::number(result.rows.kept), QString::number(result.rows.all));
        prompt().message(said.join(QLatin1Char('\n')), m_window->windowTitle(), Icon::Warning, Buttons::Ok);
    }
    emit finished(result.ok);
    deleteLater();
}

} // namespace rq7
