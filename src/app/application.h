#pragma once
#include <QApplication>

namespace rq7 {

// The program's application object: sets the title, keeps the run going when
// windows close (only the main window ends it), and shows an exception that
// escapes an event handler in a standard box instead of ending the run.
class Rq7Application : public QApplication {
    Q_OBJECT
public:
    Rq7Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    static void showException(const char *what);
};

} // namespace rq7
