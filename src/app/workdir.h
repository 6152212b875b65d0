#pragma once
// The working directory against which every file name of the program
// resolves, and its sub-directories (the settings directory "\ini").
#include <QString>

namespace rq7 {

// WorkDir without a trailing separator (except at the file system root).
QString WorkDir();
// Takes dir (the start window does this with the current directory).
void setWorkDir(const QString &dir);
// Makes WorkDir the current directory again; false when it is gone.
bool EnterWorkDir();

// Makes WorkDir + sub current and returns true when that directory exists.
// sub is written with a leading separator, either '\' or '/' ("\ini");
// the empty text means WorkDir itself.
// A missing directory is created (with parents) but the call still returns
// false, so its caller skips its file that one time. When creation fails the
// warning "Path <dir> Error" is shown.
bool EnterWorkSubdir(const QString &sub);

// The path of WorkDir + sub with the platform's separators.
QString workPath(const QString &sub);

} // namespace rq7
