#include "app/qtprompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace rq7 {

QWidget *dialogParent()
{
    // A hidden window (its action called from the main window's menu)
    // would leave its box without a place on the screen.
    if (auto *owner = qobject_cast<QWidget *>(promptOwner()); owner && owner->window()->isVisible())
        return owner->window();
    if (QWidget *w = QApplication::activeWindow())
        return w;
    // The main window is the natural owner of a box when nothing is active.
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w->objectName() == QLatin1String("Form1"))
            return w;
    return nullptr;
}

Answer QtPrompt::message(const QString &text, const QString &caption, Icon icon, Buttons buttons)
{
    QMessageBox box(dialogParent());
    // A box a timer asks for while this one waits is not this owner's.
    const PromptOwner waiting(nullptr);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return buttons == Buttons::YesNo ? Answer::No : (buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
    }
}

QString QtPrompt::chooseFile(const FileRequest &r)
{
    QFileDialog dlg(dialogParent(), r.title, r.directory, r.filter);
    const PromptOwner waiting(nullptr);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.initialName.isEmpty() && !r.initialName.contains('*'))
        dlg.selectFile(r.initialName);
    // The program asks its own overwrite question where it needs one.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    if (r.chosenFilter)
        *r.chosenFilter = dlg.selectedNameFilter();
    return dlg.selectedFiles().first();
}

bool QtPrompt::setupPrinter(QPrinter &printer, const QString &title)
{
    QPrintDialog dlg(&printer, dialogParent());
    const PromptOwner waiting(nullptr);
    if (!title.isEmpty())
        dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted;
}

void installQtPrompt()
{
    setDefaultPromptFactory([]() -> Prompt * {
        static QtPrompt p;
        return &p;
    });
}

} // namespace rq7
