#pragma once
// What a table window's grid shows, for comparing a table before and after,
// and table texts of awkward shapes.
#include <QAbstractItemModel>
#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <limits>

namespace rq7test {

// Every cell's text, row by row.
inline QStringList cellTexts(const QAbstractItemModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            out << m.index(r, c).data().toString();
    return out;
}

// n lines holding `line`, each ended by CR LF.
inline QByteArray crlfLines(int n, const QByteArray &line)
{
    QByteArray out;
    out.reserve(qsizetype(n) * (line.size() + 2));
    for (int i = 0; i < n; ++i)
        out += line + "\r\n";
    return out;
}

// One line of n fields holding `field`, TAB between them, ended by CR LF.
inline QByteArray fieldLine(int n, const QByteArray &field)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += (i ? "\t" : "") + field;
    return out + "\r\n";
}

// The characters a table's text comes back as when opened: its CRs become CR LF.
inline qint64 charsReadBack(const QByteArray &text) { return text.size() + text.count('\r'); }

// Adds rows of 100-character cells in columns 1..lastColumn, then a shorter
// row or a title, until the table's text, as compose(t, &text, capacity)
// writes it, comes back exactly `chars` characters long when opened.
template <class Table, class Compose>
bool fillToTextSize(Table &t, int lastColumn, qint64 chars, Compose compose)
{
    auto size = [&] {
        QByteArray text;
        return compose(t, &text, std::numeric_limits<std::size_t>::max()) ? charsReadBack(text) : -1;
    };
    const QByteArray full(100, 'v');
    const qint64 start = size();
    t.RowCount += 1;
    const qint64 emptyRow = size() - start;
    t.RowCount -= 1;
    const qint64 fullRow = emptyRow + 100 * lastColumn;
    for (qint64 rows = (chars - start) / fullRow; rows > 0; --rows) {
        for (int c = 1; c <= lastColumn; ++c)
            t.cells.set(c, t.RowCount, full);
        t.RowCount += 1;
    }
    qint64 left = chars - size();
    if (left >= emptyRow) {
        left -= emptyRow;
        for (int c = 1; left > 0; ++c, left -= 100)
            t.cells.set(c, t.RowCount, full.left(int(std::min<qint64>(left, 100))));
        t.RowCount += 1;
    } else {
        t.title = QByteArray(int(left), 't');
    }
    return size() == chars;
}

} // namespace rq7test
