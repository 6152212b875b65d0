/*
 * Turns the device's day and second counts into calendar dates and clock times, formats limit
 * values, and reads numbers from text. The scanners turn ',' into '.', skip leading blanks and
 * take the longest readable prefix, without depending on the C library's locale. scanFloat parses
 * with std::from_chars and saturates the way strtod does. scanInt64 accumulates digits itself with
 * saturation. The float and int variants narrow those results by clamping.
 */
#include "app/helpers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace rq7 {

Date DayToDate(std::uint32_t n)
{
    Date d;
    // Whole four-year cycles first, so a wild day number costs nothing.
    const std::uint32_t cycle = 366 + 3 * 365;
    // Example: n = 1462 gives k = 1 and n = 1 in 2004, which is 1 January 2004. n = 1461 is not
    // above the cycle, and the loop below finds 31 December 2003.
    if (n > cycle) {
        const std::uint32_t k = (n - 1) / cycle;
        n -= k * cycle;
        d.year += static_cast<int>(4 * k);
    }
    for (;;) {
        // Every fourth year from 2000 counts as a leap year, here and in the February test below.
        const std::uint32_t len = ((d.year - 2000) % 4 == 0) ? 366 : 365;
        if (n <= len)
            break;
        n -= len;
        ++d.year;
    }
    static const int monthLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    d.month = 1;
    // Only eleven months are subtracted; whatever remains is a day of December.
    for (int m = 0; m < 11; ++m) {
        std::uint32_t len = static_cast<std::uint32_t>(monthLen[m]);
        if (m == 1 && d.year % 4 == 0)
            len = 29;
        if (n <= len)
            break;
        n -= len;
        ++d.month;
    }
    d.day = static_cast<int>(n);
    return d;
}

Clock SecondsToTime(std::uint32_t s)
{
    return Clock{s / 3600u, (s % 3600u) / 60u, s % 60u};
}

QString formatLimit(double value)
{
    // Wide enough for %f of the largest double, which prints over 300 digits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%1.4f", value);
    std::string t(buf);
    // Locale-proof: a C library set to a comma locale must not leak in here.
    for (char &c : t)
        if (c == ',')
            c = '.';
    // Example: "100.0000" loses zeros down to "100.0", then the final ".0" goes, giving "100";
    // "12.5000" stops at "12.5".
    while (t.size() >= 2) {
        const std::size_t n = t.size();
        if (t[n - 1] == '0' && t[n - 2] != '.') {
            t.pop_back();
            continue;
        }
        if (t[n - 2] == '.' && t[n - 1] == '0')
            t.resize(n - 2);
        break;
    }
    return QString::fromLatin1(t.c_str());
}

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string prepared(const QByteArray &text, std::size_t &pos)
{
    std::string s(text.constData(), static_cast<std::size_t>(text.size()));
    for (char &c : s)
        if (c == ',')
            c = '.';
    pos = 0;
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
    return s;
}

} // namespace

double scanFloat(const QByteArray &text, bool *ok)
{
    // Read in place: a table of a few hundred thousand numbers must not
    // copy each one (a copy only when a comma has to become a point).
    const char *first = text.constData();
    const char *last = first + text.size();
    char small[64];
    std::string large;
    // Texts of up to 64 bytes are copied to the stack and longer ones to a string; only the copy
    // is changed.
    if (std::memchr(first, ',', std::size_t(text.size()))) {
        char *p = small;
        if (std::size_t(text.size()) > sizeof small) {
            large.assign(first, last);
            p = large.data();
        } else {
            std::memcpy(small, first, std::size_t(text.size()));
        }
        std::replace(p, p + text.size(), ',', '.');
        first = p;
        last = p + text.size();
    }
    while (first < last && isBlank(*first))
        ++first;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading '+'.
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    double v = 0.0;
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    // On result_out_of_range, from_chars leaves v unchanged, so the value is set by hand below.
    const bool read = res.ec == std::errc() || res.ec == std::errc::result_out_of_range;
    if (ok)
        *ok = read && res.ptr != first;
    if (!read || res.ptr == first)
        return 0.0;
    if (res.ec == std::errc::result_out_of_range) {
        // Like strtod: too big saturates to infinity, too small to zero.
        std::string digits(first, res.ptr);
        std::size_t e = digits.find_first_of("eE");
        // A '-' after the exponent marks an underflow: "1e-999" becomes 0, while "1e999" becomes
        // infinity.
        bool tiny = e != std::string::npos && digits.find('-', e) != std::string::npos;
        v = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -v : v;
}

double scanFloat(const QString &text, bool *ok) { return scanFloat(text.toLatin1(), ok); }

float scanFloat32(const QByteArray &text, bool *ok)
{
    const double v = scanFloat(text, ok);
    // A double outside the float range must not be converted as it is.
    if (v > double(FLT_MAX))
        return HUGE_VALF;
    if (v < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(v);
}

int scanInt(const QByteArray &text, bool *ok)
{
    const qint64 v = scanInt64(text, ok);
    // Out-of-range values are clamped: "3000000000" gives INT_MAX.
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

int scanInt(const QString &text, bool *ok) { return scanInt(text.toLatin1(), ok); }

qint64 scanInt64(const QByteArray &text, bool *ok)
{
    std::size_t pos;
    const std::string s = prepared(text, pos);
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    unsigned long long v = 0;
    // kLimit is 2^63, the magnitude of LLONG_MIN, so "-9223372036854775808" reads exactly.
    constexpr unsigned long long kLimit = static_cast<unsigned long long>(LLONG_MAX) + 1;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        // Past the limit it stays just past it: no wrap-around.
        v = v > kLimit / 10 ? kLimit + 1 : std::min<unsigned long long>(v * 10 + unsigned(s[pos] - '0'), kLimit + 1);
        ++pos;
    }
    if (ok)
        *ok = pos > start;
    if (pos == start)
        return 0;
    // Any magnitude at or beyond 2^63 becomes LLONG_MIN; positives above LLONG_MAX become
    // LLONG_MAX.
    if (negative)
        return v >= kLimit ? LLONG_MIN : -static_cast<long long>(v);
    return v > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(v);
}

} // namespace rq7
