#pragma once
// A data table written for other tools: an Excel workbook (a data sheet and
// a chart sheet) or CSV. No widget here: the table window builds the source
// on the GUI thread and keeps the table unchanged while a writer, which only
// reads it, runs on a worker thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace rq7 {

class CellStore;
struct CurrentTable;
struct TransientTable;

enum class ExportFormat { Xlsx, Csv };
enum class ExportKind { Current, Transient };

struct ExportSource {
    ExportKind kind = ExportKind::Current;
    const CellStore *cells = nullptr; // read only, while the export runs
    int rows = 0;                     // the table's RowCount (current data: less its empty last rows)
    int columns = 0;                  // and ColCount
    QByteArray title;                 // as the table holds it (8-bit)
    QList<int> chartColumns;          // current data: the checked channels' table columns
    // Texts from the message table, taken on the GUI thread.
    QString dataSheet = QStringLiteral("Data");
    QString chartSheet = QStringLiteral("Chart");
    QString dateTimeHeader = QStringLiteral("Date time");
    QString timeHeader = QStringLiteral("Time"); // transients: the samples' time in s
    QString incompleteText = QStringLiteral("the file came out incomplete"); // a workbook cut short
    QString notNumbersText = QStringLiteral("the numbers in the file do not read back as numbers");
};

ExportSource currentExportSource(const CurrentTable &t, const QList<int> &chartColumns);
ExportSource transientExportSource(const TransientTable &t);

// Called now and then with the rows done and the rows in all, from the
// writer's thread; returning false cancels the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// How much of the table's rows or columns a workbook could hold.
struct ExportCut {
    qint64 kept = 0;
    qint64 all = 0;
    bool cut() const { return kept < all; }
};

struct ExportResult {
    ExportResult(bool ok_ = false, bool cancelled_ = false, QString error_ = QString())
        : ok(ok_), cancelled(cancelled_), error(std::move(error_))
    {
    }
    bool ok = false;
    bool cancelled = false;
    QString error; // the system's error text where there is one
    ExportCut rows, columns; // a workbook's, when the table is larger than a sheet
};

// Writes the whole file at path (created or truncated). The caller writes
// aside and renames, so a failed or cancelled export leaves no target file.
ExportResult writeExport(ExportFormat format, const ExportSource &source, const QString &path,
                         const ExportProgress &progress = {});

} // namespace rq7
