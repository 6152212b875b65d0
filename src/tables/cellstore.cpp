/*
 * Stores each row as a vector of (column, offset, length) entries sorted by column. All texts live
 * in one shared byte arena and are appended to its end. An edit that fits reuses its bytes;
 * otherwise the old bytes become garbage, counted in m_garbage. compact rebuilds the arena once
 * the garbage passes a megabyte and half the arena. RowMerge writes a whole line in one pass and
 * sets m_merging until finish. While it is set, set, clear and eraseIn assert, and compaction
 * waits, because the merge holds row indexes and scratch offsets that must not change under it.
 */
#include "tables/cellstore.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace rq7 {

std::vector<CellStore::Entry>::const_iterator CellStore::lowerBound(const std::vector<Entry> &r, int column)
{
    // Column 0 and below start at the row's first entry.
    if (column <= 0)
        return r.begin();
    // A binary search on column, which relies on set and RowMerge keeping each row sorted without
    // duplicate columns.
    return std::lower_bound(r.begin(), r.end(), std::uint32_t(column),
                            [](const Entry &e, std::uint32_t c) { return e.column < c; });
}

const CellStore::Entry *CellStore::find(int column, int row) const
{
    // Rows beyond m_rows were never written and hold no cells.
    if (column < 0 || row < 0 || row >= int(m_rows.size()))
        return nullptr;
    const std::vector<Entry> &r = m_rows[std::size_t(row)];
    const auto e = lowerBound(r, column);
    // For example, in a row holding columns 2 and 5, column 3 lands on the entry for 5, which does
    // not match, so the result is null.
    return e != r.end() && int(e->column) == column ? &*e : nullptr;
}

QByteArray CellStore::cell(int column, int row) const
{
    const Entry *e = find(column, row);
    // A missing cell reads as an empty array, the same as a cell that was erased.
    return e ? QByteArray(m_arena.data() + e->offset, int(e->length)) : QByteArray();
}

bool CellStore::isEmpty(int column, int row) const { return find(column, row) == nullptr; }

int CellStore::length(int column, int row) const
{
    const Entry *e = find(column, row);
    return e ? int(e->length) : 0;
}

std::vector<CellStore::Entry> &CellStore::rowFor(int row)
{
    // The rows added here are empty vectors that hold no memory.
    if (row >= int(m_rows.size()))
        m_rows.resize(std::size_t(row) + 1);
    return m_rows[std::size_t(row)];
}

std::uint32_t CellStore::append(const char *text, std::uint32_t length)
{
    // A text taken from the store itself would move as the arena grows.
    QByteArray own;
    // Copying a cell from another cell's bytes: the insert below can reallocate the arena and
    // leave text dangling, so the bytes are copied first.
    if (!m_arena.empty() && text >= m_arena.data() && text < m_arena.data() + m_arena.size()) {
        own = QByteArray(text, int(length));
        text = own.constData();
    }
    // Offsets are uint32, so the arena can hold at most 2^32 - 1 bytes.
    const std::size_t limit = std::numeric_limits<std::uint32_t>::max();
    // Not during a merge: compact rewrites offsets in m_rows but not those waiting in m_scratch.
    if (m_arena.size() + length > limit && !m_merging)
        compact(); // offsets are 32-bit: make room from the waste first
    // Still too big after compaction, so this fails the way an allocation does.
    if (m_arena.size() + length > limit)
        throw std::bad_alloc();
    const std::uint32_t at = std::uint32_t(m_arena.size());
    m_arena.insert(m_arena.end(), text, text + length);
    return at;
}

void CellStore::overwrite(Entry &e, const char *text, std::uint32_t length)
{
    if (e.length >= length) {
        // Fits where it was: no new arena bytes for same-size edits.
        std::memmove(m_arena.data() + e.offset, text, length);
        // The unused tail stays in the arena until compact.
        m_garbage += e.length - length;
        e.length = length;
        return;
    }
    // A longer text turns all its old bytes into garbage and puts the new copy at the arena's end.
    m_garbage += e.length;
    e.offset = append(text, length);
    e.length = length;
}

void CellStore::dropped(const Entry &e)
{
    m_garbage += e.length;
    --m_cells;
}

