#pragma once
// The cells of a table: text addressed as (column, row), stored apart from
// the table's row and column counts, so lowering a count hides cells and
// never erases them. Sparse: each row keeps only the cells it has, sorted
// by column, and their texts live in one arena of bytes. What the store
// holds follows the cells present, whatever the widest line.
#include <QByteArray>
#include <cstddef>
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
    // Erases the cells of the rectangle.
    void eraseIn(int firstColumn, int lastColumn, int firstRow, int lastRow);

    // The characters of the cells of columns first..last of a row.
    std::size_t textLength(int row, int firstColumn, int lastColumn) const;
    // Calls f(column, text, length) for the cells of columns first..last of
    // a row, in rising column order.
    template <class F>
    void forEachIn(int row, int firstColumn, int lastColumn, F &&f) const
    {
        if (row < 0 || row >= int(m_rows.size()))
            return;
        const std::vector<Entry> &r = m_rows[std::size_t(row)];
        for (auto e = lowerBound(r, firstColumn); e != r.end() && int(e->column) <= lastColumn; ++e)
            f(int(e->column), m_arena.data() + e->offset, int(e->length));
    }

    // One line's fields at once, in rising column order, merged into the
    // row in one pass however many cells it already holds. Cells the row
    // holds are changed where they stand and cells past its last one are
    // added at its end, so a long line is held once, never twice: only
    // cells that fall between the row's own wait aside until finish() (or
    // the end of the merge). `fields` is how many put() calls may come at
    // most (0: unknown), so the row grows once to its size.
    class RowMerge {
    public:
        RowMerge(CellStore &store, int row, bool emptyErases, std::size_t fields = 0);
        ~RowMerge() { finish(); }
        RowMerge(const RowMerge &) = delete;
        RowMerge &operator=(const RowMerge &) = delete;
        void put(int column, const char *text, int length);
        void finish();

    private:
        CellStore &m_store;
        int m_row;
        bool m_emptyErases;
        bool m_done = false;
        std::size_t m_fields;      // put() calls still to come at most, 0 unknown
        std::size_t m_old = 0;     // the next of the row's own cells not yet passed
        std::size_t m_oldCount = 0; // the row's own cells; added ones follow them
        std::size_t m_erased = 0;  // own cells an empty field erased, marked
    };

    std::size_t cellCount() const { return m_cells; }
    // The bytes the store has allocated, slack included.
    std::size_t heldBytes() const;

private:
    struct Entry {
        std::uint32_t column;
        std::uint32_t offset;
        std::uint32_t length;
    };
    static std::vector<Entry>::const_iterator lowerBound(const std::vector<Entry> &r, int column);
    const Entry *find(int column, int row) const;
    std::uint32_t append(const char *text, std::uint32_t length);
    void overwrite(Entry &e, const char *text, std::uint32_t length);
    void dropped(const Entry &e);
    void compactIfWasteful();
    void compact();
    std::vector<Entry> &rowFor(int row);

    std::vector<std::vector<Entry>> m_rows;
    std::vector<char> m_arena;
    std::size_t m_garbage = 0; // arena bytes no cell uses any more
    std::size_t m_cells = 0;
    std::vector<Entry> m_scratch; // a merge's cells that fall between the row's own
    bool m_merging = false;
};

} // namespace rq7
