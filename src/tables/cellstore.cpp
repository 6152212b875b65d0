#include "tables/cellstore.h"

#include <algorithm>
#include <cstring>

namespace rq7 {

const CellStore::Slot *CellStore::slot(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_stride || row >= m_rows)
        return nullptr;
    return &m_slots[std::size_t(row) * std::size_t(m_stride) + std::size_t(column)];
}

QByteArray CellStore::cell(int column, int row) const
{
    const Slot *s = slot(column, row);
    if (!s || s->length == 0)
        return {};
    return QByteArray(m_arena.data() + s->offset, int(s->length));
}

bool CellStore::isEmpty(int column, int row) const
{
    const Slot *s = slot(column, row);
    return !s || s->length == 0;
}

int CellStore::length(int column, int row) const
{
    const Slot *s = slot(column, row);
    return s ? int(s->length) : 0;
}

void CellStore::reserveFor(int column, int row)
{
    if (column >= m_stride) {
        // Wider: lay the rows out again with room for a few more columns.
        const int stride = std::max(column + 1, m_stride + 4);
        std::vector<Slot> wider(std::size_t(m_rows) * std::size_t(stride));
        for (int r = 0; r < m_rows; ++r)
            std::copy_n(m_slots.begin() + std::ptrdiff_t(r) * m_stride, m_stride,
                        wider.begin() + std::ptrdiff_t(r) * stride);
        m_slots.swap(wider);
        m_stride = stride;
    }
    if (row >= m_rows) {
        m_rows = row + 1;
        m_slots.resize(std::size_t(m_rows) * std::size_t(m_stride));
    }
}

void CellStore::set(int column, int row, const char *text, int length)
{
    if (column < 0 || row < 0)
        return;
    if (length <= 0) {
        if (Slot *s = const_cast<Slot *>(slot(column, row))) {
            m_garbage += s->length;
            *s = Slot();
        }
        return;
    }
    reserveFor(column, row);
    Slot &s = m_slots[std::size_t(row) * std::size_t(m_stride) + std::size_t(column)];
    if (s.length >= std::uint32_t(length)) {
        // Fits where it was: no new arena bytes for same-size edits.
        std::memcpy(m_arena.data() + s.offset, text, std::size_t(length));
        m_garbage += s.length - std::uint32_t(length);
        s.length = std::uint32_t(length);
        return;
    }
    m_garbage += s.length;
    s.offset = std::uint32_t(m_arena.size());
    s.length = std::uint32_t(length);
    m_arena.insert(m_arena.end(), text, text + length);
    if (m_garbage > (1u << 20) && m_garbage > m_arena.size() / 2)
        compact();
}

void CellStore::compact()
{
    std::vector<char> arena;
    arena.reserve(m_arena.size() - m_garbage);
    for (Slot &s : m_slots) {
        if (s.length == 0)
            continue;
        const std::uint32_t at = std::uint32_t(arena.size());
        arena.insert(arena.end(), m_arena.begin() + s.offset, m_arena.begin() + s.offset + s.length);
        s.offset = at;
    }
    m_arena.swap(arena);
    m_garbage = 0;
}

void CellStore::clear()
{
    m_slots.clear();
    m_arena.clear();
    m_slots.shrink_to_fit();
    m_arena.shrink_to_fit();
    m_rows = 0;
    m_stride = 0;
    m_garbage = 0;
}

void CellStore::replaceIn(int firstColumn, int lastColumn, int firstRow, int lastRow, char from, char to)
{
    lastRow = std::min(lastRow, m_rows - 1);
    lastColumn = std::min(lastColumn, m_stride - 1);
    for (int r = std::max(0, firstRow); r <= lastRow; ++r)
        for (int c = std::max(0, firstColumn); c <= lastColumn; ++c) {
            const Slot &s = m_slots[std::size_t(r) * std::size_t(m_stride) + std::size_t(c)];
            char *p = m_arena.data() + s.offset;
            std::replace(p, p + s.length, from, to);
        }
}

} // namespace rq7
