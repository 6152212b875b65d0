/*
 * Builds the read-only source an exporter needs from either data table, sends it to the CSV or
 * workbook writer, and supplies the cell-level helpers those writers share. A source points at the
 * table's cell store and copies its counts, title and message texts, so it is built on the
 * caller's thread and the cells must stay as they are while a writer reads them. The helpers read
 * one cell as Text, parse a date and a time text into a Julian-day stamp, and print stamps in ISO
 * form or as spreadsheet serials. They also read cell numbers through a fast path before the
 * shared rule, turn the table's 8-bit bytes into UTF-8, and split "name(unit)" headers.
 */
#include "tables/tableexport.h"

#include "app/csvtext.h"
#include "app/messages.h"
#include "tables/currenttable.h"
#include "tables/exportrows.h"
#include "tables/transienttable.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace rq7 {

namespace {

// Replaces the English defaults from ExportSource with the message table's texts, so each lookup
// happens where the source is built.
ExportSource sourceTexts(ExportKind kind)
{
    ExportSource s;
    s.kind = kind;
    s.dataSheet = Msg("ExportSheetData");
    s.chartSheet = Msg("ExportSheetChart");
    s.dateTimeHeader = Msg("ExportDateTime");
    s.timeHeader = Msg("Msg16");
    s.incompleteText = Msg("ExportIncomplete");
    s.notNumbersText = Msg("ExportNotNumbers");
    return s;
}

// Any callback from forEachIn over columns 1..lastColumn marks the row as holding something;
// column 0 is not looked at.
bool valuesEmpty(const CellStore &cells, int row, int lastColumn)
{
    bool empty = true;
    cells.forEachIn(row, 1, lastColumn, [&](int, const char *, int) { empty = false; });
    return empty;
}

} // namespace

ExportSource currentExportSource(const CurrentTable &t, const QList<int> &chartColumns)
{
    ExportSource s = sourceTexts(ExportKind::Current);
    s.cells = &t.cells;
    // rows starts at RowCount and the loop below shortens it from the end: with RowCount 2 and
    // nothing past column 0 in row 1, rows becomes 1. Row 0 is never dropped.
    s.rows = t.RowCount;
    s.columns = t.ColCount;
    // Save Txt leaves an empty table two rows long; no tool wants its blank row.
    while (s.rows > 1 && valuesEmpty(t.cells, s.rows - 1, t.ColCount - 1))
        --s.rows;
    s.title = t.title;
    s.chartColumns = chartColumns;
    return s;
}

ExportSource transientExportSource(const TransientTable &t)
{
    ExportSource s = sourceTexts(ExportKind::Transient);
    s.cells = &t.cells;
    s.rows = t.RowCount;
    s.columns = t.ColCount;
    s.title = t.title;
    return s;
}

ExportResult writeExport(ExportFormat format, const ExportSource &source, const QString &path,
                         const ExportProgress &progress)
{
    // A source without cells gives a plain failure: not ok, not cancelled, no error text.
    if (!source.cells)
        return ExportResult{false, false, QString()};
    // Every format other than Csv goes to the workbook writer.
    return format == ExportFormat::Csv ? exportrows::writeCsv(source, path, progress)
                                       : exportrows::writeXlsx(source, path, progress);
}

