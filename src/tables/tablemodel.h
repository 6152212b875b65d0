#pragma once
// A table's cells as an item model: the grid shows them without one item
// object per cell. Column 0 is fixed, and row 0 whenever the table has more
// than one row. Both data tables use it over their own counts.
#include "tables/cellstore.h"

#include <QAbstractTableModel>

namespace rq7 {

// Columns the grid offers at most. The grid keeps some bytes for every
// column it has, so a line of millions of fields would cost it more than
// the table; past this the columns (a pixel wide by then) stay in the
// table, saved, printed and exported, but not in the grid.
inline constexpr int kGridColumnsMax = 65536;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The counts are read live: the table changes them, then calls reload().
    TableModel(const CellStore &cells, const int &rowCount, const int &colCount, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The table's columns, at most kGridColumnsMax.
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    bool isFixed(int column, int row) const { return column == 0 || (row == 0 && m_rows > 1); }

    // The table changed as a whole (read, deleted): one reset.
    void reload();
    // Cell texts changed in place (EU, US).
    void cellsChanged();

private:
    const CellStore &m_cells;
    const int &m_rows;
    const int &m_cols;
};

} // namespace rq7
