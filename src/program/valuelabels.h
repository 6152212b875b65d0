#pragma once
// The labels the language file writes that the program later fills with a
// value: a table's line count, a chart's date and time, the Datalogger's
// status and progress, the displays' sensor names, the Menu setup's device
// name. A language applied writes the file's text into them, as into every
// target; each one that showed a value shows it again afterwards, its words
// in the new language. A label still showing the file's (or its window's
// own) text has no value yet and keeps the new file's text.
#include "program/applylanguage.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace rq7 {

// The shapes a label's value takes when it has words, in the language of
// the message table now: the message texts with %1, %2 .. for the value's
// own parts.
using ValueForms = QStringList (*)();

struct ValueLabel {
    LanguageWindow window;
    const char *name;
    ValueForms forms; // null: a value without words (a date, a time)
};

const ValueLabel *valueLabels(int *count);

// shown in form n of before, as form n of after with the same parts; shown
// itself when it has none of the forms.
QString rewordValue(const QString &shown, const QStringList &before, const QStringList &after);

// What the value labels show before a language is applied.
class ShownValues {
public:
    // The labels that show a value, with their forms in the language now.
    static ShownValues take();
    // Each value again, in the forms of the language now.
    void showAgain() const;

private:
    struct Value {
        int label;
        QString text;
        QStringList forms;
    };
    std::vector<Value> m_values;
};

// Target t was just given the language file's text: while a value label
// shows it, it shows no value.
void noteLanguageText(const LanguageTarget &t);
// The value labels' texts as the windows were built: no values yet.
void noteBuiltTexts();

// The status lines of the pages that tell a wait read their texts in the
// forms of their value labels (and know the language file's text), so a
// wait gives back the page's value in the language applied by then.
void giveStatusLinesTheirWords();

// The texts made of messages that are no language targets, in the language
// now: a wait told on a status line, the record list, its caption and the
// directory's row names (the selection kept), the peak pressure table's row
// captions, and the current data chart's picture, whose title and time
// caption are drawn into it.
void rewordMessageCopies();

} // namespace rq7
