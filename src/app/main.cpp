#include "app/application.h"
#include "app/prompt.h"
#include "app/qtprompt.h"
#include "app/windowset.h"

#include <exception>

int main(int argc, char **argv)
{
    rq7::Rq7Application app(argc, argv);
    rq7::installQtPrompt();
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