namespace exportrows {

// Returns an empty Text when forEachIn reports nothing for the column.
Text cellText(const CellStore &cells, int column, int row)
{
    Text t;
    cells.forEachIn(row, column, column, [&](int, const char *text, int length) { t = Text{text, length}; });
    return t;
}

namespace {

// Digits separated by `mark`, each field 1..widths[i] digits.
bool readFields(Text t, char mark, const int (&widths)[3], int (&out)[3])
{
    int field = 0;
    const char *p = t.data;
    const char *end = t.data + t.length;
    // Spaces are trimmed at both ends before any field is read.
    while (p < end && *p == ' ')
        ++p;
    while (end > p && end[-1] == ' ')
        --end;
    for (; field < 3; ++field) {
        int v = 0, digits = 0;
        // A field stops at its width, so "123.04.2021" fails: the first field takes "12", and then
        // '3' is not the mark.
        while (p < end && *p >= '0' && *p <= '9' && digits < widths[field]) {
            v = v * 10 + (*p++ - '0');
            ++digits;
        }
        if (!digits)
            return false;
        out[field] = v;
        if (field < 2) {
            if (p >= end || *p != mark)
                return false;
            ++p;
        }
    }
    // Text left over after the third field fails; "1.2.20215" stops the year at four digits and
    // leaves "5".
    return p == end;
}

// Writes exactly `width` digits, padded with leading zeros and cut to the low digits: 7 at width 2
// gives "07", 12345 at width 4 gives "2345".
void appendDigits(std::string &out, int v, int width)
{
    char buf[12];
    for (int i = width - 1; i >= 0; --i, v /= 10)
        buf[i] = char('0' + v % 10);
    out.append(buf, std::size_t(width));
}

} // namespace

// The date is day.month.year and the time is h:m:s. "05.03.2021" with "14:07:09" gives 5 March
// 2021 and ms (14*3600 + 7*60 + 9) * 1000 = 50829000.
std::optional<Stamp> readStamp(Text date, Text time)
{
    int d[3], t[3];
    if (!readFields(date, '.', {2, 2, 4}, d) || !readFields(time, ':', {2, 2, 2}, t))
        return std::nullopt;
    // This rejects dates such as 31.02, years before 1900, and hours, minutes or seconds out of
    // range, so every stamp falls after the Excel day 0 that excelSerial uses.
    if (!QDate::isValid(d[2], d[1], d[0]) || d[2] < 1900 || t[0] > 23 || t[1] > 59 || t[2] > 59)
        return std::nullopt;
    return Stamp{QDate(d[2], d[1], d[0]).toJulianDay(), (qint64(t[0]) * 3600 + t[1] * 60 + t[2]) * 1000};
}

// Whole days are carried out of ms: 86000000 + 1000000 gives 87000000, so the day goes up by one
// and 600000 ms remain.
Stamp later(Stamp s, qint64 ms)
{
    s.ms += ms;
    s.julianDay += s.ms / 86400000;
    s.ms %= 86400000;
    return s;
}

// Gives yyyy-MM-ddTHH:mm:ss, with .zzz added when milliseconds is set; ms 50829000 prints as
// 14:07:09.
void appendIso(std::string &out, Stamp s, bool milliseconds)
{
    int y = 0, m = 0, d = 0;
    QDate::fromJulianDay(s.julianDay).getDate(&y, &m, &d);
    const qint64 sec = s.ms / 1000;
    appendDigits(out, y, 4);
    out += '-';
    appendDigits(out, m, 2);
    out += '-';
    appendDigits(out, d, 2);
    out += 'T';
    appendDigits(out, int(sec / 3600), 2);
    out += ':';
    appendDigits(out, int(sec / 60 % 60), 2);
    out += ':';
    appendDigits(out, int(sec % 60), 2);
    if (milliseconds) {
        out += '.';
        appendDigits(out, int(s.ms % 1000), 3);
    }
}

// The whole days since day 0 plus the day's fraction: noon on Julian day 2415021 gives 2.5.
double excelSerial(Stamp s)
{
    // Julian day 2415019 is 1899-12-30, Excel's day 0 for dates after February 1900.
    return double(s.julianDay - 2415019) + double(s.ms) / 86400000.0;
}

// The raw date and time texts are joined by one space, and only when both are non-empty.
std::string stampTexts(Text date, Text time)
{
    std::string out;
    appendUtf8(out, date.data, date.length);
    if (!date.empty() && !time.empty())
        out += ' ';
    appendUtf8(out, time.data, time.length);
    return out;
}

namespace {

// The plain number texts most cells hold: sign, digits with one '.' or ','
// and an exponent, as shownNumber takes them, turned into what from_chars
// reads. Anything else (spaces, other bytes) goes the general way.
bool plainNumber(Text t, char *buf, int size, int *n)
{
    // Empty texts and texts that would not fit fail. Every input byte gives at most one output
    // byte ('+' dropped, ',' turned to '.'), so length < size bounds the writes.
    if (t.length == 0 || t.length >= size)
        return false;
    const char *p = t.data;
    const char *end = p + t.length;
    int o = 0;
    if (*p == '+')
        ++p; // from_chars takes no '+'
    else if (*p == '-')
        buf[o++] = *p++;
    int digits = 0;
    bool mark = false;
    // Only the first '.' or ',' becomes the decimal point. A second one stops the scan, and the
    // check p == end then fails, so "1,234.5" goes the general way.
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            buf[o++] = *p;
            ++digits;
        } else if ((*p == '.' || *p == ',') && !mark) {
            buf[o++] = '.';
            mark = true;
        } else {
            break;
        }
    }
    // A sign or a mark with no digits, such as "-" or ".", is no plain number.
    if (!digits)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        buf[o++] = 'e';
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            buf[o++] = *p++;
        int expDigits = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++expDigits)
            buf[o++] = *p;
        // An exponent with no digits, such as "1e" or "1e+", fails.
        if (!expDigits)
            return false;
    }
    *n = o;
    return p == end;
}

