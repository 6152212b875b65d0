#include "link/portaccess.h"
#include "app/messages.h"

#include <QSerialPort>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <QFile>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rq7 {
namespace {

// What the device file says about itself, read at the failed open.
struct PortFileFacts {
    bool exists = false;
    bool mayReadWrite = false; // with this process's effective ids
    QString group;
    bool groupMayReadWrite = false;
    bool groupIsRoot = false;
};

PortFileFacts portFileFacts(const QString &path)
{
    PortFileFacts f;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return f;
    f.exists = true;
    // The effective ids are the ones open() is checked against.
    f.mayReadWrite = ::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) == 0
        || (errno != EACCES && errno != EPERM);
    if (const struct group *gr = ::getgrgid(st.st_gid))
        f.group = QString::fromLocal8Bit(gr->gr_name);
    else
        f.group = QString::number(st.st_gid);
    f.groupMayReadWrite = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    f.groupIsRoot = st.st_gid == 0;
#else
    Q_UNUSED(path); // COMn names no file; Qt's error alone tells.
    f.exists = true;
    f.mayReadWrite = true;
#endif
    return f;
}

} // namespace

PortRefusal classifyOpenFailure(const QString &path, int error, const QString &errorString)
{
    const PortFileFacts file = portFileFacts(path);
    PortRefusal r;
    r.path = path;
    if (!file.exists || error == QSerialPort::DeviceNotFoundError) {
        r.fault = PortFault::Absent;
        r.reason = Msg("PortMissing").arg(path);
        return r;
    }
    // The lock is taken before the device is opened, so a port both held and
    // forbidden reports the lock: the rights come first, they are the user's to fix.
    const bool denied = error == QSerialPort::PermissionError
        && (errorString == qt_error_string(EACCES) || errorString == qt_error_string(EPERM));
    if (!file.mayReadWrite || denied) {
        r.fault = PortFault::NoPermission;
        if (file.groupMayReadWrite && !file.groupIsRoot)
            r.group = file.group;
        r.reason = Msg("PortNoRights").arg(path, file.group);
        return r;
    }
    // Qt's lock file, or EBUSY. (Qt also says PermissionError when it finds
    // no writable lock directory, but /tmp always is.)
    if (error == QSerialPort::PermissionError) {
        r.fault = PortFault::Held;
        r.reason = Msg("PortBusy").arg(path);
        return r;
    }
    r.fault = PortFault::Other;
    r.reason = Msg("PortCannotOpen").arg(path, errorString);
    return r;
}

int hintEntry(const PortRefusal *entries, int count)
{
    for (PortFault wanted : {PortFault::NoPermission, PortFault::Held})
        for (int n = count - 1; n >= 1; --n)
            if (entries[n].fault == wanted)
                return n;
    return 0;
}

namespace {
// The name to put in the copyable command; a placeholder where none is known.
QString loginName()
{
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return user.isEmpty() ? QStringLiteral("$USER") : user;
}
} // namespace

QString refusalHint(int entry, const PortRefusal &r)
{
    // The path leads, so a short one is not broken at a slash by the wrapping.
    switch (r.fault) {
    case PortFault::NoPermission:
        if (!r.group.isEmpty())
            return Msg("PortNoPermissionGroup").arg(r.path, r.group, loginName());
        return Msg("PortNoPermission").arg(r.path);
    case PortFault::Held:
        return Msg("PortHeld").arg(r.path, QString::number(entry));
    default:
        return {};
    }
}

} // namespace rq7
