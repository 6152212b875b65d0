#include "logger/datatexts.h"

#include "app/helpers.h"
#include "app/settingsfiles.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace rq7 {

char *TextBuffer()
{
    static std::unique_ptr<char[]> buffer(new char[kTextBufferSize]());
    return buffer.get();
}

namespace {

// The two-digit fields of the date and time texts, each half printed as a
// whole number ("%1d%1d"), written straight into a buffer: a record's texts
// are built for tens of thousands of lines at a time.
template <class T> char *pair(char *out, T v)
{
    out = std::to_chars(out, out + 12, v / 10).ptr;
    return std::to_chars(out, out + 12, v % 10).ptr;
}

// At most 3 pairs of 2 x 10 digits and 2 separators.
constexpr std::size_t kStampMax = 64;

std::size_t dateChars(std::uint32_t day, char *out)
{
    const Date d = DayToDate(day);
    char *p = pair(out, d.day);
    *p++ = '.';
    p = pair(p, d.month);
    *p++ = '.';
    p = pair(p, d.year);
    return std::size_t(p - out);
}

std::size_t timeChars(std::uint32_t seconds, char *out)
{
    const Clock c = SecondsToTime(seconds);
    char *p = pair(out, c.hours);
    *p++ = ':';
    p = pair(p, c.minutes);
    *p++ = ':';
    p = pair(p, c.seconds);
    return std::size_t(p - out);
}

} // namespace

QByteArray dateText(std::uint32_t day)
{
    char buf[kStampMax];
    return QByteArray(buf, qsizetype(dateChars(day, buf)));
}

QByteArray timeText(std::uint32_t seconds)
{
    char buf[kStampMax];
    return QByteArray(buf, qsizetype(timeChars(seconds, buf)));
}

