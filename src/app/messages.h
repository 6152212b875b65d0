#pragma once
// The message labels: the program's user messages and several column titles,
// addressed by label name ("Msg4", "Msk19"). The current captions live here so
// every subsystem can read them without the start window; the start window's
// hidden labels show the same texts and the language file changes both
// through TForm0::setCaption.
#include <QString>

namespace rq7 {

// The default captions, in label order.
struct MessageLabel {
    const char *name;
    const char *caption;
};
const MessageLabel *messageLabels(int *count);

// The texts the program shows beyond the start window's labels (partial uploads,
// refusals), with their English defaults, in the order of the language
// file's "Program messages" section. Msg() and setMessageCaption() take
// their names like any label's.
inline constexpr int kProgramMessageCount = 78;
const MessageLabel *programMessages(int *count);

// True for a start window label or an added text.
bool isMessageLabel(const QString &name);

// The caption of a message label at this moment; every message box takes its
// text from here so the language file translates it. An unknown name is a
// programming error: it is logged with qCritical and the name itself is
// returned, so a box shows what is missing instead of nothing.
QString Msg(const char *label);

// Replaces a label's current caption; false for an unknown name.
bool setMessageCaption(const QString &label, const QString &text);

} // namespace rq7
