/*
 * Turns device table headers into the Datalogger directory. It gives the list text and table
 * number of each entry and reads the type and length from a view reply. It also builds one grid
 * row per header with the entry count, bytes, memory share and the date and time read from the
 * header text. Saturating helpers keep sizes from wrapping on extreme lengths.
 */
#include "logger/directory.h"
#include "app/messages.h"

#include "app/helpers.h"
#include "logger/datatexts.h"

#include <QByteArray>
#include <cstring>
#include <limits>

namespace rq7 {

QString recordItemText(int i)
{
    // Entries 0 and 1 are the transients numbered 1 and 2; from entry 2 on records count from 1,
    // so entry 2 is record 1 and entry 225 record 224.
    if (i < kTransientEntries)
        return Msg("TransientItem").arg(i + 1);
    return Msg("RecordItem").arg(i - 1);
}

// Entries 0 and 1 map to tables 1 and 2; entry 2 maps to 21 and entry 225 to 244.
int tableNumber(int i) { return i < kTransientEntries ? i + 1 : i + 19; }

qint64 entriesOf(qint64 length)
{
    // Only the two lengths within 2 of the minimum would wrap; they clamp to the minimum instead.
    return length < std::numeric_limits<qint64>::min() + 2 ? std::numeric_limits<qint64>::min() : length - 2;
}

qint64 transientBytes(qint64 length)
{
    qint64 r = 0;
    // On overflow the sign of length picks the saturated end, e.g. max/2 + 1 gives max.
    if (__builtin_mul_overflow(length, 2, &r))
        return length < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return r;
}

bool isRecordType(int type) { return type >= 20 && type <= 22; }
bool isTransientType(int type) { return type >= 30 && type <= 32; }

namespace {

// Reads blank-separated words in place, without copying; the position only moves forward.
class Words {
public:
    Words(const char *p, std::size_t length, std::size_t pos) : m_p(p), m_length(length), m_pos(pos) {}
    void skipBlanks()
    {
        while (m_pos < m_length && m_p[m_pos] == ' ')
            ++m_pos;
    }
    // Skips one word; false when it holds an 'N' past its first character.
    bool skipWord()
    {
        const std::size_t start = m_pos;
        bool clean = true;
        while (m_pos < m_length && m_p[m_pos] != ' ') {
            // An 'N' as the very first character is allowed; only a later one marks the word.
            if (m_p[m_pos] == 'N' && m_pos > start)
                clean = false;
            ++m_pos;
        }
        return clean;
    }
    // Reads the current word without moving past it; the caller skips it afterwards.
    QByteArray word() const
    {
        std::size_t end = m_pos;
        while (end < m_length && m_p[end] != ' ')
            ++end;
        return QByteArray(m_p + m_pos, int(end - m_pos));
    }
    bool atEnd() const { return m_pos >= m_length; }

private:
    const char *m_p;
    std::size_t m_length;
    std::size_t m_pos;
};

} // namespace

bool parseViewHeader(const char *reply, std::size_t length, int markerPos, int *type, qint64 *recordLength)
{
    *type = 0;
    // Reading starts 7 characters past the marker, and each of the first two words is checked for
    // a late 'N'.
    Words w(reply, length, std::size_t(markerPos) + 7);
    for (int i = 0; i < 2; ++i) {
        w.skipBlanks();
        if (!w.skipWord())
            return false;
    }
    w.skipBlanks();
    *type = w.atEnd() ? 0 : scanInt(w.word());
    // A missing type word leaves *type at 0, which ends the entry.
    if (*type == 0)
        return false;
    w.skipWord();
    w.skipBlanks();
    bool ok = false;
    const qint64 len = w.atEnd() ? 0 : scanInt64(w.word(), &ok);
    // A missing or unreadable length leaves recordLength as the caller had it, yet the entry still
    // counts.
    if (ok)
        *recordLength = len;
    return true;
}

DirectoryRow ShowDirectoryRow(int dirRow, int selected, int type, qint64 entryLength, const char *text,
                              std::size_t size)
{
    DirectoryRow r;
    r.row = dirRow + 1;
    auto put = [&r](int c, const QString &v) {
        r.cell[c] = v;
        r.set[c] = true;
    };
    put(0, recordItemText(dirRow));
    // Whether the row is treated as a record follows the selected entry, not dirRow.
    const bool record = selected >= kTransientEntries;
    if (record)
        r.rowCount = selected + 2;
    const bool withData = record ? isRecordType(type) : isTransientType(type);
    // A header of the other kind shows zeros, and its date and time cells stay unset.
    if (!withData) {
        put(1, QStringLiteral("0"));
        put(4, QStringLiteral("0"));
        put(5, QStringLiteral("0"));
        return r;
    }
    const qint64 entries = entriesOf(entryLength);
    put(1, QString::number(entries));
    if (record) {
        // Four bytes per entry, with the share of record memory in percent: 1000 entries give 4000
        // bytes, about 0.19.
        put(4, formatLimit(double(entries) * 4));
        put(5, formatLimit(double(entries) * 4 / kRecordMemoryBytes * 100));
    } else {
        put(4, QString::number(transientBytes(entryLength)));
        // A transient's share is always the fixed text 50.0.
        put(5, QStringLiteral("50.0"));
    }

    // Date and time: the header read again from byte 9, blank-separated; a
    // number counts only when a blank follows it inside the text.
    const std::size_t length = text ? strnlen(text, size) : 0;
    std::size_t pos = kDirectoryTextStart;
    auto next = [&](qint64 *v) {
        while (pos < length && text[pos] == ' ')
            ++pos;
        const std::size_t start = pos;
        while (pos < length && text[pos] != ' ')
            ++pos;
        // A word not followed by a blank inside the text stops reading.
        if (pos >= length || pos == start)
            return false;
        bool ok = false;
        *v = scanInt64(QByteArray(text + start, int(pos - start)), &ok);
        return ok;
    };
    qint64 n = 0, day = 0, seconds = 0;
    // The header words must run 0, 12, the same type, then one word skipped; a record skips one
    // more before day and seconds. Any mismatch leaves date and time unset.
    if (!next(&n) || n != 0 || !next(&n) || n != 12 || !next(&n) || n != type || !next(&n))
        return r;
    if (record && !next(&n))
        return r;
    if (!next(&day) || !next(&seconds))
        return r;
    // Day and seconds are cut to 32 bits before they are formatted.
    put(2, QString::fromLatin1(dateText(std::uint32_t(day))));
    put(3, QString::fromLatin1(timeText(std::uint32_t(seconds))));
    return r;
}

} // namespace rq7