namespace {

// "%g": six significant digits, '.' as decimal point in every locale.
std::size_t gChars(double v, char *out, std::size_t size)
{
    return std::size_t(std::to_chars(out, out + size, v, std::chars_format::general, 6).ptr - out);
}

// The numbers of the upload text: zero-byte separated from byte 9 on.
class Numbers {
public:
    Numbers(char *rx, std::size_t size) : m_p(rx)
    {
        m_length = rx ? strnlen(rx, size) : 0;
        for (std::size_t i = 0; i < m_length; ++i)
            if (m_p[i] == ' ')
                m_p[i] = '\0';
        m_pos = 9;
    }
    // The next number's text; false once reading has stopped.
    bool next(QByteArray *token)
    {
        while (m_pos < m_length && m_p[m_pos] == '\0')
            ++m_pos;
        if (m_pos >= m_length)
            return false;
        const std::size_t start = m_pos;
        while (m_pos < m_length && m_p[m_pos] != '\0')
            ++m_pos;
        if (m_pos >= m_length) // ends exactly at the end of the text: dropped
            return false;
        *token = QByteArray::fromRawData(m_p + start, int(m_pos - start));
        return true;
    }
    bool skip(int n)
    {
        QByteArray t;
        for (int i = 0; i < n; ++i)
            if (!next(&t))
                return false;
        return true;
    }
    bool integer(qint64 *v)
    {
        QByteArray t;
        if (!next(&t))
            return false;
        *v = scanInt64(t);
        return true;
    }
    bool single(float *v)
    {
        QByteArray t;
        if (!next(&t))
            return false;
        *v = scanFloat32(t);
        return true;
    }

private:
    char *m_p;
    std::size_t m_length = 0;
    std::size_t m_pos = 0;
};

// The text being built; refuses to grow past its capacity.
class Text {
public:
    Text(char *p, std::size_t capacity) : m_p(p), m_capacity(capacity) {}
    bool add(const QByteArray &b) { return add(b.constData(), std::size_t(b.size())); }
    bool add(const char *b, std::size_t n)
    {
        if (!m_p || m_size + n > m_capacity)
            return false;
        std::memcpy(m_p + m_size, b, n);
        m_size += n;
        return true;
    }
    std::size_t size() const { return m_size; }
    QByteArray bytes() const { return QByteArray(m_p, int(m_size)); }

private:
    char *m_p;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

DataText emptyResult()
{
    DataText t;
    t.bytes = QByteArray(1, '\0');
    t.empty = true;
    return t;
}

std::uint32_t asDay(qint64 v) { return std::uint32_t(v); }

} // namespace

DataText BuildCurrentDataText(char *rx, std::size_t size, char *text, std::size_t capacity,
                              const QByteArray &dateCaption, const QByteArray &timeCaption)
{
    Numbers in(rx, size);
    Text out(text, capacity);
    if (!out.add(dateCaption + '\t' + timeCaption + "\tP1\tP2\tT\tQ/N\tPOW\t\r\n"))
        return emptyResult();
    if (!in.skip(2))
        return emptyResult();
    for (;;) {
        if (out.size() > kCurrentTextLimit)
            return emptyResult();
        qint64 mask = 0, day = 0, seconds = 0;
        if (!in.integer(&mask) || !in.integer(&day) || !in.integer(&seconds))
            break;
        char stamp[2 * kStampMax + 2];
        std::size_t n = dateChars(asDay(day), stamp);
        stamp[n++] = '\t';
        n += timeChars(asDay(seconds), stamp + n);
        stamp[n++] = '\t';
        if (!out.add(stamp, n))
            return emptyResult();
        const int bits = int(mask & 0xFF);
        if (bits > 31)
            continue; // only its date and time: the next record goes on this line
        bool stopped = false;
        for (int bit = 0; bit < 5 && !stopped; ++bit) {
            float v = 0;
            if (!(bits & (1 << bit))) {
                stopped = !out.add("\t");
            } else if (!in.single(&v)) {
                stopped = true; // the line ends unfinished
            } else {
                char value[64];
                std::size_t n = gChars(double(v), value, sizeof value - 1);
                value[n++] = '\t';
                if (!out.add(value, n))
                    return emptyResult();
            }
        }
        if (stopped || !out.add("\r\n"))
            break;
    }
    DataText t;
    t.bytes = out.bytes();
    return t;
}

DataText BuildTransientDataText(char *rx, std::size_t size, char *text, std::size_t capacity)
{
    Numbers in(rx, size);
    Text out(text, capacity);
    DataText t;
    if (!out.add("Tr.\t\r\n") || !in.skip(2))
        return emptyResult();
    auto soFar = [&] {
        t.bytes = out.bytes();
        return t;
    };
    qint64 day = 0, seconds = 0, code = 0, ignored = 0;
    float f[5] = {};
    if (!in.integer(&day) || !in.integer(&seconds))
        return soFar();
    out.add(dateText(asDay(day)) + "\t\r\n" + timeText(asDay(seconds)) + "\t\r\n");
    for (float &x : f)
        if (!in.single(&x))
            return soFar();
    if (!in.integer(&code))
        return soFar();
    // Every interval code gets its line, so the sample rows stay in place;
    // the table reads an unknown one with its default step.
    out.add(QByteArray::number(code) + "\r\n");
    if (!in.integer(&ignored) || !in.integer(&ignored))
        return soFar();
    if (f[0] == 0 || f[1] == f[2])
        return emptyResult();

    const long double f1 = f[0], f2 = f[1], f3 = f[2], f4 = f[3], f5 = f[4];
    float last = 0; // the last plain raw sample
    auto output = [&]() -> bool {
        const long double v = ((last / f1 - f2) * f5) / (f3 - f2) - f4;
        char b[72];
        std::size_t n = gChars(double(v), b, 64);
        b[n++] = '\t';
        if (t.samples % kSamplesPerLine == kSamplesPerLine - 1) {
            b[n++] = '\r';
            b[n++] = '\n';
        }
        if (out.size() > kTextBufferSize || !out.add(b, n))
            return false;
        ++t.samples;
        return true;
    };
    float raw = 0;
    while (in.single(&raw)) {
        if (raw >= float(kRepeatCode)) {
            // Repeats the last plain sample; the count is cut toward zero.
            // A count the text cannot hold gives up when the text is full.
            const double n = std::trunc(double(raw) - kRepeatCode);
            for (double i = 0; i < n; ++i)
                if (!output())
                    return emptyResult();
        } else {
            last = raw;
            if (!output())
                return emptyResult();
        }
    }
    if (t.samples % kSamplesPerLine != 0 && !out.add("\r\n"))
        return emptyResult();
    t.bytes = out.bytes();
    return t;
}

QString fileWithError(const QString &name, const QString &error)
{
    return error.isEmpty() ? name : name + QStringLiteral(" (") + error + QLatin1Char(')');
}

QStringList writeDataText(const DataText &t, const char *file, const char *copy)
{
    QStringList failed;
    for (const char *name : {file, copy}) {
        QString error;
        if (!writeWholeFile(QString::fromLatin1(name), t.bytes, &error))
            failed << fileWithError(QString::fromLatin1(name), error);
    }
    return failed;
}

} // namespace rq7