void CellStore::set(int column, int row, const char *text, int length)
{
    // A single-cell edit during a merge would shift the entries RowMerge is walking by index.
    Q_ASSERT(!m_merging);
    if (column < 0 || row < 0)
        return;
    // A zero or negative length erases the cell, the same as an empty text.
    if (length <= 0) {
        if (row >= int(m_rows.size()))
            return;
        std::vector<Entry> &r = m_rows[std::size_t(row)];
        // Turns lowerBound's const iterator into a mutable one at the same position.
        const auto e = r.begin() + (lowerBound(r, column) - r.cbegin());
        if (e == r.end() || int(e->column) != column)
            return;
        dropped(*e);
        r.erase(e);
        // Swapping with an empty vector frees the row's capacity, which erase alone keeps.
        if (r.empty())
            std::vector<Entry>().swap(r);
        compactIfWasteful();
        return;
    }
    std::vector<Entry> &r = rowFor(row);
    auto e = r.begin() + (lowerBound(r, column) - r.cbegin());
    if (e != r.end() && int(e->column) == column) {
        overwrite(*e, text, std::uint32_t(length));
    } else {
        const std::uint32_t at = append(text, std::uint32_t(length));
        if (r.size() == r.capacity()) {
            // Half as much again: a wide row built cell by cell stays linear,
            // a row given its label after reading gains a few slots only.
            const std::ptrdiff_t i = e - r.begin();
            // For example, a full row of 4 reserves 7, and an empty one reserves 1.
            r.reserve(r.size() + r.size() / 2 + 1);
            // reserve invalidates iterators, so e is rebuilt from its index.
            e = r.begin() + i;
        }
        r.insert(e, Entry{std::uint32_t(column), at, std::uint32_t(length)});
        ++m_cells;
    }
    compactIfWasteful();
}

namespace {

// An own cell of a merged row that an empty field erased; gone at finish().
constexpr std::uint32_t kErased = std::numeric_limits<std::uint32_t>::max();

} // namespace

CellStore::RowMerge::RowMerge(CellStore &store, int row, bool emptyErases, std::size_t fields)
    : m_store(store), m_row(row), m_emptyErases(emptyErases), m_fields(fields)
{
    // Only one merge at a time, because m_scratch is shared by the whole store.
    Q_ASSERT(!store.m_merging && row >= 0);
    store.m_merging = true;
    store.m_scratch.clear();
    // Only the cells the row held before are walked; cells added during the merge come after them.
    if (row < int(store.m_rows.size()))
        m_oldCount = store.m_rows[std::size_t(row)].size();
}

void CellStore::RowMerge::put(int column, const char *text, int length)
{
    CellStore &s = m_store;
    // The count of calls still to come sizes the row's reserve for the rest of the line.
    if (m_fields > 0)
        --m_fields;
    // Taken afresh on every call, because rowFor may have resized m_rows since. It is null only
    // when m_oldCount is 0, which keeps the loop below from using it.
    std::vector<Entry> *own = m_oldCount > 0 ? &s.m_rows[std::size_t(m_row)] : nullptr;
    // Columns must rise from call to call, or own cells are passed without ever being matched.
    while (m_old < m_oldCount && int((*own)[m_old].column) < column)
        ++m_old;
    if (m_old < m_oldCount && int((*own)[m_old].column) == column) {
        Entry &e = (*own)[m_old++];
        if (length > 0) {
            s.overwrite(e, text, std::uint32_t(length));
        } else if (m_emptyErases) {
            s.dropped(e);
            // Marked rather than erased, so m_old and m_oldCount keep indexing the row until
            // finish.
            e.column = kErased;
            ++m_erased;
        }
        return;
    }
    // An empty field with no cell to change adds nothing.
    if (length <= 0)
        return;
    const Entry added{std::uint32_t(column), s.append(text, std::uint32_t(length)), std::uint32_t(length)};
    ++s.m_cells;
    // Own cells still lie to the right, so appending here would break the column order.
    if (m_old < m_oldCount) {
        s.m_scratch.push_back(added); // before one of the row's own: placed at finish()
        return;
    }
    std::vector<Entry> &r = s.rowFor(m_row);
    if (r.size() == r.capacity() && m_fields > 0) {
        // Room for the rest of the line at once, and a slot for the label
        // the tables give column 0 after reading when the row has none.
        const bool labelled = (r.empty() ? column : int(r.front().column)) == 0;
        r.reserve(r.size() + 1 + m_fields + (labelled ? 0 : 1));
    }
    r.push_back(added);
}

