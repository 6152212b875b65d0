#include "tables/exportjob.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace rq7 {

QString exportExtension(ExportFormat format)
{
    return format == ExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
}

ExportTarget exportTarget(const QString &chosen, ExportFormat chosenFilter)
{
    const QString suffix = QFileInfo(chosen).suffix();
    for (ExportFormat f : {ExportFormat::Xlsx, ExportFormat::Csv})
        if (suffix.compare(exportExtension(f), Qt::CaseInsensitive) == 0)
            return {chosen, f};
    return {chosen + QLatin1Char('.') + exportExtension(chosenFilter), chosenFilter};
}

namespace {

constexpr int kTempNameTries = 100; // names already taken before giving up

QString randomSuffix()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return s;
}

// Replaces the target in one step, so no reader ever sees it half there.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING))
        return true;
    *error = qt_error_string(int(GetLastError()));
    return false;
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = qt_error_string(errno);
    return false;
#endif
}

} // namespace

ExportJob::ExportJob(ExportFormat format, ExportSource source, const QString &target, QObject *parent)
    : QObject(parent), m_format(format), m_source(std::move(source)), m_target(target)
{
}

ExportJob::~ExportJob()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    if (!m_done && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

void ExportJob::start()
{
    m_started = true;
    // Beside the target, so the last step is a rename on one file system;
    // hidden, as it is not a file for the user. Made as any new file is
    // (the umask decides its mode), since it becomes the target as it is.
    const QFileInfo info(m_target);
    QFile temp;
    for (int tries = 0; tries < kTempNameTries; ++tries) {
        temp.setFileName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                         + randomSuffix() + QStringLiteral(".part"));
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !temp.exists())
            break;
    }
    if (!temp.isOpen()) {
        m_result.error = temp.errorString();
        QMetaObject::invokeMethod(this, &ExportJob::written, Qt::QueuedConnection);
        return;
    }
    m_temp = temp.fileName();
    temp.close();
    m_thread = std::thread([this] {
        ExportResult r = writeExport(m_format, m_source, m_temp, [this](qint64 done, qint64 total) {
            if (m_cancel)
                return false;
            post(done, total);
            return true;
        });
        m_result = r; // read on the GUI thread only after the join
        QMetaObject::invokeMethod(this, &ExportJob::written, Qt::QueuedConnection);
    });
}

void ExportJob::post(qint64 done, qint64 total)
{
    m_doneRows = done;
    m_totalRows = total;
    // At most one progress event waits in the queue, however often the
    // writer reports.
    if (!m_progressPosted.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_progressPosted = false;
                emit progress(m_doneRows, m_totalRows);
            },
            Qt::QueuedConnection);
}

void ExportJob::finishNow()
{
    if (m_started && !m_done)
        written();
}

void ExportJob::written()
{
    if (m_done)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_done = true;
    ExportResult r = m_result;
    if (m_cancel) {
        // Cancelled is cancelled, even when the writer had just ended.
        r.ok = false;
        r.cancelled = true;
    }
    if (r.ok) {
        // A replaced file keeps its permissions; a new one keeps those it
        // was made with.
        const QFileInfo old(m_target);
        if (old.exists())
            QFile::setPermissions(m_temp, old.permissions());
        QString error;
        if (!replaceFile(m_temp, m_target, &error)) {
            r.ok = false;
            r.error = error;
        }
    }
    if (!r.ok && !m_temp.isEmpty())
        QFile::remove(m_temp);
    emit finished(r);
}

} // namespace rq7
