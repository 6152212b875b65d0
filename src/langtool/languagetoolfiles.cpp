// The language tool's File and Edit actions: the table as text in files and
// on the clipboard, and the import of a C source's "##" entries.
#include "langtool/languagetoolwindow.h"
#include "app/messages.h"

#include "app/circle.h"
#include "app/helpers.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/userfile.h"
#include "langtool/languagetable.h"
#include "tables/tabletext.h" // normalizedLineBreaks

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace rq7 {

void TForm2::New1Click()
{
    TableOk = false;
    Shape1->show();
    Shape2->hide();
    TBS->setRowCount(3);
    numberRows();
    setHeaders();
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c < 5; ++c)
            TBS->setItem(r, c, new QTableWidgetItem);
    Label3->setText(eepromStatusText(0));
}

void TForm2::readText(const QByteArray &bytes)
{
    // A table written on Linux ends its lines with LF alone; those become
    // CR LF. A text with any CR keeps its LFs: one inside a field (an entry
    // imported without its closing quote) would otherwise split the row.
    const QByteArray text = bytes.contains('\r') ? bytes : normalizedLineBreaks(bytes);
    ED->setPlainText(QString::fromLatin1(text));
    LanguageGrid g = grid();
    Label3->setText(parseTableText(g, text));
    setGrid(g);
    checkTable();
}

void TForm2::Read1Click()
{
    const QString path = prompt().chooseFile(
        fileRequest(false, Msg("ReadFileTitle"),
                    Msg("LanguageFilter"),
                    QStringLiteral("txt"), QStringLiteral("*.txt")));
    if (path.isEmpty())
        return;
    QFile f(path);
    QString why;
    switch (openUserFile(f, &why)) {
    case UserFileOpen::Opened: break;
    case UserFileOpen::NotRegular:
        prompt().message(notRegularText(path), windowTitle(), Icon::Warning, Buttons::Ok);
        return;
    case UserFileOpen::Failed:
        prompt().message(QDir::toNativeSeparators(path) + '\n' + why, windowTitle(), Icon::Critical, Buttons::Ok);
        return;
    }
    const QByteArray text = f.readAll();
    f.close();
    if (path.size() < 2)
        return;
    if (!path.endsWith('c', Qt::CaseInsensitive)) {
        readText(text);
        return;
    }
    ED->setPlainText(QString::fromLatin1(text));
    LanguageGrid g = grid();
    QString number;
    int entries = 0;
    const QByteArray source = importSourceTable(g, text, &number, &entries);
    setGrid(g);
    // Each entry shows its number as it is read: without one the status stays.
    if (entries > 0)
        Label3->setText(number);
    ED->setPlainText(QString::fromLatin1(source));
    // A maximum length that is no whole number ends the import before the
    // source is touched.
    if (!checkTable())
        return;
    // Written aside and renamed: a failed write never leaves the user's
    // source half written.
    QString error;
    if (!writeWholeFile(path, source, &error)) {
        prompt().message(QDir::toNativeSeparators(path) + '\n' + error, windowTitle(), Icon::Critical, Buttons::Ok);
        return;
    }
    prompt().message(QDir::toNativeSeparators(path), Msg("SourceModify"), Icon::None, Buttons::Ok);
}

void TForm2::Save1Click()
{
    FileRequest r;
    r.save = true;
    r.title = Msg("SaveFileTitle");
    r.defaultSuffix = QStringLiteral("txt");
    r.filter = QStringLiteral("*.txt");
    r.initialName = QStringLiteral("*.txt");
    const QString path = prompt().chooseFile(r);
    if (path.isEmpty())
        return;
    const QByteArray text = buildTableText(grid());
    ED->setPlainText(QString::fromLatin1(text));
    if (QFileInfo::exists(path)
        && prompt().message(QDir::toNativeSeparators(path), QStringLiteral("Data overwrite ?"), Icon::Question,
                            Buttons::YesNo)
               != Answer::Yes)
        return;
    QString error;
    if (!writeWholeFile(path, text, &error))
        prompt().message(QDir::toNativeSeparators(path) + '\n' + error, windowTitle(), Icon::Critical, Buttons::Ok);
}

void TForm2::Copy1Click()
{
    const QByteArray text = buildTableText(grid());
    ED->setPlainText(QString::fromLatin1(text));
    QApplication::clipboard()->setText(QString::fromLatin1(text));
}

void TForm2::Paste1Click()
{
    // Text only: an image or nothing on the clipboard reads as no text.
    readText(QApplication::clipboard()->text().toLatin1());
}

} // namespace rq7
