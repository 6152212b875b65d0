#include "trend/trendrecorder.h"

#include "app/csvtext.h"
#include "app/messages.h"
#include "app/userfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace rq7 {

namespace {

QString isoOf(qint64 t)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(t);
    const int offset = local.offsetFromUtc() / 60; // minutes east of UTC
    const int size = qAbs(offset);
    return isoDateTime(local, true) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1:%2").arg(size / 60, 2, 10, QLatin1Char('0')).arg(size % 60, 2, 10, QLatin1Char('0'));
}

// Enough digits to give the float the store keeps and the device's text back.
QString numberField(double v) { return QString::number(v, 'g', 15); }

// The system's words, in the desktop's language: Qt has its own English for
// a few errors, a full disk and a missing directory among them.
[[maybe_unused]] QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

bool TrendRecorder::start(const QString &path, QString *error)
{
    stop();
    m_path = path;
    m_error.clear();
    m_layout.clear();
    m_lines = 0;
    m_whole = 0;
    m_header = false;
    m_file.setFileName(path);
    // Unbuffered: each line reaches the system when written.
#ifdef Q_OS_UNIX
    // A pipe would hold the open until something reads it, a device would
    // take the lines: only a regular file is recorded into. O_NONBLOCK keeps
    // a pipe put there after the look from holding the open.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    const bool noFile = ::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode);
    int fd = noFile ? -1 : ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    const int openError = errno;
    bool regular = !noFile && (fd < 0 || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)));
    if (fd >= 0 && !regular) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool opened = fd >= 0 && m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    if (!opened) {
        m_error = (noFile || !regular || (fd < 0 && openError == ENXIO)) ? notRegularText(path)
                  : fd < 0                                             ? systemWords(openError)
                                                                        : m_file.errorString();
        if (fd >= 0)
            ::close(fd);
#else
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
#endif
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}

bool TrendRecorder::add(const TrendFrame &f)
{
    if (!recording())
        return false;
    const QString key = f.layoutKey();
    if (!m_header || key != m_layout) {
        QStringList header{Msg("ExportDateTime")};
        for (int k = 0; k < kTrendSlots; ++k)
            if (f.present[k])
                header << (f.unit[k].isEmpty() ? f.name[k] : f.name[k] + QStringLiteral(" [") + f.unit[k] + QLatin1Char(']'));
        if (!write(csvLine(header)))
            return false;
        m_header = true;
        m_layout = key;
    }
    QStringList fields{isoOf(f.time)};
    for (int k = 0; k < kTrendSlots; ++k)
        if (f.present[k])
            fields << (f.has[k] ? numberField(f.value[k]) : QString());
    if (!write(csvLine(fields)))
        return false;
    ++m_lines;
    return true;
}

void TrendRecorder::gap(qint64 from, qint64 to)
{
    if (recording())
        write(QStringLiteral("# ") + Msg("TrendGap").arg(isoOf(from), isoOf(to)) + QStringLiteral("\r\n"));
}

void TrendRecorder::clockBack(qint64 from, qint64 to)
{
    if (recording())
        write(QStringLiteral("# ") + Msg("TrendClockBack").arg(isoOf(from), isoOf(to)) + QStringLiteral("\r\n"));
}

void TrendRecorder::stop()
{
    if (m_file.isOpen())
        m_file.close();
}

// The file is checked by its path before each line: a recording into a file
// someone deleted (or a stick pulled) would otherwise go on into nothing.
bool TrendRecorder::fileStillThere()
{
#ifdef Q_OS_UNIX
    struct stat byPath {}, byHandle {};
    if (::stat(QFile::encodeName(m_path).constData(), &byPath) != 0 || ::fstat(m_file.handle(), &byHandle) != 0)
        return false;
    return byPath.st_dev == byHandle.st_dev && byPath.st_ino == byHandle.st_ino;
#else
    return QFileInfo::exists(m_path);
#endif
}

bool TrendRecorder::write(const QString &line)
{
    if (!fileStillThere()) {
        fail(Msg("TrendFileGone").arg(QDir::toNativeSeparators(m_path)));
        return false;
    }
    const QByteArray bytes = line.toUtf8();
    // A short write is retried with the rest: the retry fails with the
    // system's reason (a full disk) or completes the line.
    for (qint64 done = 0; done < bytes.size();) {
#ifdef Q_OS_UNIX
        const qint64 n = ::write(m_file.handle(), bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        const int writeError = n < 0 ? errno : ENOSPC;
#else
        const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
#endif
        if (n <= 0) {
#ifdef Q_OS_UNIX
            const QString why = systemWords(writeError);
#else
            const QString why = m_file.errorString();
#endif
            // The part of the line that went in would read as a wrong value
            // ("114." for 114.25): the file ends with its last whole line.
            if (done > 0)
                m_file.resize(m_whole);
            fail(Msg("TrendRecordFailed").arg(QDir::toNativeSeparators(m_path), why));
            return false;
        }
        done += n;
    }
    m_whole += bytes.size();
    // On the medium, not only in the system's cache: a power cut then loses
    // at most the line being written.
#ifdef Q_OS_UNIX
    ::fdatasync(m_file.handle());
#elif defined(Q_OS_WIN)
    ::_commit(m_file.handle());
#endif
    return true;
}

void TrendRecorder::fail(const QString &message)
{
    m_error = message;
    m_file.close();
}

} // namespace rq7
