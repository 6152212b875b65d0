#pragma once
// What the CSV and the workbook writer share: how a table's cells read as
// date-times, numbers and headers for other tools. Only the writers include
// this; they run on a worker thread and take no message texts themselves.
#include "tables/cellstore.h"
#include "tables/tableexport.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace rq7::exportrows {

inline constexpr int kCurrentFirstValue = 3; // P1; columns 1 and 2 hold date and time
inline constexpr int kTransientHeadRows = 4;  // headers, date, time, interval
inline constexpr int kProgressEvery = 4096;   // rows between progress calls

// A cell's bytes without a copy.
struct Text {
    const char *data = ""; // never null, even for an empty cell
    int length = 0;
    bool empty() const { return length == 0; }
};
Text cellText(const CellStore &cells, int column, int row);

// A date "dd.MM.yyyy" and a time "HH:mm:ss" as the record writes them, when
// they make a real date and time.
struct Stamp {
    qint64 julianDay = 0;
    qint64 ms = 0; // since the day began
};
std::optional<Stamp> readStamp(Text date, Text time);
// Later by ms (any number, days carried).
Stamp later(Stamp s, qint64 ms);
// "2026-12-13T15:04:05", with ".123" when milliseconds is set.
void appendIso(std::string &out, Stamp s, bool milliseconds);
// Excel's day number: days since 1899-12-30, the time as its fraction.
double excelSerial(Stamp s);
// The date and time texts as they are, a space between, for a row whose
// stamp is no real date.
std::string stampTexts(Text date, Text time);

// The number a shown cell stands for (shownNumber on its Latin-1 text),
// without building a QString for the usual plain digits.
std::optional<double> cellNumber(Text t);
// The cell as a tool should get it in UTF-8: a number with '.' as its
// decimal mark, anything else as it is.
void appendPointText(std::string &out, Text t);
// Latin-1 bytes as UTF-8.
void appendUtf8(std::string &out, const char *data, int length);
std::string utf8(const QByteArray &latin1);
std::string utf8(const QString &text);

// A unit header as tools name their columns: "P1(bar)" -> "P1 [bar]",
// "T(C)" -> "T [°C]", a header without unit trimmed.
QString columnHeader(const QByteArray &cell);
// The unit alone ("bar", "°C"), empty when the header has none.
QString headerUnit(const QByteArray &cell);

// The transient samples' spacing in ms, as the chart takes it from the
// interval cell.
int transientStepMs(const CellStore &cells);

// Calls the progress callback every kProgressEvery rows; false once the
// user cancelled.
class Ticker {
public:
    Ticker(const ExportProgress &progress, qint64 total) : m_progress(progress), m_total(total) {}
    bool at(qint64 done) { return done % kProgressEvery != 0 || !m_progress || m_progress(done, m_total); }
    bool done() { return !m_progress || m_progress(m_total, m_total); }

private:
    const ExportProgress &m_progress;
    qint64 m_total;
};

ExportResult writeCsv(const ExportSource &source, const QString &path, const ExportProgress &progress);
ExportResult writeXlsx(const ExportSource &source, const QString &path, const ExportProgress &progress);

} // namespace rq7::exportrows
