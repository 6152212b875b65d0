/*
 * Reads the program's own options from main's argument list into a CommandLine, and picks and
 * enters the working directory. Qt's GUI options are stripped first, so QCommandLineParser sees
 * only the program's options. Help and version produce text to print, and any error produces a
 * message with exit status 2. A --workdir directory is only checked, while a --desktop directory
 * is created when missing and gets the shipped language file; enterChosenDir then makes a usable
 * choice the current directory.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef RQ7_VERSION
// Used when the build defines no version, so --version then prints "rq7cfg 0".
#define RQ7_VERSION "0"
#endif

namespace rq7 {
namespace {

// QGuiApplication's and QApplication's own options: with a value, and without.
const char *const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                       "display", "geometry", "style", "stylesheet", "qmljsdebugger"};
// Flag options take no value, so withoutQtOptions drops only the option itself; the value options
// above also drop the next argument unless the value is written with '='.
const char *const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// "-platform", "--platform", "-platform=x": the name without dashes and value.
QString qtOptionName(const QString &arg)
{
    // A lone "--" ends the options, and text without a leading dash is no option; both give an
    // empty name, which matches no entry in the tables.
    if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("--"))
        return {};
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const int eq = name.indexOf(QLatin1Char('='));
    return eq >= 0 ? name.left(eq) : name;
}

// Qt names an unknown option without its dashes; the user is shown what
// was typed ("--bogus", "-x").
QString unknownOptionsText(const QStringList &arguments, const QStringList &names)
{
    QStringList typed;
    for (const QString &name : names) {
        QString shown = QStringLiteral("--") + name;
        // The search stops at "--", since later arguments are positional and cannot be the option
        // Qt reported.
        for (int i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
            if (qtOptionName(arguments[i]) == name) {
                // Keeps the one or two dashes the user typed, so "-x" is shown as '-x'; a name
                // that is not found keeps the default '--' prefix.
                shown = arguments[i].left(arguments[i].startsWith(QLatin1String("--")) ? 2 : 1) + name;
                break;
            }
        }
        typed << QLatin1Char('\'') + shown + QLatin1Char('\'');
    }
    return names.size() == 1 ? QStringLiteral("Unknown option %1.").arg(typed.first())
                             : QStringLiteral("Unknown options: %1.").arg(typed.join(QStringLiteral(", ")));
}

const char kHelp[] =
    "Usage: rq7cfg [options]\n"
    "Companion program of the RQ7100 hydraulic analyser: live readings, menu\n"
    "setup, datalogger records, tables, charts and display languages.\n"
    "\n"
    "Options:\n"
    "  -h, --help        Show this help and end.\n"
    "  -v, --version     Show the version and end.\n"
    "  --workdir <dir>   Start in <dir> (an existing directory the program may\n"
    "                    write in) instead of the current directory.\n"
    "  --desktop         Start as from the desktop menu: in $RQ7CFG_WORKDIR or\n"
    "                    ~/rq7cfg-work, created when missing, with the shipped\n"
    "                    language file copied in when there is none.\n"
    "\n"
    "The program keeps its settings (ini/) and writes its data files in its\n"
    "working directory. RQ7CFG_COM<n>=<path> maps COM entry n to a device.\n"
    "Qt's own options (-platform, -style, ...) are accepted as well.\n"
    "\n"
    "Exit status: 0 normally, 1 when the working directory cannot be used,\n"
    "2 for a bad command line.\n";

} // namespace

QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (i == 0) {
            out << arg;
            continue;
        }
        const QString name = qtOptionName(arg);
        bool flag = false, valued = false;
        for (const char *o : kQtFlagOptions)
            flag |= name == QLatin1String(o);
        for (const char *o : kQtValueOptions)
            valued |= name == QLatin1String(o);
        if (flag)
            continue;
        if (valued) {
            // Example: "-platform offscreen" drops two arguments, while "-platform=offscreen"
            // drops one. A value option as the last argument simply ends the loop.
            if (!arg.contains(QLatin1Char('=')))
                ++i; // its value
            continue;
        }
        out << arg;
    }
    return out;
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine c;
    QCommandLineParser p;
    // Reads "-workdir" as the long option "workdir", the way Qt's own single-dash options are
    // written, rather than as the letters w, o, r, k.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption workdir(QStringLiteral("workdir"), QString(), QStringLiteral("dir"));
    const QCommandLineOption desktop(QStringLiteral("desktop"), QString());
    p.addOptions({help, version, workdir, desktop});
    // Sets the failure fields on c and returns a copy, so each check below can end with return
    // fail(...).
    const auto fail = [&c](const QString &why) {
        c.run = false;
        c.exitCode = kExitCommandLine;
        c.error = QStringLiteral("rq7cfg: %1\nTry 'rq7cfg --help' for the options.\n").arg(why);
        return c;
    };
    const QStringList ours = withoutQtOptions(arguments);
    if (!p.parse(ours))
        return fail(p.unknownOptionNames().isEmpty() ? p.errorText() : unknownOptionsText(ours, p.unknownOptionNames()));
    // Help and version come before the remaining rules, so "--help --workdir a --desktop" still
    // prints help; help wins over version.
    if (p.isSet(help)) {
        c.run = false;
        c.output = QString::fromLatin1(kHelp);
        return c;
    }
    if (p.isSet(version)) {
        c.run = false;
        c.output = QStringLiteral("rq7cfg " RQ7_VERSION "\n");
        return c;
    }
    if (!p.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'.").arg(p.positionalArguments().first()));
    if (p.isSet(workdir) && p.isSet(desktop))
        return fail(QStringLiteral("--workdir and --desktop exclude each other."));
    if (p.values(workdir).size() > 1)
        return fail(QStringLiteral("--workdir given more than once."));
    c.workDir = p.value(workdir);
    // "--workdir=" sets the option with an empty value, which is caught here.
    if (p.isSet(workdir) && c.workDir.isEmpty())
        return fail(QStringLiteral("--workdir needs a directory."));
    c.desktop = p.isSet(desktop);
    return c;
}

WorkDirChoice checkWorkDir(const QString &dir)
{
    WorkDirChoice w;
    // The absolute path is stored before any check, so each error message names the full directory
    // even for a relative argument.
    const QFileInfo info(dir);
    w.dir = info.absoluteFilePath();
    if (!info.exists())
        w.error = QStringLiteral("working directory %1 does not exist").arg(w.dir);
    else if (!info.isDir())
        w.error = QStringLiteral("working directory %1 is not a directory").arg(w.dir);
    else if (!info.isWritable())
        w.error = QStringLiteral("working directory %1 cannot be written").arg(w.dir);
    else
        w.ok = true;
    return w;
}

WorkDirChoice prepareDesktopWorkDir(const QString &home, const QString &envDir, const QString &shippedLanguage)
{
    const QString dir = !envDir.isEmpty() ? envDir : QDir(home).filePath(QStringLiteral("rq7cfg-work"));
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir()) {
        WorkDirChoice w;
        w.dir = info.absoluteFilePath();
        w.error = QStringLiteral("working directory %1 is a file, not a directory").arg(w.dir);
        return w;
    }
    // mkpath also creates missing parent directories; a directory made here still goes through
    // checkWorkDir for the write test.
    if (!info.exists() && !QDir().mkpath(dir)) {
        WorkDirChoice w;
        w.dir = info.absoluteFilePath();
        w.error = QStringLiteral("working directory %1 cannot be created").arg(w.dir);
        return w;
    }
    WorkDirChoice w = checkWorkDir(dir);
    if (!w.ok)
        return w;
    // Never over the user's own file, whatever its state.
    const QString own = QDir(w.dir).filePath(QStringLiteral("Own2-rq7cfg.txt"));
    // QFileInfo::exists follows links, so a dangling link would look absent; the symlink test
    // keeps the copy from writing through it. The copy's result is not checked, and the directory
    // is returned either way.
    if (!shippedLanguage.isEmpty() && !QFileInfo::exists(own) && !QFileInfo(own).isSymLink())
        QFile::copy(shippedLanguage, own);
    return w;
}

QString enterChosenDir(const WorkDirChoice &choice)
{
    if (!choice.ok)
        return choice.error;
    // ok means only that the checks passed; setCurrent can still fail, and that failure gets its
    // own message.
    if (!QDir::setCurrent(choice.dir))
        return QStringLiteral("working directory %1 cannot be entered").arg(choice.dir);
    return {};
}

QString shippedLanguageFile(const QString &appDir)
{
    // The path is relative to appDir: /opt/rq7cfg/bin gives
    // /opt/rq7cfg/share/rq7cfg/Own2-rq7cfg.txt after cleanPath. A directory at that path does not
    // count.
    const QString path = QDir(appDir).filePath(QStringLiteral("../share/rq7cfg/Own2-rq7cfg.txt"));
    return QFileInfo(path).isFile() ? QDir::cleanPath(path) : QString();
}

} // namespace rq7
