/*
 * Keeps the working directory in one file-local string, which is the file system root until
 * setWorkDir replaces it. workPath joins a sub-directory onto it, and EnterWorkSubdir makes that
 * sub-directory current, creating it when it is missing.
 */
#include "app/workdir.h"
#include "app/messages.h"

#include "app/prompt.h"

#include <QDir>

namespace rq7 {
namespace {
QString g_workDir = QDir::rootPath();
}

QString WorkDir() { return g_workDir; }

void setWorkDir(const QString &dir)
{
    QString d = QDir::cleanPath(QDir(dir).absolutePath());
    // cleanPath drops trailing separators but keeps the root's.
    g_workDir = d;
}

bool EnterWorkDir() { return QDir::setCurrent(g_workDir); }

QString workPath(const QString &sub)
{
    QString s = sub;
    s.replace('\\', '/');
    QString path = g_workDir;
    if (!s.isEmpty()) {
        // Exactly one '/' joins the two parts: "C:/rq" + "/ini" gives "C:/rq/ini", while "C:/" +
        // "/ini" drops the sub's slash and gives "C:/ini".
        if (!path.endsWith('/') && !s.startsWith('/'))
            path += '/';
        else if (path.endsWith('/') && s.startsWith('/'))
            s.remove(0, 1);
        path += s;
    }
    return QDir::toNativeSeparators(path);
}

bool EnterWorkSubdir(const QString &sub)
{
    const QString path = workPath(sub);
    const QString internal = QDir::fromNativeSeparators(path);
    if (QDir(internal).exists() && QDir::setCurrent(internal))
        return true;
    // Reached when the directory is missing or cannot be entered; even a successful mkpath ends in
    // false.
    const bool created = QDir().mkpath(internal);
    if (created)
        QDir::setCurrent(internal);
    else
        prompt().message(Msg("PathError").arg(path), Msg("WarningCaption"),
                         Icon::Warning, Buttons::Ok);
    return false;
}

} // namespace rq7
