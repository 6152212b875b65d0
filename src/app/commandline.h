#pragma once
// The program's command line and the working directory it asks for. Read
// before the application object exists, so --help and --version print and
// end without a display.
#include <QString>
#include <QStringList>

namespace rq7 {

inline constexpr int kExitNormal = 0;      // Exit, or the main window closed, after a Yes
inline constexpr int kExitWorkDir = 1;     // the working directory cannot be used
inline constexpr int kExitCommandLine = 2; // an unknown option, a missing value, an argument

struct CommandLine {
    bool run = true;    // false: print and end with exitCode
    int exitCode = 0;
    QString output;     // for standard output (help, version)
    QString error;      // for standard error
    QString workDir;    // --workdir
    bool desktop = false; // --desktop
};

// arguments as main receives them, the program name first. Qt's own GUI
// options (-platform, -style, …) are left for the application object.
CommandLine parseCommandLine(const QStringList &arguments);

// The arguments without Qt's GUI options and their values.
QStringList withoutQtOptions(const QStringList &arguments);

struct WorkDirChoice {
    bool ok = false;
    QString dir;   // absolute
    QString error; // one line, for the user
};

// --workdir DIR: an existing directory the program may write in.
WorkDirChoice checkWorkDir(const QString &dir);

// --desktop: envDir when set, else home/rq7cfg-work; created when missing.
// The shipped language file is copied in when the directory has none (an
// empty shipped name copies nothing).
WorkDirChoice prepareDesktopWorkDir(const QString &home, const QString &envDir, const QString &shippedLanguage);

// Makes a usable choice the current directory; the error to show when the
// choice is not usable or cannot be entered, else empty.
QString enterChosenDir(const WorkDirChoice &choice);

// The shipped language file beside the program: <appDir>/../share/rq7cfg,
// installed or in a build directory (which lays it out the same way).
// Empty when it is not there.
QString shippedLanguageFile(const QString &appDir);

} // namespace rq7
