#pragma once
// The transient table as an item model: the grid shows the table's cells
// without one item object per cell. Row 0 and column 0 are the fixed ones.
#include "tables/transienttable.h"

#include <QAbstractTableModel>

namespace rq7 {

class TransientTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TransientTableModel(TransientTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The table changed as a whole (read, deleted): one reset.
    void reload();
    // Cell texts changed in place (EU, US).
    void cellsChanged();

private:
    TransientTable &m_table;
};

} // namespace rq7
