#include "app/application.h"
#include "app/commandline.h"
#include "app/prompt.h"
#include "app/qtprompt.h"
#include "app/windowset.h"

#include <QDir>
#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
#ifdef SIGXFSZ
    // Past a file size limit a write fails with its error, which the
    // recording and the saves report; the signal would end the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Before the application object: help, version and a bad command line
    // need no display.
    const rq7::CommandLine cl = rq7::parseCommandLine(arguments);
    if (!cl.run) {
        std::fputs(cl.output.toLocal8Bit().constData(), stdout);
        std::fputs(cl.error.toLocal8Bit().constData(), stderr);
        return cl.exitCode;
    }
    // --workdir is checked before the application object, so its error
    // needs no display either.
    if (!cl.workDir.isEmpty()) {
        const QString error = rq7::enterChosenDir(rq7::checkWorkDir(cl.workDir));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "rq7cfg: %s\n", error.toLocal8Bit().constData());
            return rq7::kExitWorkDir;
        }
    }

    rq7::Rq7Application app(argc, argv);
    rq7::installQtPrompt();
    if (cl.desktop) {
        const QString error = rq7::enterChosenDir(
            rq7::prepareDesktopWorkDir(QDir::homePath(), qEnvironmentVariable("RQ7CFG_WORKDIR"),
                                       rq7::shippedLanguageFile(QCoreApplication::applicationDirPath())));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "rq7cfg: %s\n", error.toLocal8Bit().constData());
            // Started from the menu there is no terminal to read it.
            rq7::prompt().message(QStringLiteral("rq7cfg: ") + error, QStringLiteral("rq7cfg"), rq7::Icon::Critical,
                                  rq7::Buttons::Ok);
            return rq7::kExitWorkDir;
        }
    }
    try {
        rq7::createWindows();
        return app.exec();
    } catch (const std::exception &e) {
        rq7::Rq7Application::showException(e.what());
    } catch (...) {
        rq7::Rq7Application::showException("Unknown exception");
    }
    return 1;
}
