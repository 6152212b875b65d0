/*
 * Serves a table's cells to the grid straight from the cell store. It reads the row and column
 * counts through references, so it always sees the table's current size. The table calls reload
 * after it resizes or replaces its cells, and cellsChanged after texts change in place.
 */
#include "tables/tablemodel.h"

#include <QColor>
#include <algorithm>

namespace rq7 {

TableModel::TableModel(const CellStore &cells, const int &rowCount, const int &colCount, QObject *parent)
    : QAbstractTableModel(parent), m_cells(cells), m_rows(rowCount), m_cols(colCount)
{
}

// Child indexes get no rows, which keeps the model a flat table.
int TableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::min(m_cols, kGridColumnsMax);
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The program's 8-bit texts: each byte one character.
        return QString::fromLatin1(m_cells.cell(index.column(), index.row()));
    case Qt::BackgroundRole:
        // Fixed cells get a light grey background. Others give none, which leaves the delegate to
        // pick the base or highlight colour.
        return isFixed(index.column(), index.row()) ? QVariant(QColor(240, 240, 240)) : QVariant();
    case Qt::ForegroundRole:
        return QColor(0, 0, 0);
    default:
        return {};
    }
}

void TableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void TableModel::cellsChanged()
{
    const int columns = columnCount();
    // One dataChanged covers the whole shown range instead of one signal per cell; an empty table
    // emits nothing.
    if (m_rows > 0 && columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columns - 1), {Qt::DisplayRole});
}

} // namespace rq7
