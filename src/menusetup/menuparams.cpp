/*
 * Keeps the program-wide parameter array and turns it into text and back. The .set file holds
 * entries 0 to 19 as point-decimal numbers. readSetFile hands an opened file to SetFileReader
 * chunk by chunk, and apply then writes the tokens into the array. takeMenuValues parses the
 * device's upload text into all 28 entries.
 */
#include "menusetup/menuparams.h"

#include "app/helpers.h"
#include "app/userfile.h"

#include <QFile>
#include <cstdio>
#include <cstring>

namespace rq7 {

MenuArray &MenuParams()
{
    // Created zeroed on the first call and shared by every caller after that.
    static MenuArray params{};
    return params;
}

void newDeviceParams(MenuArray &p)
{
    // Only entries 0 to 19 are reset; entries 20 to 27 keep their values.
    for (int i = 0; i < kSetEntries; ++i)
        p[i] = 0.0f;
    for (int i = 1; i <= 11; ++i)
        p[i] = 1.0f;
}

namespace {

// printf with a point as decimal separator whatever the C locale says.
QByteArray fixed(double v, int decimals)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%1.*f", decimals, v);
    QByteArray s(buf);
    // A locale with a comma separator gives 1,500 here, which becomes 1.500.
    s.replace(',', '.');
    return s;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

QByteArray formatSetFile(const MenuArray &p)
{
    QByteArray out;
    for (int i = 0; i < kSetEntries; ++i)
        out += fixed(p[i], 3) + ' ';
    return out;
}

void SetFileReader::endToken()
{
    // Empty tokens from runs of blanks are dropped, and tokens past the twentieth are ignored.
    if (!m_current.isEmpty() && m_count < kSetEntries)
        m_tokens[m_count++] = m_current;
    m_current.clear();
}

bool SetFileReader::feed(const char *data, std::size_t size)
{
    for (std::size_t i = 0; i < size && m_count < kSetEntries; ++i) {
        if (isSpace(data[i])) {
            endToken();
            continue;
        }
        m_current += data[i];
        if (m_current.size() == 49) // a longer word goes on as the next token
            endToken();
    }
    return m_count < kSetEntries;
}

void SetFileReader::apply(MenuArray &p) const
{
    for (int i = 0; i < kSetEntries; ++i)
        p[i] = 0.0f;
    QByteArray last = m_current; // a token ended by the end of the file
    for (int i = 0; i < kSetEntries; ++i) {
        // Example: data "1 2" with no trailing blank leaves one token plus current "2", so entries
        // 0 and 1 become 1 and 2.
        const QByteArray &t = i < m_count ? m_tokens[i] : (i == m_count ? last : QByteArray());
        if (!t.isEmpty())
            p[i] = scanFloat32(t);
    }
}

bool readSetFile(const QString &path, MenuArray &p)
{
    QFile f(path);
    QString error;
    if (openUserFile(f, &error) != UserFileOpen::Opened)
        return false;
    SetFileReader reader;
    char chunk[4096];
    for (;;) {
        const qint64 n = f.read(chunk, sizeof chunk);
        // A read error ends the loop like end of file; the tokens so far are still applied and
        // true is returned.
        if (n <= 0 || !reader.feed(chunk, std::size_t(n)))
            break;
    }
    reader.apply(p);
    return true;
}

void takeMenuValues(const char *text, std::size_t size, MenuArray &p)
{
    const std::size_t L = text ? strnlen(text, size) : 0;
    p.fill(0.0f);
    std::size_t pos = (L > 0 && text[0] != ' ') ? 9 : 0;
    float numbers[30];
    int taken = 0;
    while (pos < L && taken < 30) {
        while (pos < L && text[pos] == ' ')
            ++pos;
        if (pos >= L)
            break;
        std::size_t end = pos;
        while (end < L && text[end] != ' ')
            ++end;
        bool ok = false;
        // scanf would skip blanks of any kind first; a word is what it sees.
        std::size_t start = pos;
        while (start < end && isSpace(text[start]))
            ++start;
        const double v = scanFloat(QByteArray(text + start, int(end - start)), &ok);
        if (!ok)
            break;
        numbers[taken++] = float(v);
        pos = end;
    }
    // With 30 numbers read, numbers 2 to 29 fill entries 0 to 27; two or fewer leave everything
    // 0.0.
    for (int i = 2; i < taken; ++i)
        p[i - 2] = numbers[i];
}

QByteArray clockLine(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    char buf[64];
    std::snprintf(buf, sizeof buf, "G%02d:%02d:%02d**  %02d.%02d.%02d", c.hour(), c.minute(), c.second(), d.day(),
                  d.month(), ((d.year() % 100) + 100) % 100);
    return QByteArray(buf);
}

QByteArray writeValueText(float v) { return fixed(v, 4); }

} // namespace rq7
