#pragma once
// A prompt that answers from a script and remembers what was asked, so tests
// never block on a modal box and can check the text, caption and buttons.
#include "app/prompt.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace rq7test {

struct Asked {
    QString text;
    QString caption;
    rq7::Icon icon;
    rq7::Buttons buttons;
    const QObject *owner = nullptr; // the window that asked, if one did
};

class ScriptedPrompt : public rq7::Prompt {
public:
    ScriptedPrompt();  // installs itself
    ~ScriptedPrompt() override; // restores the default

    rq7::Answer message(const QString &text, const QString &caption, rq7::Icon icon, rq7::Buttons buttons) override;
    QString chooseFile(const rq7::FileRequest &request) override;
    bool setupPrinter(QPrinter &printer, const QString &title) override;

    QList<rq7::Answer> answers; // next answers to questions, in order
    QStringList files;          // next file dialog results ("" = cancel)
    QStringList filters;        // filter entries chosen in the next file dialogs (none: the first entry)
    QList<bool> printerAnswers; // next print dialog results

    QList<Asked> asked;
    QList<rq7::FileRequest> fileRequests;
    QStringList printRequests;
    int unexpected = 0; // prompts that found no scripted answer
    // Runs while a message box is "open", as its event loop would run timers.
    std::function<void()> whileOpen;
};

} // namespace rq7test
