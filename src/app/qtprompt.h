#pragma once
// The real dialogs behind the prompt seam.
#include "app/prompt.h"

class QWidget;

namespace rq7 {

class QtPrompt : public Prompt {
public:
    Answer message(const QString &text, const QString &caption, Icon icon, Buttons buttons) override;
    QString chooseFile(const FileRequest &request) override;
    bool setupPrinter(QPrinter &printer, const QString &title) override;
};

// The window a box or dialog comes up over: the asking window when it is
// shown, else the active window, else the main window.
QWidget *dialogParent();

// Makes the Qt dialogs the program's default prompt.
void installQtPrompt();

} // namespace rq7
