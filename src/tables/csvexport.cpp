// CSV for tools: a header line, then one line a data row (current data) or
// a sample (transients); no title line, so every line has the same fields.
#include "app/csvtext.h"
#include "tables/exportrows.h"

#include <QFile>

namespace rq7::exportrows {

namespace {

// A field quoted when it holds a comma, a quote, a CR or a LF.
void appendField(std::string &line, const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        line += field;
        return;
    }
    line += '"';
    for (char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// Lines gathered and written in pieces of about a megabyte.
class CsvFile {
public:
    explicit CsvFile(const QString &path) : m_file(path) {}
    // Unbuffered: the pieces are large already, and a short write then
    // comes back at once with the system's reason on the retry.
    bool open() { return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered); }
    std::string &buffer() { return m_buffer; }
    bool flushIfFull() { return m_buffer.size() < (1u << 20) || flush(); }
    bool flush()
    {
        // A short write (a disk filling up) is tried again with the rest,
        // so the failure that ends it carries the system's words.
        for (std::size_t done = 0; done < m_buffer.size();) {
            const qint64 n = m_file.write(m_buffer.data() + done, qint64(m_buffer.size() - done));
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        m_buffer.clear();
        return true;
    }
    bool close()
    {
        if (!flush() || !m_file.flush())
            return false;
        m_file.close();
        return m_file.error() == QFileDevice::NoError;
    }
    QString error() const { return m_file.errorString(); }

private:
    QFile m_file;
    std::string m_buffer;
};

void appendHeader(std::string &out, const QStringList &fields)
{
    out += csvLine(fields).toStdString();
}

bool writeCurrent(const ExportSource &s, CsvFile &file, Ticker &ticker)
{
    const CellStore &cells = *s.cells;
    const int lastColumn = s.columns - 1;
    QStringList head{s.dateTimeHeader};
    for (int c = kCurrentFirstValue; c <= lastColumn; ++c)
        head << columnHeader(cells.cell(c, 0));
    std::string &out = file.buffer();
    appendHeader(out, head);

    std::string field;
    for (int r = 1; r < s.rows; ++r) {
        const Text date = cellText(cells, 1, r);
        const Text time = cellText(cells, 2, r);
        field.clear();
        if (const auto stamp = readStamp(date, time))
            appendIso(field, *stamp, false);
        else
            field = stampTexts(date, time);
        appendField(out, field);
        int next = kCurrentFirstValue; // the next column whose comma is not yet written
        cells.forEachIn(r, kCurrentFirstValue, lastColumn, [&](int c, const char *text, int length) {
            out.append(std::size_t(c - next + 1), ',');
            field.clear();
            appendPointText(field, Text{text, length});
            appendField(out, field);
            next = c + 1;
        });
        out.append(std::size_t(lastColumn + 1 - next), ',');
        out += "\r\n";
        if (!file.flushIfFull())
            return false;
        if (!ticker.at(r))
            return true;
    }
    return true;
}

bool writeTransient(const ExportSource &s, CsvFile &file, Ticker &ticker)
{
    const CellStore &cells = *s.cells;
    std::string &out = file.buffer();
    appendHeader(out, {s.dateTimeHeader, s.timeHeader + QLatin1String(" [s]"), columnHeader(cells.cell(1, 0))});

    const int step = transientStepMs(cells);
    const Text date = cellText(cells, 1, 1);
    const Text time = cellText(cells, 1, 2);
    const std::optional<Stamp> start = readStamp(date, time);
    std::string startTexts;
    if (!start)
        appendField(startTexts, stampTexts(date, time));
    std::string field;
    for (int r = kTransientHeadRows; r < s.rows; ++r) {
        const qint64 p = r - kTransientHeadRows;
        // Only the cells present, as the chart takes them: an empty one is a gap in time.
        cells.forEachIn(r, 1, 10, [&](int c, const char *text, int length) {
            const qint64 ms = (p * 10 + (c - 1)) * step;
            if (start)
                appendIso(out, later(*start, ms), true);
            else
                out += startTexts;
            out += ',';
            out += std::to_string(ms / 1000);
            out += '.';
            const int frac = int(ms % 1000);
            out += char('0' + frac / 100);
            out += char('0' + frac / 10 % 10);
            out += char('0' + frac % 10);
            out += ',';
            field.clear();
            appendPointText(field, Text{text, length});
            appendField(out, field);
            out += "\r\n";
        });
        if (!file.flushIfFull())
            return false;
        if (!ticker.at(p + 1))
            return true;
    }
    return true;
}

} // namespace

ExportResult writeCsv(const ExportSource &source, const QString &path, const ExportProgress &progress)
{
    CsvFile file(path);
    if (!file.open())
        return ExportResult{false, false, file.error()};
    const bool current = source.kind == ExportKind::Current;
    const qint64 total = current ? std::max(0, source.rows - 1) : std::max(0, source.rows - kTransientHeadRows);
    bool cancelled = false;
    ExportProgress noted = [&](qint64 done, qint64 all) {
        if (progress && !progress(done, all))
            cancelled = true;
        return !cancelled;
    };
    Ticker counted(noted, total);
    const bool written = current ? writeCurrent(source, file, counted) : writeTransient(source, file, counted);
    if (!written)
        return ExportResult{false, false, file.error()};
    if (cancelled || !counted.done())
        return ExportResult{false, true, QString()};
    if (!file.close())
        return ExportResult{false, false, file.error()};
    return ExportResult{true, false, QString()};
}

} // namespace rq7::exportrows
