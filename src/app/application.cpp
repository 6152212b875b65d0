#include "app/application.h"

#include "app/csvtext.h"
#include "app/programicon.h"
#include "app/prompt.h"

#include <exception>

namespace rq7 {

Rq7Application::Rq7Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("rq7cfg"));
    setWindowIcon(programIcon());
    // The program ends only through the main window's exit question, never
    // because the last visible window went away (the intro window alone).
    setQuitOnLastWindowClosed(false);
    // Again once the whole GUI is up: a platform theme may have set the
    // locale from the environment after the application's own start.
    keepNumbersInCLocale();
}

bool Rq7Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showException(e.what());
    } catch (...) {
        showException("Unknown exception");
    }
    return false;
}

void Rq7Application::showException(const char *what)
{
    prompt().message(QString::fromLocal8Bit(what), QStringLiteral("rq7cfg"), Icon::Critical, Buttons::Ok);
}

} // namespace rq7
