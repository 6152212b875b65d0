#pragma once
// The cells of a table: text addressed as (column, row), stored apart from
// the table's row and column counts, so lowering a count hides cells and
// never erases them. Compact: one arena of bytes and one small slot per
// cell, so a table of 400001 rows stays a few tens of megabytes.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace rq7 {

class CellStore {
public:
    QByteArray cell(int column, int row) const;
    bool isEmpty(int column, int row) const;
    int length(int column, int row) const;
    // The empty text erases the cell.
    void set(int column, int row, const char *text, int length);
    void set(int column, int row, const QByteArray &text) { set(column, row, text.constData(), int(text.size())); }
    void clear();
    // Replaces every byte `from` with `to` in the cells of the rectangle.
    void replaceIn(int firstColumn, int lastColumn, int firstRow, int lastRow, char from, char to);

private:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    const Slot *slot(int column, int row) const;
    void reserveFor(int column, int row);
    void compact();
    int m_stride = 0;
    int m_rows = 0;
    std::vector<Slot> m_slots; // m_rows x m_stride
    std::vector<char> m_arena;
    std::size_t m_garbage = 0; // arena bytes no cell uses any more
};

} // namespace rq7
