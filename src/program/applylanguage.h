#pragma once
// The language file's texts written into the controls of nine windows, in
// the file's fixed entry order, and the copies made from them (tab captions,
// grid titles, the chart title). Here because it reaches every window.
#include <QString>

class QObject;

namespace rq7 {

enum class LanguageWindow { Form0, Form1, RSForm, TABLE1Form, GForm1, TABLE2Form, GForm2, AboutBox, Form2 };
// Caption: a window's title or a control's text; Hint: its tooltip; Item:
// the n-th entry of a choice box.
enum class LanguageSlot { Caption, Hint, Item };

struct LanguageTarget {
    LanguageWindow window;
    const char *name; // null: the window itself
    LanguageSlot slot = LanguageSlot::Caption;
    int item = 0;
    const char *also = nullptr; // a second control that takes the same text
};

// The targets of section (0-based) in entry order; count receives their number.
const LanguageTarget *languageTargets(int section, int *count);

// The control a target names in the window set: null when it is missing.
QObject *languageTargetObject(const LanguageTarget &t, const char *name);
// The text the target shows now (the window title, caption, hint or item).
QString languageTargetText(const LanguageTarget &t);

// Writes the language file's texts into the windows. Mode 1 (start-up and
// Install new) takes the language from "ini/language.ini"; mode 2 (Change)
// takes the second language exactly when the Msg0 message reads "English",
// and stores the choice. Without a usable file nothing changes. Labels
// that showed a value show it again afterwards (program/valuelabels.h).
void ApplyLanguage(int mode);

} // namespace rq7
