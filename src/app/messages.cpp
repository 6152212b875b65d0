#include "app/messages.h"

#include <QtGlobal>
#include <iterator>

namespace rq7 {
namespace {

const MessageLabel kLabels[] = {
    {"Msg0", "English"},
    {"Msg1", "Close rq7cfg RQ7100 ? "},
    {"Msg2", "None COM selection"},
    {"Msg3", "COM error "},
    {"Msg4", "Transfer O.K."},
    {"Msg5", "Menu"},
    {"Msg6", "Bad data format"},
    {"Msg7", "Transfer aborted"},
    {"Msg8", "Data overwrite ?"},
    {"Msg9", "Menu"},
    {"Msg10", "Save Table"},
    {"Msg11", "Open Table"},
    {"Msg12", "Save Table"},
    {"Msg13", "Open Table"},
    {"Msg14", "Lines"},
    {"Msg15", "Date"},
    {"Msg16", "Time"},
    {"Msg17", "Print page"},
    {"Msg18", "Lines"},
    {"Msg19", "Records"},
    {"Msk19", "Save menu setup to file"},
    {"Msg20", "Open file to set menu"},
    {"Msg21", "None sensor"},
    {"Msg22", "None units"},
    {"Msg23", "Interval"},
    {"Msg24", "No Record"},
    {"Msg25", "Records"},
    {"Msg26", "Upload"},
    {"Msg27", "Bytes"},
    {"Msg28", "Capacity %"},
    {"Msg30", "Error"},
    {"Msg31", "Incorrect hardware version"},
    {"Msg32", "Time"},
};
constexpr int kCount = int(std::size(kLabels));

// The captions as they stand now, starting from the defaults.
struct Captions {
    QString text[kCount];
    Captions()
    {
        for (int i = 0; i < kCount; ++i)
            text[i] = QString::fromLatin1(kLabels[i].caption);
    }
};

QString &caption(int i)
{
    static Captions c;
    return c.text[i];
}

int indexOf(QLatin1String name)
{
    for (int i = 0; i < kCount; ++i)
        if (name == QLatin1String(kLabels[i].name))
            return i;
    return -1;
}

int indexOf(const QString &name)
{
    for (int i = 0; i < kCount; ++i)
        if (name == QLatin1String(kLabels[i].name))
            return i;
    return -1;
}

} // namespace

const MessageLabel *messageLabels(int *count)
{
    *count = kCount;
    return kLabels;
}

bool isMessageLabel(const QString &name) { return indexOf(name) >= 0; }

QString Msg(const char *label)
{
    const char *name = label ? label : "";
    const int i = indexOf(QLatin1String(name));
    if (i < 0) {
        // A typo in a label name would otherwise show an empty box.
        qCritical("Msg: unknown message label \"%s\"", name);
        return QString::fromLatin1(name);
    }
    return caption(i);
}

bool setMessageCaption(const QString &label, const QString &text)
{
    const int i = indexOf(label);
    if (i < 0)
        return false;
    caption(i) = text;
    return true;
}

} // namespace rq7
