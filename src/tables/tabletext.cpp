#include "tables/tabletext.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <optional>

namespace rq7 {

namespace {

bool isFieldEnd(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// Turns pieces of a file into the text image, CR LF for every line break,
// until the image holds `limit` characters.
class LineBreaks {
public:
    LineBreaks(QByteArray &out, qsizetype limit) : m_out(out), m_limit(limit) {}
    bool full() const { return m_out.size() >= m_limit; }
    // Room for what the rest of the image can take: a byte gives at least
    // one character of it.
    qsizetype room() const { return m_limit - m_out.size(); }
    // Returns the bytes taken; the rest did not fit.
    qsizetype add(const char *s, qsizetype n)
    {
        qsizetype i = 0;
        while (i < n && !full()) {
            if (m_afterCr && s[i] == '\n') {
                m_afterCr = false; // the LF of a CR LF, already written
                ++i;
                continue;
            }
            m_afterCr = false;
            qsizetype j = i;
            while (j < n && s[j] != '\r' && s[j] != '\n')
                ++j;
            const qsizetype run = std::min(j - i, room());
            m_out.append(s + i, run);
            i += run;
            if (i < j || i >= n || full())
                break;
            m_afterCr = s[i++] == '\r';
            m_out.append("\r\n", 2);
        }
        // The LF of a CR LF the image ended with is no more text.
        if (i < n && m_afterCr && s[i] == '\n')
            ++i;
        return i;
    }

private:
    QByteArray &m_out;
    qsizetype m_limit;
    bool m_afterCr = false;
};

} // namespace

QByteArray normalizedLineBreaks(const QByteArray &file, qsizetype limit)
{
    QByteArray out;
    out.reserve(std::min(limit, file.size() + file.size() / 16) + 1);
    LineBreaks(out, limit).add(file.constData(), file.size());
    return out;
}

bool readTextImage(QIODevice &file, qsizetype limit, QByteArray *image, QString *error, bool *more)
{
    bool unread = false; // bytes read that the image had no room for
    QByteArray out;
    const qint64 left = file.isSequential() ? 0 : std::max<qint64>(0, file.size() - file.pos());
    out.reserve(std::min<qint64>(limit, left) + 1);
    LineBreaks breaks(out, limit);
    QByteArray piece(qsizetype(1) << 16, Qt::Uninitialized);
    while (!breaks.full()) {
        const qint64 got = file.read(piece.data(), std::min<qint64>(piece.size(), breaks.room()));
        if (got < 0) {
            *error = file.errorString();
            return false;
        }
        if (got == 0)
            break;
        unread = breaks.add(piece.constData(), got) < got;
    }
    if (more) {
        // Whether the file goes on past what the image took.
        char next[2];
        const qint64 got = breaks.full() ? file.read(next, 2) : 0;
        *more = unread || (got > 0 && !(got == 1 && next[0] == '\n' && out.endsWith("\r\n")));
    }
    *image = std::move(out);
    return true;
}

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

    int r = 0, k = 0;
    // A line's fields go into its row together; a field already stored stays
    // so when reading stops in the middle of a line.
    std::optional<CellStore::RowMerge> line;
    // The fields from here to the line's end: a long line's row grows once.
    auto fieldsLeft = [&](const char *from) {
        const char *end = s + n;
        const void *cr = std::memchr(from, '\r', std::size_t(end - from));
        return std::size_t(std::count(from, cr ? static_cast<const char *>(cr) : end, '\t')) + 1;
    };
    auto store = [&](int k, const char *field, int length) {
        if (rules.widens && k >= colCount - 1)
            colCount = k + 2;
        if (length > 0 || rules.emptyOverwrites) {
            if (!line)
                line.emplace(cells, r, rules.emptyOverwrites, fieldsLeft(field));
            line->put(k + 1, field, length);
        }
    };
    while (pos < n) {
        qsizetype fieldEnd = pos;
        while (fieldEnd < n && !isFieldEnd(s[fieldEnd]))
            ++fieldEnd;
        const int length = int(std::min<qsizetype>(fieldEnd - pos, kTextFieldMax));
        const char *field = s + pos;
        // On to the next TAB or CR (past a lone LF); a field the text ends
        // in is not stored.
        qsizetype p = fieldEnd;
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
                store(k, field, length);
            line.reset();
            while (p < n && (s[p] == '\r' || s[p] == '\n'))
                ++p;
            k = 0;
            if (++r > rules.lastRowIndex) {
                // Said to the user when another whole line follows.
                const void *cr = p < n ? std::memchr(s + p, '\r', std::size_t(n - p)) : nullptr;
                result.rowsCut = cr && static_cast<const char *>(cr) + 1 < s + n;
                break;
            }
        } else {
            store(k, field, length);
            ++k;
        }
        pos = p;
    }
    line.reset();
    result.rows = r;
    return result;
}

bool writeTableText(const CellStore &cells, const QByteArray &title, int rowCount, int lastColumn, int extraTabs,
                    std::size_t readLimit, QByteArray *image)
{
    lastColumn = std::max(0, lastColumn);
    rowCount = std::max(0, rowCount);
    // The size first, from the counts and the cells present: a table too
    // large is refused without building any of it. Every line's CR comes
    // back as CR LF.
    const qint64 lines = qint64(rowCount) + 1;
    qint64 size = 5 + title.size() + 1 + qint64(rowCount) * (qint64(lastColumn) + extraTabs + 1);
    auto fits = [&] { return quint64(size + lines) <= quint64(readLimit); };
    if (!fits())
        return false;
    for (int r = 0; r < rowCount; ++r) {
        size += qint64(cells.textLength(r, 1, lastColumn));
        if (!fits())
            return false;
    }

    QByteArray out(qsizetype(size), Qt::Uninitialized);
    char *o = out.data();
    auto put = [&](const char *text, qsizetype length) {
        std::copy_n(text, length, o);
        o += length;
    };
    put("#####", 5);
    put(title.constData(), title.size());
    *o++ = '\r';
    for (int r = 0; r < rowCount; ++r) {
        int column = 1; // the next column whose TAB is not yet written
        cells.forEachIn(r, 1, lastColumn, [&](int c, const char *text, int length) {
            o = std::fill_n(o, c - column, '\t');
            put(text, length);
            *o++ = '\t';
            column = c + 1;
        });
        o = std::fill_n(o, lastColumn + 1 - column + extraTabs, '\t');
        *o++ = '\r';
    }
    Q_ASSERT(o == out.constData() + out.size());
    *image = std::move(out);
    return true;
}

} // namespace rq7
