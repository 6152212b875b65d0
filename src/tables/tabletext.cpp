#include "tables/tabletext.h"

#include <algorithm>

namespace rq7 {

namespace {
bool isFieldEnd(char c) { return c == '\t' || c == '\r' || c == '\n'; }
} // namespace

TextReadResult readTableText(CellStore &cells, int &colCount, const QByteArray &image, const TextReadRules &rules)
{
    TextReadResult result;
    const char *s = image.constData();
    const qsizetype n = std::min<qsizetype>(image.size(), rules.imageMax);
    if (n == 0)
        return result;
    result.read = true;

    qsizetype pos = 0;
    if (n >= 5 && image.startsWith("#####")) {
        qsizetype end = 0;
        while (end < n && !isFieldEnd(s[end]))
            ++end;
        result.title = QByteArray(s + 5, int(std::min<qsizetype>(end, kTextFieldMax) - 5));
        pos = end;
        while (pos < n && isFieldEnd(s[pos]))
            ++pos;
    }

    auto store = [&](int k, int r, const char *field, int length) {
        if (rules.widens && k >= colCount - 1)
            colCount = k + 2;
        if (length > 0 || rules.emptyOverwrites)
            cells.set(k + 1, r, field, length);
    };
    int r = 0, k = 0;
    while (pos < n) {
        qsizetype fieldEnd = pos;
        while (fieldEnd < n && !isFieldEnd(s[fieldEnd]))
            ++fieldEnd;
        const int length = int(std::min<qsizetype>(fieldEnd - pos, kTextFieldMax));
        const char *field = s + pos;
        // On to the next TAB or CR; a field the text ends in is not stored.
        qsizetype p = pos;
        while (p < n && s[p] != '\t' && s[p] != '\r')
            ++p;
        if (p >= n)
            break;
        if (s[p] == '\t' && ++p >= n)
            break;
        if (s[p] == '\r') {
            if (++p >= n)
                break;
            // The line's last field: an empty one widens nothing.
            if (length > 0 || rules.emptyOverwrites)
                store(k, r, field, length);
            while (p < n && (s[p] == '\r' || s[p] == '\n'))
                ++p;
            k = 0;
            if (++r > rules.lastRowIndex)
                break;
        } else {
            store(k, r, field, length);
            ++k;
        }
        pos = p;
    }
    result.rows = r;
    return result;
}

bool writeTableText(const CellStore &cells, const QByteArray &title, int rowCount, int lastColumn, int extraTabs,
                    std::size_t capacity, QByteArray *image)
{
    QByteArray out;
    auto fits = [&](qsizetype more) { return std::size_t(out.size() + more) <= capacity; };
    const QByteArray first = "#####" + title + '\r';
    if (!fits(first.size()))
        return false;
    out.reserve(qsizetype(std::min<std::size_t>(capacity, std::size_t(rowCount) * 64 + 64)));
    out += first;
    const QByteArray end = QByteArray(extraTabs, '\t') + '\r';
    for (int r = 0; r < rowCount; ++r) {
        qsizetype line = end.size();
        for (int col = 1; col <= lastColumn; ++col)
            line += cells.length(col, r) + 1;
        if (!fits(line))
            return false;
        for (int col = 1; col <= lastColumn; ++col) {
            out += cells.cell(col, r);
            out += '\t';
        }
        out += end;
    }
    *image = out;
    return true;
}

} // namespace rq7
