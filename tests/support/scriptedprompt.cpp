/*
 * Answers the application's prompts from the lists a test fills, taking each answer from the front
 * of its list. Every request is recorded before it is answered, so a test can check what was asked
 * even when its script ran out. A prompt with no scripted answer adds to unexpected and gets a
 * refusal: No, Cancel, an empty file name or a declined printer.
 */
#include "support/scriptedprompt.h"

namespace rq7test {

ScriptedPrompt::ScriptedPrompt() { rq7::setPrompt(this); }
ScriptedPrompt::~ScriptedPrompt() { rq7::setPrompt(nullptr); }

rq7::Answer ScriptedPrompt::message(const QString &text, const QString &caption, rq7::Icon icon, rq7::Buttons buttons)
{
    asked << Asked{text, caption, icon, buttons, rq7::promptOwner()};
    if (whileOpen) {
        // A copy is called, so the callback may replace or clear whileOpen without destroying the
        // function that is running.
        auto f = whileOpen;
        f();
    }
    if (buttons == rq7::Buttons::Ok)
        return rq7::Answer::Ok; // an information box needs no script
    if (answers.isEmpty()) {
        ++unexpected;
        return buttons == rq7::Buttons::YesNo ? rq7::Answer::No : rq7::Answer::Cancel;
    }
    return answers.takeFirst();
}

QString ScriptedPrompt::chooseFile(const rq7::FileRequest &request)
{
    fileRequests << request;
    if (files.isEmpty()) {
        ++unexpected;
        return {};
    }
    // With no scripted filter the first ";;" entry is taken: "Text (*.txt);;All (*)" gives "Text
    // (*.txt)".
    if (request.chosenFilter)
        *request.chosenFilter = !filters.isEmpty() ? filters.takeFirst() : request.filter.section(QStringLiteral(";;"), 0, 0);
    return files.takeFirst();
}

bool ScriptedPrompt::setupPrinter(QPrinter &, const QString &title)
{
    printRequests << title;
    if (printerAnswers.isEmpty()) {
        ++unexpected;
        return false;
    }
    return printerAnswers.takeFirst();
}

} // namespace rq7test
