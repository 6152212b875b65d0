/*
 * Writes the language file's texts into the controls of nine windows, matching file entries to
 * controls by position. Static tables give each section a list of targets: a window, an object
 * name (null for the window title), a slot (caption, hint or combo item), an item index and an
 * optional second control. The program-message section is built on first use from the program's
 * own message names. ApplyLanguage chooses the first or second language, reads the file, then
 * walks the sections in order. For each section, applyTarget finds every control by object name
 * and sets its text, then afterSection copies the fresh texts into tab captions, grid headers,
 * menu entries and a chart title. Labels that show a value are captured first and shown again
 * last.
 */
#include "program/applylanguage.h"

#include "app/languagefile.h"
#include "app/messages.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "charts/aboutwindow.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/comwindow.h"
#include "measure/mainwindow.h"
#include "menusetup/menupage.h"
#include "program/valuelabels.h"
#include "tables/currenttablewindow.h"
#include "tables/transienttablewindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <array>
#include <iterator>

namespace rq7 {
namespace {

using W = LanguageWindow;
using S = LanguageSlot;

// A caption with no name targets the window title; applyTarget and languageTargetText both test
// for the null name.
constexpr LanguageTarget caption(W w, const char *name = nullptr) { return {w, name, S::Caption, 0, nullptr}; }
constexpr LanguageTarget hint(W w, const char *name) { return {w, name, S::Hint, 0, nullptr}; }
// Item targets carry the entry index of a combo box, reached either directly or as the first combo
// inside the named control.
constexpr LanguageTarget item(W w, const char *name, int i) { return {w, name, S::Item, i, nullptr}; }

// Section 1: the start window and the message labels.
const LanguageTarget kSection1[] = {
    caption(W::Form0),           caption(W::Form0, "Msg0"),  caption(W::Form0, "Msg1"),  caption(W::Form0, "Msg2"),
    caption(W::Form0, "Msg3"),   caption(W::Form0, "Msg4"),  caption(W::Form0, "Msg5"),  caption(W::Form0, "Msg6"),
    caption(W::Form0, "Msg7"),   caption(W::Form0, "Msg8"),  caption(W::Form0, "Msg9"),  caption(W::Form0, "Msg10"),
    caption(W::Form0, "Msg11"),  caption(W::Form0, "Msg12"), caption(W::Form0, "Msg13"), caption(W::Form0, "Msg14"),
    caption(W::Form0, "Msg15"),  caption(W::Form0, "Msg16"), caption(W::Form0, "Msg17"), caption(W::Form0, "Msg18"),
    caption(W::Form0, "Msg19"),  caption(W::Form0, "Msg20"), caption(W::Form0, "Msg21"), caption(W::Form0, "Msg22"),
    caption(W::Form0, "Msg23"),  caption(W::Form0, "Msg24"), caption(W::Form0, "Msg25"), caption(W::Form0, "Msg26"),
    caption(W::Form0, "Msg27"),  caption(W::Form0, "Msg28"), caption(W::Form0, "Msg30"), caption(W::Form0, "Msg31"),
    caption(W::Form0, "Msg32"),
};

// Section 2: the main window's menus and Measurement tab.
const LanguageTarget kSection2[] = {
    caption(W::Form1),
    caption(W::Form1, "File"),
    caption(W::Form1, "Exit1"),
    caption(W::Form1, "COM1"),
    caption(W::Form1, "Device1"),
    caption(W::Form1, "Meas"),
    hint(W::Form1, "Meas"),
    caption(W::Form1, "COM2"),
    caption(W::Form1, "Menub"),
    hint(W::Form1, "Menub"),
    caption(W::Form1, "Memob"),
    hint(W::Form1, "Memob"),
    caption(W::Form1, "Info"),
    caption(W::Form1, "About"),
    caption(W::Form1, "Language"),
    caption(W::Form1, "Change"),
    caption(W::Form1, "Installnew"),
    caption(W::Form1, "Tableb"),
    caption(W::Form1, "Tablef"),
    caption(W::Form1, "Save2"),
    caption(W::Form1, "Open2"),
    caption(W::Form1, "Open1"),
    caption(W::Form1, "Save1"),
    caption(W::Form1, "Tablef"),
    hint(W::Form1, "Tablef"),
    caption(W::Form1, "Tableb"),
    hint(W::Form1, "Tableb"),
    caption(W::Form1, "Nameprocess1"),
    caption(W::Form1, "Nameprocess2"),
    caption(W::Form1, "Nameprocess3"),
    caption(W::Form1, "Nameprocess4"),
    caption(W::Form1, "Nameprocess10"),
    caption(W::Form1, "Label10"),
    caption(W::Form1, "Process"),
    hint(W::Form1, "Process"),
};

// Section 3: the Datalogger tab.
const LanguageTarget kSection3[] = {
    caption(W::Form1, "Upload"),     hint(W::Form1, "Upload"),     caption(W::Form1, "View"),
    hint(W::Form1, "View"),          caption(W::Form1, "Table1Show"), hint(W::Form1, "Table1Show"),
    caption(W::Form1, "Table2Show"), hint(W::Form1, "Table2Show"), caption(W::Form1, "Label1"),
    caption(W::Form1, "Label2"),     caption(W::Form1, "Fast"),       caption(W::Form1, "Stoped"),
};

// Section 4: the Menu setup tab.
const LanguageTarget kSection4[] = {
    caption(W::Form1),
    caption(W::Form1, "Namedevice"),
    caption(W::Form1, "Clearall"),
    hint(W::Form1, "Clearall"),
    caption(W::Form1, "AllRead"),
    hint(W::Form1, "AllRead"),
    caption(W::Form1, "AllWrite"),
    hint(W::Form1, "AllWrite"),
    caption(W::Form1, "ButtonTimerWrite"),
    hint(W::Form1, "ButtonTimerWrite"),
    caption(W::Form1, "Readfile"),
    hint(W::Form1, "Readfile"),
    caption(W::Form1, "Writefile"),
    hint(W::Form1, "Writefile"),
    caption(W::Form1, "L1"),
    caption(W::Form1, "L2"),
    caption(W::Form1, "L3"),
    caption(W::Form1, "L4"),
    caption(W::Form1, "L5"),
    caption(W::Form1, "L14"),
    caption(W::Form1, "L15"),
    caption(W::Form1, "L6"),
    caption(W::Form1, "L7"),
    caption(W::Form1, "L16"),
    caption(W::Form1, "LP6"),
    caption(W::Form1, "LP7"),
    caption(W::Form1, "LP8"),
    caption(W::Form1, "LP9"),
    caption(W::Form1, "LP10"),
    caption(W::Form1, "LP11"),
    caption(W::Form1, "L8"),
    caption(W::Form1, "L9"),
    caption(W::Form1, "L10"),
    caption(W::Form1, "P13"),
    caption(W::Form1, "P21"),
    caption(W::Form1, "P23"),
    caption(W::Form1, "P26"),
    {W::Form1, "P27a", S::Caption, 0, "P27b"},
    caption(W::Form1, "P28"),
    item(W::Form1, "P28", 0),
    item(W::Form1, "P28", 1),
    item(W::Form1, "P27a", 0),
    item(W::Form1, "P27a", 1),
    item(W::Form1, "P27a", 2),
    item(W::Form1, "P27a", 3),
    item(W::Form1, "P27a", 4),
    item(W::Form1, "P27a", 5),
    item(W::Form1, "P27b", 0),
    item(W::Form1, "P27b", 1),
    item(W::Form1, "P27b", 2),
    item(W::Form1, "P27b", 3),
    item(W::Form1, "P27b", 4),
    item(W::Form1, "P27b", 5),
    caption(W::Form1, "P1"),
    item(W::Form1, "P1", 0),
    item(W::Form1, "P1", 1),
    item(W::Form1, "P21", 0),
    item(W::Form1, "P21", 1),
    item(W::Form1, "P21", 2),
};

// Section 5: the COM port window.
const LanguageTarget kSection5[] = {
    caption(W::RSForm),          caption(W::RSForm, "Baud"),  caption(W::RSForm, "Label1"),
    caption(W::RSForm, "Connection"), caption(W::RSForm, "Suchen"), caption(W::RSForm, "Stop"),
};

// Sections 6 and 8: the two table windows, the same targets each.
#define TABLE_WINDOW_TARGETS(w)                                                                                    \
    caption(w), caption(w, "CancelBtn"), hint(w, "CancelBtn"), caption(w, "Copy"), hint(w, "Copy"),               \
        caption(w, "Delete"), hint(w, "Delete"), caption(w, "SaveTXT"), hint(w, "SaveTXT"), caption(w, "Excel"),  \
        hint(w, "Excel"), caption(w, "OpenTXT"), hint(w, "OpenTXT"), caption(w, "Lines"), caption(w, "Label4"),    \
        caption(w, "BitBtn1"), hint(w, "BitBtn1"), caption(w, "BitBtn2"), hint(w, "BitBtn2"),                     \
        caption(w, "GraphVisible"), hint(w, "GraphVisible"), caption(w, "Print"), hint(w, "Print")
// Both lists expand from one macro, so the entry at a given position names the same control in
// each table window.
const LanguageTarget kSection6[] = {TABLE_WINDOW_TARGETS(W::TABLE1Form)};
const LanguageTarget kSection8[] = {TABLE_WINDOW_TARGETS(W::TABLE2Form)};
#undef TABLE_WINDOW_TARGETS

// Sections 7 and 9: the two chart windows.
const LanguageTarget kSection7[] = {caption(W::GForm1), caption(W::GForm1, "Label1"), caption(W::GForm1, "Label2"),
                                    caption(W::GForm1, "Print")};
// The two chart sections list the same four entries and differ only in the window.
const LanguageTarget kSection9[] = {caption(W::GForm2), caption(W::GForm2, "Label1"), caption(W::GForm2, "Label2"),
                                    caption(W::GForm2, "Print")};

// Section 10: the About window.
const LanguageTarget kSection10[] = {caption(W::AboutBox), caption(W::AboutBox, "OKButton")};

// Section 11: the language table window.
const LanguageTarget kSection11[] = {
    caption(W::Form2),          caption(W::Form2, "Exit1"),   caption(W::Form2, "File1"),
    caption(W::Form2, "New1"),  caption(W::Form2, "Read1"),   caption(W::Form2, "Save1"),
    caption(W::Form2, "Edit1"), caption(W::Form2, "Copy1"),   caption(W::Form2, "Paste1"),
    caption(W::Form2, "Device1"), caption(W::Form2, "Download1"), caption(W::Form2, "Check"),
    caption(W::Form2, "Label2"), caption(W::Form2, "Label1"), caption(W::Form2, "Label10"),
    caption(W::Form2, "Label11"), caption(W::Form2, "Label12"),
};

// Section 12: the texts the program adds, straight into the message table.
const LanguageTarget *programMessageTargets()
{
    // Built once, on the first call: each of the kProgramMessageCount added message names becomes
    // a Form0 caption, so applyTarget routes it through the start window's setCaption.
    static const std::array<LanguageTarget, kProgramMessageCount> targets = [] {
        std::array<LanguageTarget, kProgramMessageCount> t{};
        int count = 0;
        const MessageLabel *added = programMessages(&count);
        for (int i = 0; i < kProgramMessageCount; ++i)
            t[i] = caption(W::Form0, added[i].name);
        return t;
    }();
    return targets.data();
}

struct Section {
    const LanguageTarget *targets;
    int count;
};
// The count comes from the array's own length, so adding an entry to a table needs no other change
// here.
template <std::size_t N> constexpr Section section(const LanguageTarget (&t)[N]) { return {t, int(N)}; }

Section sectionAt(int s)
{
    // Holds every section except the program messages; the check below returns that one before
    // this table is indexed.
    static const Section kSections[kLanguageSections - 1] = {
        section(kSection1), section(kSection2), section(kSection3), section(kSection4),
        section(kSection5), section(kSection6), section(kSection7), section(kSection8),
        section(kSection9), section(kSection10), section(kSection11)};
    if (s == kProgramMessagesSection)
        return {programMessageTargets(), kProgramMessageCount};
    // Has no bounds check of its own: languageTargets and ApplyLanguage pass only indices below
    // kLanguageSections.
    return kSections[s];
}

QWidget *windowOf(W w)
{
    // A slot that is not yet filled yields null, which every caller treats as a missing target.
    const Windows &ws = windows();
    switch (w) {
    case W::Form0: return ws.Form0;
    case W::Form1: return ws.Form1;
    case W::RSForm: return ws.RSForm;
    case W::TABLE1Form: return ws.TABLE1Form;
    case W::GForm1: return ws.GForm1;
    case W::TABLE2Form: return ws.TABLE2Form;
    case W::GForm2: return ws.GForm2;
    case W::AboutBox: return ws.AboutBox;
    case W::Form2: return ws.Form2;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

// The items of a choice box (a group box around a combo) or of a combo.
QComboBox *itemsOf(QObject *o)
{
    if (auto *combo = qobject_cast<QComboBox *>(o))
        return combo;
    // findChild searches all descendants, so a combo nested inside layout widgets is still found;
    // the first match wins.
    return o->findChild<QComboBox *>();
}

void setText(QObject *o, LanguageSlot slot, int index, const QString &text)
{
    // An action gets both its tooltip and its status tip, a plain widget only its tooltip; any
    // other object is left unchanged.
    if (slot == S::Hint) {
        if (auto *a = qobject_cast<QAction *>(o)) {
            a->setToolTip(text);
            a->setStatusTip(text);
        } else if (auto *wd = qobject_cast<QWidget *>(o)) {
            wd->setToolTip(text);
        }
        return;
    }
    if (slot == S::Item) {
        QComboBox *items = itemsOf(o);
        // Indices at or beyond the combo's current entry count are skipped, so a file listing more
        // items than the combo holds adds no entries.
        if (items && index < items->count())
            items->setItemText(index, text);
        return;
    }
    // Caption slot: each widget kind stores its caption differently, with menus and group boxes
    // using a title; objects of none of these types keep their text.
    if (auto *m = qobject_cast<QMenu *>(o))
        m->setTitle(text);
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(o))
        g->setTitle(text);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(o))
        l->setText(text);
}

void applyTarget(const LanguageTarget &t, const QString &text)
{
    QWidget *window = windowOf(t.window);
    if (!window)
        return;
    // A null name means the window itself, even for a hint or item slot.
    if (!t.name) {
        window->setWindowTitle(text);
        return;
    }
    // The message labels change through the start window, which keeps the
    // captions that every message box reads in step.
    if (t.window == W::Form0) {
        windows().Form0->setCaption(QString::fromLatin1(t.name), text);
        return;
    }
    // The named control and the optional second one both take the text, and one that cannot be
    // found is skipped without affecting the other. For example, the P27a caption entry also sets
    // P27b.
    for (const char *name : {t.name, t.also})
        if (name)
            if (QObject *o = languageTargetObject(t, name))
                setText(o, t.slot, t.item, text);
}

// The copies and titles that follow a section.
void afterSection(int section)
{
    const Windows &w = windows();
    switch (section) {
    // After the messages, the header row of the logger grid TBE takes six titles from them; a
    // missing cell is skipped.
    case 0:
        if (w.Form1) {
            const QString titles[6] = {QStringLiteral("#"), Msg("Msg19"), Msg("Msg15"),
                                       Msg("Msg16"), Msg("Msg27"), Msg("Msg28")};
            for (int c = 0; c < 6; ++c)
                if (QTableWidgetItem *cell = w.Form1->TBE->item(0, c))
                    cell->setText(titles[c]);
        }
        break;
    // After the main menus, the first three tab captions copy the texts of the Meas, Menub and
    // Memob actions.
    case 1:
        if (w.Form1) {
            const char *entries[3] = {"Meas", "Menub", "Memob"};
            for (int t = 0; t < 3; ++t)
                w.Form1->Tabs->setTabText(t, w.Form1->action(QString::fromLatin1(entries[t]))->text());
        }
        break;
    // After the Menu setup section, Exit2 copies the Exit1 action, and Open3 and Save3 copy the
    // page's Readfile and Writefile buttons.
    case 3:
        if (TForm1 *f = w.Form1) {
            f->action(QStringLiteral("Exit2"))->setText(f->action(QStringLiteral("Exit1"))->text());
            f->action(QStringLiteral("Open3"))->setText(f->menuPage->Readfile->text());
            f->action(QStringLiteral("Save3"))->setText(f->menuPage->Writefile->text());
        }
        break;
    // After the first chart window's section, the chart title follows the window title that was
    // just set.
    case 6:
        if (w.GForm1)
            w.GForm1->Chart1->chart()->setTitle(w.GForm1->windowTitle());
        break;
    // Grid titles 1 and 2 of the second table window come from Msg15 and Msg16, which the first
    // section has already set.
    case 9:
        if (w.TABLE2Form) {
            w.TABLE2Form->setGridTitle(1, Msg("Msg15"));
            w.TABLE2Form->setGridTitle(2, Msg("Msg16"));
        }
        break;
    // After the language table window's section, its own header texts are set.
    case 10:
        if (w.Form2)
            w.Form2->setHeaders();
        break;
    default:
        break;
    }
}

} // namespace

const LanguageTarget *languageTargets(int section, int *count)
{
    // count must not be null, because it is written on every path. Any section outside 0 to
    // kLanguageSections - 1 gives a count of 0 and a null pointer.
    if (section < 0 || section >= kLanguageSections) {
        *count = 0;
        return nullptr;
    }
    const Section sec = sectionAt(section);
    *count = sec.count;
    return sec.targets;
}

QObject *languageTargetObject(const LanguageTarget &t, const char *name)
{
    QWidget *window = windowOf(t.window);
    if (!window)
        return nullptr;
    if (!name)
        return window;
    // findChildren searches all descendants, so any object with this name anywhere below the
    // window can match.
    const QList<QObject *> found = window->findChildren<QObject *>(QString::fromLatin1(name));
    // A menu and its menu-bar entry share the name: the menu holds the title.
    for (QObject *o : found)
        if (qobject_cast<QMenu *>(o))
            return o;
    // When no menu is among the matches, the first object findChildren returns is used; no match
    // at all gives null.
    return found.isEmpty() ? nullptr : found.first();
}

QString languageTargetText(const LanguageTarget &t)
{
    // Mirrors applyTarget and setText in reverse; only t.name is read, never the second control in
    // also.
    if (!t.name) {
        QWidget *window = windowOf(t.window);
        return window ? window->windowTitle() : QString();
    }
    // Message labels are read back through Msg by name, not from a widget.
    if (t.window == W::Form0)
        return Msg(t.name);
    QObject *o = languageTargetObject(t, t.name);
    if (!o)
        return {};
    if (t.slot == S::Hint) {
        // For an action the tooltip is read, not the status tip, even though setText writes both.
        if (auto *a = qobject_cast<QAction *>(o))
            return a->toolTip();
        if (auto *wd = qobject_cast<QWidget *>(o))
            return wd->toolTip();
        return {};
    }
    if (t.slot == S::Item) {
        QComboBox *items = itemsOf(o);
        // An index at or past the entry count gives an empty string, and so does a named control
        // with no combo.
        return items && t.item < items->count() ? items->itemText(t.item) : QString();
    }
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->title();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    // Objects of any other type read as empty.
    return {};
}

void ApplyLanguage(int mode)
{
    EnterWorkDir();
    bool second = false;
    // Mode 1 takes the stored choice and stays on the first language when the ini folder cannot be
    // entered. Any other mode toggles based on the current Msg0 text.
    if (mode == 1) {
        // A missing "ini" is created here and, that one time, not read.
        if (EnterWorkSubdir(QStringLiteral("\\ini")))
            second = readSecondLanguageChoice(WorkDir());
        // Returns to the working directory before the file is looked up.
        EnterWorkDir();
    } else {
        // The first text of the Msg0 pair names the first language, so
        // Change alternates between the two.
        second = Msg("Msg0") == QLatin1String("English");
    }
    // "language.own" names the file; without it, or without a usable file
    // there, the one in the working directory. (A missing "ini" is created
    // here, so it holds no "language.own" to read.)
    // Mode 1 has made sure of it already: one warning, not two, when it
    // cannot be made.
    if (mode != 1)
        EnterWorkSubdir(QStringLiteral("\\ini"));
    // In every mode, the file is looked up from the working directory.
    EnterWorkDir();
    const QByteArray file = languageFileBytes(WorkDir());
    // A missing or empty file ends the call here, before any window, value label or stored choice
    // is touched.
    if (file.isEmpty())
        return;
    const LanguageTexts texts = readLanguageTexts(file, second);
    // The file's texts go into every target, also those showing a value;
    // the values come back after, in the new language's words.
    const ShownValues values = ShownValues::take();
    // afterSection runs for every section, including one the file lacks, so the copies always
    // follow the texts currently shown.
    for (int s = 0; s < kLanguageSections; ++s) {
        if (s < texts.sections.size()) {
            const QStringList &list = texts.sections[s];
            const Section sec = sectionAt(s);
            // Entries pair by position up to the shorter list. With 5 texts for 12 targets,
            // targets 6 to 12 keep their old text; extra texts are dropped.
            for (int e = 0; e < sec.count && e < list.size(); ++e) {
                applyTarget(sec.targets[e], list[e]);
                noteLanguageText(sec.targets[e]);
            }
        }
        afterSection(s);
    }
    values.showAgain();
    // Copies of the message texts are reworded once all captions are final.
    rewordMessageCopies();
    // Only mode 2 stores the choice, and only when the ini folder can be entered; other modes
    // leave the stored choice as it was.
    if (mode == 2 && EnterWorkSubdir(QStringLiteral("\\ini")))
        writeSecondLanguageChoice(WorkDir(), second);
    // Ends in the working directory whichever branch ran.
    EnterWorkDir();
}

} // namespace rq7
