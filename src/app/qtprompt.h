#pragma once
// The real dialogs behind the prompt seam.
#include "app/prompt.h"

namespace rq7 {

class QtPrompt : public Prompt {
public:
    Answer message(const QString &text, const QString &caption, Icon icon, Buttons buttons) override;
    QString chooseFile(const FileRequest &request) override;
    bool setupPrinter(QPrinter &printer, const QString &title) override;
};

// Makes the Qt dialogs the program's default prompt.
void installQtPrompt();

} // namespace rq7
