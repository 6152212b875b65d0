// The table windows' Export...: the grid's context menu and Ctrl+E, the save
// dialog and its answer, and the run that writes the file.
#include "app/messages.h"
#include "app/prompt.h"
#include "tables/tablewindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace rq7 {

namespace {

// Where the last export went, for the next one in this run of the program.
QString &lastExportDir()
{
    static QString dir;
    return dir;
}

// The name offered first: the table's title where it makes a file name.
QString exportBaseName(const QString &title, const QString &fallback)
{
    QString name = title;
    for (QChar &c : name)
        if (c < QChar(32) || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    name = name.trimmed();
    return name.isEmpty() || name.startsWith(QLatin1Char('.')) ? fallback : name;
}

} // namespace

void TableWindow::setUpExport()
{
    ExportAction = new QAction(Msg("ExportMenu"), this);
    ExportAction->setObjectName(QStringLiteral("ExportAction"));
    ExportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    ExportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(ExportAction);
    connect(ExportAction, &QAction::triggered, this, &TableWindow::exportTable);
    TBS->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TBS, &QWidget::customContextMenuRequested, this, &TableWindow::gridMenu);
}

void TableWindow::gridMenu(const QPoint &pos)
{
    // The text as the language now has it.
    ExportAction->setText(Msg("ExportMenu"));
    QMenu menu(this);
    menu.addAction(ExportAction);
    menu.exec(TBS->viewport()->mapToGlobal(pos));
}

void TableWindow::exportTable()
{
    if (exporting())
        return;
    PromptOwner owner(this);
    const QString xlsxFilter = Msg("ExportFilterXlsx"), csvFilter = Msg("ExportFilterCsv");
    QString chosenFilter;
    FileRequest request;
    request.save = true;
    request.title = Msg("ExportTitle");
    request.filter = xlsxFilter + QStringLiteral(";;") + csvFilter;
    request.initialName = exportBaseName(Edit1->text(), windowTitle()) + QStringLiteral(".xlsx");
    request.directory = lastExportDir();
    request.chosenFilter = &chosenFilter;
    const QString chosen = prompt().chooseFile(request);
    if (chosen.isEmpty())
        return;
    const bool csv = chosenFilter == csvFilter
                     || (chosenFilter != xlsxFilter && chosenFilter.contains(QLatin1String("*.csv"), Qt::CaseInsensitive));
    ExportTarget target = exportTarget(chosen, csv ? ExportFormat::Csv : ExportFormat::Xlsx);
    target.path = QFileInfo(target.path).absoluteFilePath();
    lastExportDir() = QFileInfo(target.path).absolutePath();
    // The same question as Save Txt's, also for a name the extension was
    // added to after the dialog.
    if (!mayOverwrite(target.path))
        return;
    setTitle(Edit1->text().toLatin1());
    m_export = new ExportRun(this, target.format, exportSource(), target.path);
    connect(m_export, &ExportRun::finished, this, [this](bool ok) {
        m_export = nullptr; // the run goes a moment later
        emit exportFinished(ok);
    });
    m_export->start();
}

void TableWindow::dropExport() { delete m_export; }

void TableWindow::settleExport()
{
    if (m_export)
        m_export->finishNow();
}

} // namespace rq7