void CellStore::RowMerge::finish()
{
    // The destructor calls this again, and every call after the first does nothing.
    if (m_done)
        return;
    m_done = true;
    CellStore &s = m_store;
    std::vector<Entry> &scratch = s.m_scratch;
    if (m_row < int(s.m_rows.size())) {
        std::vector<Entry> &r = s.m_rows[std::size_t(m_row)];
        // Removes the cells put marked as erased, keeping the rest in order.
        if (m_erased > 0)
            r.erase(std::remove_if(r.begin(), r.end(), [](const Entry &e) { return e.column == kErased; }), r.end());
        if (!scratch.empty()) {
            // Merged from the back, in place: each cell moves once.
            std::size_t i = r.size(), j = scratch.size();
            r.resize(r.size() + scratch.size());
            std::size_t k = r.size();
            while (j > 0) {
                // Once i reaches 0, only scratch cells remain to be placed.
                if (i > 0 && r[i - 1].column > scratch[j - 1].column)
                    r[--k] = r[--i];
                else
                    r[--k] = scratch[--j];
            }
        }
        if (r.empty())
            std::vector<Entry>().swap(r);
    }
    scratch.clear();
    if (scratch.capacity() > 4096)
        std::vector<Entry>().swap(scratch); // a very wide line's room is not kept
    // Compaction was held off during the merge and may run now.
    s.m_merging = false;
    s.compactIfWasteful();
}

void CellStore::compactIfWasteful()
{
    // For example, 3 MB of garbage in a 5 MB arena triggers compaction, but 3 MB in an 8 MB arena
    // does not.
    if (!m_merging && m_garbage > (1u << 20) && m_garbage > m_arena.size() / 2)
        compact();
}

void CellStore::compact()
{
    std::vector<char> arena;
    // Reserves exactly the bytes that cells still use.
    arena.reserve(m_arena.size() - m_garbage);
    for (std::vector<Entry> &r : m_rows)
        for (Entry &e : r) {
            const std::uint32_t at = std::uint32_t(arena.size());
            // Copies each cell's bytes in row order and rewrites every offset. m_scratch is not
            // touched, which is why compaction waits for a merge to end.
            arena.insert(arena.end(), m_arena.begin() + e.offset, m_arena.begin() + e.offset + e.length);
            e.offset = at;
        }
    m_arena.swap(arena);
    m_garbage = 0;
}

void CellStore::clear()
{
    Q_ASSERT(!m_merging);
    // Swapping frees the memory itself, not only the contents.
    std::vector<std::vector<Entry>>().swap(m_rows);
    std::vector<char>().swap(m_arena);
    std::vector<Entry>().swap(m_scratch);
    m_garbage = 0;
    m_cells = 0;
}

void CellStore::replaceIn(int firstColumn, int lastColumn, int firstRow, int lastRow, char from, char to)
{
    // Rows past the last stored one hold nothing, and an empty store gives -1 here, so the loop
    // runs zero times.
    lastRow = std::min(lastRow, int(m_rows.size()) - 1);
    for (int row = std::max(0, firstRow); row <= lastRow; ++row)
        forEachIn(row, firstColumn, lastColumn, [&](int, const char *text, int length) {
            // The arena's bytes are changed in place. Lengths stay the same, so no entry or offset
            // moves.
            char *p = const_cast<char *>(text);
            std::replace(p, p + length, from, to);
        });
}

void CellStore::eraseIn(int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    Q_ASSERT(!m_merging);
    lastRow = std::min(lastRow, int(m_rows.size()) - 1);
    for (int row = std::max(0, firstRow); row <= lastRow; ++row) {
        std::vector<Entry> &r = m_rows[std::size_t(row)];
        // Erases the run from firstColumn through lastColumn, counting each cell's bytes as
        // garbage.
        const auto first = r.begin() + (lowerBound(r, firstColumn) - r.cbegin());
        auto last = first;
        while (last != r.end() && int(last->column) <= lastColumn)
            dropped(*last++);
        r.erase(first, last);
        // An emptied row gives its capacity back.
        if (r.empty())
            std::vector<Entry>().swap(r);
    }
    compactIfWasteful();
}

std::size_t CellStore::textLength(int row, int firstColumn, int lastColumn) const
{
    std::size_t n = 0;
    // Only the lengths are summed; no bytes are copied.
    forEachIn(row, firstColumn, lastColumn, [&](int, const char *, int length) { n += std::size_t(length); });
    return n;
}

std::size_t CellStore::heldBytes() const
{
    // Counts capacities, not sizes, so reserved slack is included, and each row's own vector is
    // added below.
    std::size_t n = m_rows.capacity() * sizeof(std::vector<Entry>) + m_arena.capacity()
                    + m_scratch.capacity() * sizeof(Entry);
    for (const std::vector<Entry> &r : m_rows)
        n += r.capacity() * sizeof(Entry);
    return n;
}

} // namespace rq7
