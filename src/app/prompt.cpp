/*
 * Sends every message box, file choice and printer setup through the one Prompt that prompt()
 * returns. An installed prompt wins; otherwise the factory's prompt is used; otherwise a silent
 * prompt prints the message to stderr and answers as if dismissed. PromptOwner keeps the asking
 * window in shared state, and the helpers build FileRequests and the overwrite question on top of
 * prompt().
 */
#include "app/prompt.h"

#include "app/messages.h"

#include <QDir>
#include <QFileInfo>

#include <QStringList>
#include <cstdio>

namespace rq7 {
namespace {

// Used only when no GUI is linked in: answers like a user pressing Escape.
class SilentPrompt : public Prompt {
public:
    Answer message(const QString &text, const QString &caption, Icon, Buttons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        // The dismissed answer: Ok gives Ok, YesNo gives No, YesNoCancel gives Cancel, the same
        // mapping QtPrompt uses when its box is closed.
        return buttons == Buttons::Ok ? Answer::Ok : (buttons == Buttons::YesNo ? Answer::No : Answer::Cancel);
    }
    QString chooseFile(const FileRequest &) override { return {}; }
    bool setupPrinter(QPrinter &, const QString &) override { return false; }
};

Prompt *g_installed = nullptr;
QObject *g_owner = nullptr;
PromptFactory g_factory = nullptr;

} // namespace

Prompt &prompt()
{
    if (g_installed)
        return *g_installed;
    // Once the factory has made a prompt, that prompt is kept and a later factory is never called;
    // until then nothing is cached, so a factory set later is still picked up.
    static Prompt *fallback = nullptr;
    if (!fallback) {
        if (g_factory)
            fallback = g_factory();
        else {
            static SilentPrompt silent;
            return silent;
        }
    }
    return *fallback;
}

void setPrompt(Prompt *p) { g_installed = p; }
void setDefaultPromptFactory(PromptFactory f) { g_factory = f; }

// The constructor saves the previous owner and the destructor restores it, so nested owners must
// end in reverse order, as scoped objects do.
PromptOwner::PromptOwner(QObject *window) : m_before(g_owner) { g_owner = window; }
PromptOwner::~PromptOwner() { g_owner = m_before; }
QObject *promptOwner() { return g_owner; }

FileRequest fileRequest(bool save, const QString &title, const QString &pipeFilter, const QString &defaultSuffix,
                        const QString &initialName)
{
    FileRequest r;
    r.save = save;
    r.title = title;
    r.filter = qtFilter(pipeFilter);
    r.defaultSuffix = defaultSuffix;
    r.initialName = initialName;
    return r;
}

QString qtFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split('|');
    QStringList out;
    // Labels and patterns alternate, and a last label without patterns is dropped:
    // "Text|*.txt;*.log|All" gives only "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        QString label = parts[i].trimmed();
        // Qt takes the patterns from the parentheses of the label.
        if (!label.contains(QStringLiteral("(%1)").arg(patterns)))
            label += QStringLiteral(" (%1)").arg(patterns);
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}

bool mayOverwrite(const QStringList &paths)
{
    QStringList present;
    for (const QString &p : paths)
        if (QFileInfo::exists(p))
            present << QDir::toNativeSeparators(QFileInfo(p).absoluteFilePath());
    // Missing paths are left out of the question, so with none present no box appears.
    return present.isEmpty()
           || prompt().message(present.join(QLatin1Char('\n')), Msg("Msg8"), Icon::Question, Buttons::YesNo) == Answer::Yes;
}

} // namespace rq7
