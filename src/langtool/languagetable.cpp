#include "langtool/languagetable.h"
#include "app/messages.h"

#include <algorithm>
#include <limits>

namespace rq7 {

namespace {

const QString kFit = QStringLiteral("+");
const QString kUnfit = QStringLiteral("X");

// The algorithms read the row at rowCount (and beyond) as empty, whatever
// is still stored there from a longer table.
QString gridCell(const LanguageGrid &g, int column, int row)
{
    return row < g.rowCount ? g.cell(column, row) : QString();
}

// Field k of a table text line into row r; false for a first field that is
// not "/" and at least one more character (reading stops there).
bool storeField(LanguageGrid &g, int row, qsizetype k, const QString &field)
{
    if (k == 0) {
        if (field.size() < 2 || field.at(0) != QLatin1Char('/'))
            return false;
        g.setCell(1, row, field.mid(1, 2));
        g.setCell(2, row, field.mid(3));
    } else if (k + 2 < kLangColumns) {
        g.setCell(int(k + 2), row, field);
    }
    return true;
}

// A maximum length as the platform's string-to-integer conversion reads it:
// leading blanks (" 8" is a valid two-character length), an optional sign,
// decimal digits and nothing else, within 32 bits. Negative values are
// integers too, so they only make the row unfit.
bool readMaxLength(const QString &text, qint64 *value)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return false;
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > limit) // stops growing long before qint64 could overflow
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return false;
    *value = v;
    return true;
}

void nextNumber(char number[3])
{
    for (int d = 2; d >= 0; --d) {
        if (number[d] != '9') {
            ++number[d];
            return;
        }
        number[d] = '0'; // 999 rolls over to 000: three digits have no room for more
    }
}

} // namespace

QString LanguageGrid::cell(int column, int row) const
{
    if (row < 0 || row >= rows.size() || column < 0)
        return QString();
    const QStringList &cells = rows.at(row);
    return column < cells.size() ? cells.at(column) : QString();
}

void LanguageGrid::setCell(int column, int row, const QString &text)
{
    if (row < 0 || column < 0 || column >= kLangColumns)
        return;
    while (rows.size() <= row)
        rows.append(QStringList(kLangColumns));
    QStringList &cells = rows[row];
    while (cells.size() < kLangColumns)
        cells.append(QString());
    cells[column] = text;
}

QByteArray buildTableText(const LanguageGrid &g)
{
    QByteArray text;
    for (int r = 1; r <= g.rowCount; ++r) {
        QString line = QLatin1Char('/') + gridCell(g, 1, r) + gridCell(g, 2, r) + QLatin1Char('\t');
        for (int c = 3; c < kLangColumns; ++c)
            line += gridCell(g, c, r) + QLatin1Char('\t');
        if (line.size() > 3)
            text += line.toLatin1() + "\r\n";
    }
    return text;
}

QString eepromStatusText(qint64 byteCount)
{
    return Msg("TargetEeprom").arg(byteCount);
}

QString parseTableText(LanguageGrid &g, const QByteArray &text)
{
    const QByteArray s = text.left(kLangTextMax);
    const qsizetype len = s.size();
    qsizetype pos = 0;
    qsizetype k = 0;
    int n = 0;
    while (pos < len) {
        qsizetype end = pos;
        while (end < len && s[end] != '\t' && s[end] != '\r' && s[end] != '\n')
            ++end;
        const QString field = QString::fromLatin1(s.constData() + pos, std::min(end - pos, kLangFieldMax));
        // An LF ends the field's text but not the line: only TAB and CR end it.
        qsizetype stop = end;
        while (stop < len && s[stop] != '\t' && s[stop] != '\r')
            ++stop;
        if (stop + 1 >= len)
            break; // nothing after the field's end: the field is lost
        if (s[stop] == '\t' && s[stop + 1] != '\r') {
            if (!storeField(g, n + 1, k, field))
                break;
            ++k;
            pos = stop + 1;
            continue;
        }
        // The line ends at the CR, right here or right after the TAB.
        pos = s[stop] == '\t' ? stop + 1 : stop;
        if (!field.isEmpty() && !storeField(g, n + 1, k, field))
            break;
        while (pos < len && (s[pos] == '\r' || s[pos] == '\n'))
            ++pos;
        k = 0;
        g.rowCount = n + 2;
        ++n;
        if (n > kLangRowsMax)
            break;
        g.setCell(0, n, QString::number(n));
    }
    if (n >= 1 && g.cell(2, n).isEmpty())
        g.rowCount = n;

    qint64 bytes = 0;
    for (int r = 1; r <= g.rowCount; ++r)
        bytes += gridCell(g, 3, r).size() + 1;
    checkTable(g);
    return eepromStatusText(bytes);
}

QByteArray importSourceTable(LanguageGrid &g, const QByteArray &source, QString *number, int *entries)
{
    QByteArray out = source;
    char *d = out.data();
    // Entries come from the first characters only; the rest is kept as it is.
    const qsizetype scanned = std::min(out.size(), kLangSourceMax);
    char current[3] = {'0', '0', '0'};
    int row = 1;
    for (qsizetype i = 0; i < scanned - 6; ++i) {
        if (d[i] != '#' || d[i + 1] != '#')
            continue;
        std::copy(current, current + 3, d + i + 2);
        nextNumber(current);
        const qsizetype limit = std::min(scanned, i + kLangEntryMax);
        qsizetype end = i;
        while (end < limit && d[end] != '"')
            ++end;
        const QString entry = QString::fromLatin1(d + i, end - i);
        g.setCell(1, row, entry.mid(6, 2));
        g.setCell(2, row, entry.mid(8));
        g.setCell(0, row, QString::number(row));
        ++row;
        g.rowCount = row;
    }
    if (number)
        *number = QString::fromLatin1(current, 3);
    if (entries)
        *entries = row - 1;
    checkTable(g);
    return out;
}

bool checkTable(LanguageGrid &g)
{
    return checkTable(g, nullptr);
}

bool checkTable(LanguageGrid &g, QString *error)
{
    if (error)
        error->clear();
    // Without a first maximum length the table is not ready; no row is marked.
    if (gridCell(g, 1, 1).isEmpty())
        return false;
    bool ok = true;
    for (int r = 1; r < g.rowCount; ++r) {
        const QString maxText = g.cell(1, r);
        qint64 max = 1; // an empty maximum length allows one character
        if (!maxText.isEmpty() && !readMaxLength(maxText, &max)) {
            if (error)
                *error = QStringLiteral("'%1' is not a valid integer value").arg(maxText);
            return false;
        }
        const qsizetype len = g.cell(3, r).size();
        const bool fit = len > 0 && len <= max;
        g.setCell(4, r, fit ? kFit : kUnfit);
        ok = ok && fit;
    }
    return ok;
}

} // namespace rq7
