#pragma once
// Opening a file the user chose, for reading. Only a regular file is
// opened: a named pipe would hold the open (or the first read) until some
// other program writes to it, and a device never ends, so either would
// stop the whole program.
#include <QString>

class QFile;

namespace rq7 {

enum class UserFileOpen {
    Opened,
    NotRegular, // a pipe, a device, a socket or a directory: not opened
    Failed      // the system's reason in *error
};

// Opens file (its name set) read-only when it is a regular file. The check
// and the open are one step, so a file swapped for a pipe in between is
// still refused.
UserFileOpen openUserFile(QFile &file, QString *error);

// Whether path names something there that is no regular file (a pipe, a
// device): a look that opens nothing, for a box before the reading.
bool isNotRegularFile(const QString &path);

// The box text of a refused file, its whole path named.
QString notRegularText(const QString &path);

} // namespace rq7