bool isAscii(const char *data, int length)
{
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

// "-1,5" becomes "-1.5" in buf and reads as -1.5. A value from_chars reports as out of range, such
// as "1e999", or one that is not finite falls through to shownNumber.
std::optional<double> cellNumber(Text t)
{
    char buf[72];
    int n = 0;
    if (plainNumber(t, buf, int(sizeof buf), &n)) {
        double v = 0;
        const auto r = std::from_chars(buf, buf + n, v);
        if (r.ec == std::errc() && r.ptr == buf + n && std::isfinite(v))
            return v;
    }
    // Spaces around, a range error or a letter: the shared rule decides.
    if (t.empty())
        return std::nullopt;
    return shownNumber(QString::fromLatin1(t.data, t.length));
}

// A plain number that cellNumber accepts is copied as written with its commas turned to points
// ("1,50" gives "1.50"). Other texts go through pointDecimal and then UTF-8, and an empty text
// adds nothing.
void appendPointText(std::string &out, Text t)
{
    char buf[72];
    int n = 0;
    if (plainNumber(t, buf, int(sizeof buf), &n) && cellNumber(t)) {
        const std::size_t at = out.size();
        out.append(t.data, std::size_t(t.length));
        for (std::size_t i = at; i < out.size(); ++i)
            if (out[i] == ',')
                out[i] = '.';
        return;
    }
    if (t.empty())
        return;
    out += utf8(pointDecimal(QString::fromLatin1(t.data, t.length)));
}

// ASCII text is copied in one append. Otherwise each byte of 0x80 or more is taken as a Latin-1
// code point and written as two bytes, so 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string &out, const char *data, int length)
{
    if (isAscii(data, length)) {
        out.append(data, std::size_t(length));
        return;
    }
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

std::string utf8(const QByteArray &latin1)
{
    std::string out;
    appendUtf8(out, latin1.constData(), int(latin1.size()));
    return out;
}

// QString::toStdString yields UTF-8.
std::string utf8(const QString &text) { return text.toStdString(); }

namespace {

// "P1(bar)" -> {"P1", "bar"}; the table writes C and F for degrees.
void splitHeader(const QByteArray &cell, QString *name, QString *unit)
{
    const QString text = QString::fromLatin1(cell).trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    // No '(', or a '(' at the very start as in "(bar)", or no closing ')' at the end leaves the
    // whole trimmed text as the name with no unit.
    if (open <= 0 || !text.endsWith(QLatin1Char(')'))) {
        *name = text;
        unit->clear();
        return;
    }
    *name = text.left(open).trimmed();
    *unit = text.mid(open + 1, text.size() - open - 2).trimmed();
    // A unit of C or F gets a degree sign in front, so "T(C)" gives the name "T" and the unit
    // "°C".
    if (*unit == QLatin1String("C") || *unit == QLatin1String("F"))
        *unit = QChar(0x00B0) + *unit;
}

} // namespace

// "T(C)" gives "T [°C]"; a header without a unit gives just its name.
QString columnHeader(const QByteArray &cell)
{
    QString name, unit;
    splitHeader(cell, &name, &unit);
    return unit.isEmpty() ? name : name + QLatin1String(" [") + unit + QLatin1Char(']');
}

QString headerUnit(const QByteArray &cell)
{
    QString name, unit;
    splitHeader(cell, &name, &unit);
    return unit;
}

// Reads the cell at column 1, row 3. The texts "2000", "5000" and "10000" map to 2, 5 and 10, and
// any other text, empty included, maps to 1.
int transientStepMs(const CellStore &cells)
{
    const QByteArray interval = cells.cell(1, 3);
    return interval == "2000" ? 2 : interval == "5000" ? 5 : interval == "10000" ? 10 : 1;
}

} // namespace exportrows

} // namespace rq7
