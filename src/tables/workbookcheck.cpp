/*
 * Checks a zip archive on disk by reading it back. The end record is found in the file's tail, the
 * central directory it points to is walked entry by entry, and every entry is inflated with its
 * size and checksum checked. The entry named as the sheet is also streamed through SheetScan,
 * whose last row number and number-cell verdict choose between a whole, an incomplete and a
 * not-numbers result. A separate helper gives a system error text for a failed write.
 */
#include "tables/workbookcheck.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/statvfs.h>
#endif

namespace rq7 {
namespace {

// 22 + 65535 = 65557 bytes: the end record lies no further from the file's end than this, so only
// this tail is read.
constexpr qint64 kTailMax = 22 + 65535; // the end record and its longest comment

quint16 u16(const uchar *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const uchar *p) { return qFromLittleEndian<quint32>(p); }

// The sheet's XML as it streams by, in constant memory: the number of its
// last <row r="N">, and whether every number cell's <v> reads as a number.
// Only each tag's first bytes are kept, as far as the row and cell tags and
// a number need.
class SheetScan {
public:
    // The bytes from one '<' to the next form one token, kept in m_head up to kHeadMax bytes, and
    // each '<' processes the token before it. m_head and m_open persist, so a token may span
    // calls. Bytes before the first '<' are ignored. For '<v>12.5</v>' the head 'v>12.5' is judged
    // when the following '<' arrives.
    void feed(const char *p, std::size_t n)
    {
        const char *end = p + n;
        while (p < end) {
            const char *lt = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
            const char *stop = lt ? lt : end;
            if (m_open) {
                const std::size_t room = kHeadMax - m_head.size();
                const std::size_t length = std::size_t(stop - p);
                m_head.append(p, std::min(room, length));
                m_cut = m_cut || length > room;
            }
            if (!lt)
                return;
            token();
            m_head.clear();
            m_open = true;
            m_cut = false;
            p = lt + 1;
        }
    }
    // The last token has no '<' after it, so it is only processed here, after the final feed.
    void finish()
    {
        token();
        m_open = false;
    }
    unsigned lastRow() const { return m_lastRow; }
    bool numbersRead() const { return m_numbersRead; }

private:
    static constexpr std::size_t kHeadMax = 96; // a cell tag or a number is far shorter

    static bool startsWith(const std::string &s, const char *prefix)
    {
        return s.compare(0, std::strlen(prefix), prefix) == 0;
    }
    // The value of attribute name in the tag at the head's start.
    static bool attribute(const std::string &head, const char *name, std::string *value)
    {
        // Only a key before the first '>' counts, so text after the tag cannot match; with no '>'
        // in the head, the whole head is searched. The leading space keeps 'r' from matching the
        // end of a longer attribute name.
        const std::size_t tagEnd = head.find('>');
        const std::string key = std::string(" ") + name + "=\"";
        const std::size_t at = head.find(key);
        if (at == std::string::npos || at > tagEnd)
            return false;
        const std::size_t from = at + key.size();
        const std::size_t to = head.find('"', from);
        if (to == std::string::npos)
            return false;
        *value = head.substr(from, to - from);
        return true;
    }
    static bool isNumber(const std::string &text)
    {
        double v = 0;
        const char *end = text.data() + text.size();
        const auto r = std::from_chars(text.data(), end, v);
        // The whole text must parse as one finite double: '1.5' passes, while '1,5', an empty
        // value or trailing space fails.
        return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(v);
    }
    void token()
    {
        if (!m_open)
            return;
        std::string value;
        // Only the digits of r are kept, so r="12" gives 12; each row tag overwrites the value, so
        // the final one counts.
        if (startsWith(m_head, "row ") || startsWith(m_head, "row>")) {
            if (attribute(m_head, "r", &value)) {
                unsigned n = 0;
                for (char c : value)
                    n = c >= '0' && c <= '9' ? n * 10 + unsigned(c - '0') : n;
                m_lastRow = n;
            }
        } else if (startsWith(m_head, "c ") || startsWith(m_head, "c>") || startsWith(m_head, "c/")) {
            // A cell with no t attribute or with t="n" is a number cell until its closing tag;
            // cells of other types are not checked.
            m_numberCell = !attribute(m_head, "t", &value) || value == "n";
        } else if (startsWith(m_head, "/c>")) {
            m_numberCell = false;
        } else if (startsWith(m_head, "v>") && m_numberCell) {
            // A cut head or a text that is not one number clears the flag for the whole sheet, and
            // nothing sets it back.
            if (m_cut || !isNumber(m_head.substr(2)))
                m_numbersRead = false;
        }
    }

