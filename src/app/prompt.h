#pragma once
// The one seam through which every message box, question, file dialog and
// print dialog of the program goes. Production shows Qt dialogs; tests install
// a scripted responder, so no test ever waits on a modal box.
#include <QString>
#include <QStringList>

class QObject;
class QPrinter;

namespace rq7 {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct FileRequest {
    bool save = false;
    QString title;
    QString filter;        // Qt filter text, entries separated by ";;"
    QString defaultSuffix; // without dot
    QString initialName;   // file name or pattern offered first
    QString directory;     // where the dialog opens; empty = current directory
    // Set, when given, to the filter entry the user left chosen, so a save
    // dialog with one entry a format can tell the format of a bare name.
    QString *chosenFilter = nullptr;
};

// A file dialog as the designs give it: title, "Text|*.txt|…" filter, the
// default suffix and the name offered first.
FileRequest fileRequest(bool save, const QString &title, const QString &pipeFilter, const QString &defaultSuffix,
                        const QString &initialName);

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual Answer message(const QString &text, const QString &caption, Icon icon, Buttons buttons) = 0;
    // Returns the chosen path, or an empty text when cancelled.
    virtual QString chooseFile(const FileRequest &request) = 0;
    // Lets the user set up the printer; false when cancelled.
    virtual bool setupPrinter(QPrinter &printer, const QString &title) = 0;
};

// The installed prompt. Without one installed, the Qt dialogs are used.
Prompt &prompt();
// Installs p (not owned); nullptr restores the Qt dialogs.
void setPrompt(Prompt *p);

// The window that asks, for the span of one of its actions: its boxes and
// dialogs come up over it, whatever window is active then (in a print run
// the preview of the page just added, or none at all).
class PromptOwner {
public:
    explicit PromptOwner(QObject *window);
    ~PromptOwner();
    PromptOwner(const PromptOwner &) = delete;
    PromptOwner &operator=(const PromptOwner &) = delete;

private:
    QObject *m_before;
};
// The asking window, or nullptr when no action named one.
QObject *promptOwner();

// Factory for the Qt dialogs, set by the GUI library at start-up so that the
// widget-free code can still reach it.
using PromptFactory = Prompt *(*)();
void setDefaultPromptFactory(PromptFactory f);

// The program's overwrite question ("Data overwrite ?") for those of the
// files that exist, named with their whole paths; true when none exists or
// the user said Yes.
bool mayOverwrite(const QStringList &paths);
inline bool mayOverwrite(const QString &path) { return mayOverwrite(QStringList{path}); }

// Converts a filter in the "Text|*.txt|All|*.*" style of the program's designs
// into Qt's "Text (*.txt);;All (*.*)".
QString qtFilter(const QString &pipeFilter);

} // namespace rq7
