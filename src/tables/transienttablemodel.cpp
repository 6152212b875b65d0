/*
 * Shows a TransientTable held by reference to Qt views as a flat grid, with its size and texts
 * read from the table on each request. The owner calls reload after whole-table changes and
 * cellsChanged after in-place edits.
 */
#include "tables/transienttablemodel.h"

#include <QColor>
#include <QFont>

namespace rq7 {

TransientTableModel::TransientTableModel(TransientTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
}

int TransientTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_table.RowCount; }

int TransientTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.ColCount;
}

QVariant TransientTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Column 0 is always fixed, but row 0 only when the table has fixed rows; fixed cells get a
    // grey background, the others the view's default.
    const bool fixed = index.column() == 0 || (index.row() == 0 && m_table.fixedRows() > 0);
    switch (role) {
    case Qt::DisplayRole:
        // The program's 8-bit texts: each byte one character.
        return QString::fromLatin1(m_table.cells.cell(index.column(), index.row()));
    case Qt::BackgroundRole:
        return fixed ? QVariant(QColor(240, 240, 240)) : QVariant();
    case Qt::ForegroundRole:
        return QColor(0, 0, 0);
    default:
        return {};
    }
}

void TransientTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void TransientTableModel::cellsChanged()
{
    // An empty table has no valid corner index, so nothing is signalled; otherwise one range
    // covers every cell.
    if (m_table.RowCount > 0 && m_table.ColCount > 0)
        emit dataChanged(index(0, 0), index(m_table.RowCount - 1, m_table.ColCount - 1), {Qt::DisplayRole});
}

} // namespace rq7
