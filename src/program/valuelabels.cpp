/*
 * Keeps a fixed table of labels that the program fills with values, and for each one the text the
 * language file last wrote into it. Before a language is applied, ShownValues::take keeps the
 * labels that show something other than that file text. After the language is applied, showAgain
 * rewrites each kept value through rewordValue into the new message forms. noteLanguageText and
 * noteBuiltTexts keep the file texts current. reshownText remembers what showAgain wrote, so a
 * value whose words equal the file text still counts as a value at the next take.
 */
#include "program/valuelabels.h"

#include "app/messages.h"
#include "app/windowset.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "link/comwindow.h"
#include "link/statusline.h"
#include "logger/directory.h"
#include "measure/mainwindow.h"
#include "program/livetrend.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"

#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QTableWidget>
#include <iterator>
#include <optional>

namespace rq7 {
namespace {

using W = LanguageWindow;

QStringList lineCount() { return {QStringLiteral("%1 ") + Msg("Msg14")}; }
QStringList loggerStatus()
{
    // rewordValue uses the first form that reads the shown text, so the order here decides between
    // forms that could both match.
    return {Msg("Msg24"), Msg("UploadAbandoned"), Msg("Waiting"), QStringLiteral("%1 ") + Msg("Msg25")};
}
// As the upload writes its progress (uploadProgressText).
QStringList uploadProgress() { return {Msg("Msg26") + QStringLiteral(" %1B. (%2 ") + Msg("Msg25") + u')'}; }
QStringList sensorName() { return {Msg("Msg21"), Msg("Msg22")}; }
// As the language download writes its status line.
QStringList toolStatus()
{
    return {Msg("TableSend"), Msg("TableEcho"), Msg("TableSendMore") + u' ', Msg("TransferRead"), Msg("BadEnd"),
            Msg("Waiting")};
}
QStringList deviceName() { return {Msg("ClockSet")}; }

// Each entry names a window and the object name of its label, and several windows can use the same
// name. Entries with null forms come back unchanged from showAgain.
const ValueLabel kValueLabels[] = {
    {W::TABLE1Form, "Lines", lineCount},   {W::TABLE2Form, "Lines", lineCount},
    {W::GForm1, "Label1", nullptr},        {W::GForm1, "Label2", nullptr},
    {W::GForm2, "Label1", nullptr},        {W::GForm2, "Label2", nullptr},
    {W::Form1, "Label1", loggerStatus},    {W::Form1, "Label2", uploadProgress},
    {W::Form1, "Nameprocess1", sensorName}, {W::Form1, "Nameprocess2", sensorName},
    {W::Form1, "Nameprocess3", sensorName}, {W::Form1, "Nameprocess4", sensorName},
    {W::Form1, "Nameprocess10", sensorName}, {W::Form1, "Namedevice", deviceName},
    {W::Form2, "Label3", toolStatus},
};
// Sizes the per-label arrays below, which stay index-aligned with kValueLabels.
constexpr int kValueLabelCount = int(std::size(kValueLabels));

// What the language file (or the window, as built) last put into each label.
std::optional<QString> &fileText(int i)
{
    // A function-local static made on first use, with one empty slot for each entry until a text
    // is noted.
    static std::optional<QString> texts[kValueLabelCount];
    return texts[i];
}

// What the last application showed again: a value still, also when its
// words are the file's text ("Kein Sensor" is both).
std::optional<QString> &reshownText(int i)
{
    static std::optional<QString> texts[kValueLabelCount];
    return texts[i];
}

// Looks the label up on every call. It is null when the window or label does not exist now, and
// every caller skips null.
QLabel *labelOf(const ValueLabel &v)
{
    return qobject_cast<QLabel *>(languageTargetObject(LanguageTarget{v.window, v.name}, v.name));
}

} // namespace

// count is written without a check, so it must point somewhere.
const ValueLabel *valueLabels(int *count)
{
    *count = kValueLabelCount;
    return kValueLabels;
}

QString rewordValue(const QString &shown, const QStringList &before, const QStringList &after)
{
    // Form i of before pairs with form i of after, and surplus forms on the longer side are never
    // tried. For example, with before "%1 lines" and after "%1 rows", the shown "12 lines" reads
    // part 1 as "12" and gives "12 rows".
    for (qsizetype i = 0; i < before.size() && i < after.size(); ++i) {
        QMap<int, QString> parts;
        if (readForm(shown, before[i], &parts))
            return fillForm(after[i], parts);
    }
    // No form read the text, so it is kept as shown.
    return shown;
}

ShownValues ShownValues::take()
{
    ShownValues s;
    for (int i = 0; i < kValueLabelCount; ++i) {
        const ValueLabel &v = kValueLabels[i];
        const QLabel *label = labelOf(v);
        if (!label)
            continue;
        const QString text = label->text();
        // A label whose file text is not known shows it as far as we can tell.
        const bool fileWords = !fileText(i) || text == *fileText(i);
        // Skipped while it shows the file's words, unless showAgain itself wrote exactly this
        // text. An empty reshownText never equals the text, so the label is skipped.
        if (fileWords && text != reshownText(i))
            continue;
        // The forms are taken in the outgoing language, because showAgain must read the text in
        // the words it was written in.
        s.m_values.push_back({i, text, v.forms ? v.forms() : QStringList()});
    }
    return s;
}

void ShownValues::showAgain() const
{
    // Every marker is cleared first, so only the labels rewritten in this pass count as values at
    // the next take.
    for (int i = 0; i < kValueLabelCount; ++i)
        reshownText(i).reset();
    for (const Value &value : m_values) {
        const ValueLabel &v = kValueLabels[value.label];
        if (QLabel *label = labelOf(v)) {
            label->setText(v.forms ? rewordValue(value.text, value.forms, v.forms()) : value.text);
            // Kept as the label reports it back, because that is what take compares against.
            reshownText(value.label) = label->text();
        }
    }
}

void noteLanguageText(const LanguageTarget &t)
{
    // Only named caption targets can be one of these labels.
    if (t.slot != LanguageSlot::Caption || !t.name)
        return;
    for (int i = 0; i < kValueLabelCount; ++i) {
        const ValueLabel &v = kValueLabels[i];
        // Every entry that matches gets the label's current text, not just the first.
        if (v.window == t.window && qstrcmp(v.name, t.name) == 0)
            if (const QLabel *label = labelOf(v))
                fileText(i) = label->text();
    }
}

void noteBuiltTexts()
{
    for (int i = 0; i < kValueLabelCount; ++i)
        if (const QLabel *label = labelOf(kValueLabels[i]))
            fileText(i) = label->text();
}

void giveStatusLinesTheirWords()
{
    for (QWidget *window : windowSet())
        for (StatusLine *line : window->findChildren<StatusLine *>())
            for (int i = 0; i < kValueLabelCount; ++i) {
                const ValueLabel &v = kValueLabels[i];
                // Pairs a status line with the entry whose label it wraps. A line without a label
                // matches no entry.
                if (!line->label() || labelOf(v) != line->label())
                    continue;
                // An entry without forms leaves the line's own forms in place.
                if (v.forms)
                    line->forms = v.forms;
                // The lambda captures the index, not the text, so the line reads the latest file
                // text each time it asks.
                line->fileText = [i] { return fileText(i).value_or(QString()); };
            }
}

void rewordMessageCopies()
{
    const Windows &w = windows();
    for (QWidget *window : windowSet())
        for (StatusLine *line : window->findChildren<StatusLine *>())
            line->reword();
    if (TForm1 *f = w.Form1) {
        if (auto *caption = f->findChild<QLabel *>(QStringLiteral("RecordCaption")))
            caption->setText(Msg("Msg19"));
        // New texts in the items: the current entry and row stay selected.
        for (int i = 0; i < f->Record->count(); ++i)
            f->Record->item(i)->setText(recordItemText(i));
        // Row 0 is the header, and row r names record r - 1. Rows whose name is empty stay empty.
        for (int r = 1; r < f->TBE->rowCount(); ++r) {
            QTableWidgetItem *name = f->TBE->item(r, 0);
            if (name && !name->text().isEmpty())
                name->setText(recordItemText(r - 1));
        }
    }
    if (TTABLE1Form *t = w.TABLE1Form) {
        TableCaptions c;
        // The captions go into the table as Latin-1 bytes.
        c.date = Msg("Msg15").toLatin1();
        c.time = Msg("Msg16").toLatin1();
        c.interval = Msg("Msg23").toLatin1();
        c.lines = Msg("Msg14").toLatin1();
        LabelTransientRows(t->table(), c);
        t->model()->cellsChanged();
    }
    if (w.GForm2 && w.TABLE2Form && currentChartShown(w.TABLE2Form->table()))
        w.GForm2->refillSoon();
    if (w.Form1) {
        w.Form1->showReadingAge();
        w.Form1->rewordLiveTrend();
        rewordLiveTrendWindow();
    }
    if (w.RSForm)
        w.RSForm->rewordHint();
    // The hints are renewed only while the window is visible.
    if (w.GForm1 && w.GForm1->isVisible())
        w.GForm1->showHints();
}

} // namespace rq7
