#include "app/userfile.h"

#include "app/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rq7 {

UserFileOpen openUserFile(QFile &file, QString *error)
{
    const QString path = file.fileName();
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // A device is not even opened: opening a serial port raises its lines.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return UserFileOpen::NotRegular;
    // Without O_NONBLOCK the open of a pipe waits for a writer; with it the
    // open returns at once, and fstat tells what was opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return UserFileOpen::Failed;
    }
    if (::fstat(fd, &st) != 0) {
        *error = qt_error_string(errno);
        ::close(fd);
        return UserFileOpen::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return UserFileOpen::NotRegular;
    }
    // Reads of a regular file never wait; blocking again all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return UserFileOpen::Failed;
    }
    return UserFileOpen::Opened;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return UserFileOpen::NotRegular;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return UserFileOpen::Failed;
    }
    return UserFileOpen::Opened;
#endif
}

bool isNotRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

QString notRegularText(const QString &path)
{
    return Msg("OpenNotFile").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace rq7
