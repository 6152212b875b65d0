#pragma once
// What a table window's grid shows, for comparing a table before and after.
#include <QAbstractItemModel>
#include <QStringList>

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

} // namespace rq7test