    std::string m_head; // the current tag's first bytes, '<' left out
    bool m_open = false;
    bool m_cut = false; // the head is shorter than the tag
    bool m_numberCell = false;
    bool m_numbersRead = true;
    unsigned m_lastRow = 0;
};

// Inflates one entry, checking its size and checksum; the bytes go through
// *scan when asked.
bool entryWhole(QFile &f, qint64 offset, quint16 method, quint32 crc, quint32 packed, quint32 size, SheetScan *scan)
{
    uchar local[30];
    if (!f.seek(offset) || f.read(reinterpret_cast<char *>(local), 30) != 30 || u32(local) != 0x04034b50u)
        return false;
    // The skip uses the local header's own name and extra lengths, which may differ from the
    // directory's.
    if (!f.seek(offset + 30 + u16(local + 26) + u16(local + 28)))
        return false;
    if (method != 0 && method != 8)
        return false;
    z_stream z{};
    // Method 8 is raw deflate, hence the negative window bits. Method 0 data is checksummed as it
    // is read, so it counts as ended from the start.
    if (method == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    std::vector<char> in(1 << 16), out(1 << 16);
    uLong sum = crc32(0, nullptr, 0);
    quint64 produced = 0;
    quint64 left = packed;
    bool ok = true, ended = method == 0;
    auto take = [&](const char *data, std::size_t n) {
        sum = crc32(sum, reinterpret_cast<const Bytef *>(data), uInt(n));
        produced += n;
        if (scan)
            scan->feed(data, n);
    };
    while (ok && left > 0) {
        const qint64 got = f.read(in.data(), qint64(std::min<quint64>(left, in.size())));
        if (got <= 0) {
            ok = false;
            break;
        }
        left -= quint64(got);
        if (method == 0) {
            take(in.data(), std::size_t(got));
            continue;
        }
        z.next_in = reinterpret_cast<Bytef *>(in.data());
        z.avail_in = uInt(got);
        // Output is drained in 64 KiB pieces until this input chunk is used up; once the stream
        // ends, any input left over is not inflated.
        while (z.avail_in > 0 && !ended) {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END) {
                ok = false;
                break;
            }
            take(out.data(), out.size() - z.avail_out);
            ended = r == Z_STREAM_END;
        }
    }
    // What inflate still holds once all input is in.
    while (ok && method == 8 && !ended) {
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        const int r = inflate(&z, Z_FINISH);
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        take(out.data(), out.size() - z.avail_out);
        ended = r == Z_STREAM_END;
        // Z_BUF_ERROR with no output means inflate can make no progress, so the loop stops with
        // the stream unended and the entry fails.
        if (r == Z_BUF_ERROR && z.avail_out == out.size())
            break;
    }
    if (method == 8)
        inflateEnd(&z);
    // A stream that does not end, a checksum mismatch or a size other than the directory's each
    // fail the entry.
    return ok && ended && sum == crc && produced == size;
}

} // namespace

WorkbookState checkWorkbook(const QString &path, const char *sheetEntry, unsigned lastRow, QString *why)
{
    auto fail = [&](const char *what, WorkbookState state = WorkbookState::Incomplete) {
        if (why)
            *why = QString::fromLatin1(what);
        return state;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail("cannot be read back");
    const qint64 fileSize = f.size();
    const qint64 tailSize = std::min(fileSize, kTailMax);
    if (tailSize < 22 || !f.seek(fileSize - tailSize))
        return fail("no zip end record");
    const QByteArray tail = f.read(tailSize);
    const auto *t = reinterpret_cast<const uchar *>(tail.constData());
    qint64 end = -1;
    // The search runs backwards from the last possible start, so the record nearest the file's end
    // is taken.
    for (qint64 i = tail.size() - 22; i >= 0; --i)
        if (u32(t + i) == 0x06054b50u) {
            end = i;
            break;
        }
    if (end < 0)
        return fail("no zip end record");
    const quint16 entries = u16(t + end + 10);
    const quint32 dirSize = u32(t + end + 12);
    const quint32 dirOffset = u32(t + end + 16);
    if (qint64(dirOffset) + dirSize > fileSize || !f.seek(dirOffset))
        return fail("zip directory out of the file");
    const QByteArray dir = f.read(dirSize);
    if (dir.size() != qint64(dirSize))
        return fail("zip directory cut short");
    const auto *d = reinterpret_cast<const uchar *>(dir.constData());
    bool sheetSeen = false;
    bool numbersRead = true;
    std::size_t at = 0;
    // Each directory entry is 46 fixed bytes plus its name, extra field and comment. Its method,
    // checksum, sizes and local offset are what entryWhole checks.
    for (int e = 0; e < entries; ++e) {
        if (at + 46 > std::size_t(dir.size()) || u32(d + at) != 0x02014b50u)
            return fail("zip directory damaged");
        const quint16 nameLength = u16(d + at + 28);
        const std::size_t next = at + 46 + nameLength + u16(d + at + 30) + u16(d + at + 32);
        if (next > std::size_t(dir.size()))
            return fail("zip directory damaged");
        const QByteArray name(dir.constData() + at + 46, nameLength);
        const bool sheet = name == sheetEntry;
        SheetScan scan;
        // Every entry is inflated, not just the sheet, so a damaged entry anywhere makes the
        // workbook incomplete; only the sheet gets a scan.
        if (!entryWhole(f, u32(d + at + 42), u16(d + at + 10), u32(d + at + 16), u32(d + at + 20), u32(d + at + 24),
                        sheet ? &scan : nullptr))
            return fail("an entry does not read back whole");
        if (sheet) {
            sheetSeen = true;
            scan.finish();
            // The match must be exact: with lastRow 5, a sheet whose final row tag reads r="4" is
            // incomplete.
            if (scan.lastRow() != lastRow)
                return fail("the sheet's rows are cut short");
            numbersRead = scan.numbersRead();
        }
        at = next;
    }
    if (!sheetSeen)
        return fail("the sheet is missing");
    // Damage is reported first, so NotNumbers means every entry read back whole and the sheet
    // ended at its expected row.
    if (!numbersRead)
        return fail("a number cell holds no number", WorkbookState::NotNumbers);
    if (why)
        why->clear();
    return WorkbookState::Whole;
}

QString likelyWriteFailure(const QString &dir)
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    // Any finite soft file-size limit is reported as a too-large file, whatever its value.
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return QString::fromLocal8Bit(std::strerror(EFBIG));
    struct statvfs fs {};
    // Less than a megabyte free: the rows' temporary file did not fit.
    if (statvfs(QFile::encodeName(dir).constData(), &fs) == 0 && double(fs.f_bavail) * fs.f_frsize < 1024.0 * 1024.0)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
#else
    Q_UNUSED(dir);
#endif
    return {};
}

} // namespace rq7
