/*
 * Writes CSV fields and lines, reads shown value texts as numbers, formats ISO date-times, and
 * holds the C library's numeric locale at "C". shownNumber first reduces the text to a plain
 * C-style number with a strict scanner and only then converts it. pointDecimal relies on it, so
 * both accept exactly the same texts.
 */
#include "app/csvtext.h"

#include <QCoreApplication>
#include <clocale>
#include <cmath>

namespace rq7 {

void keepNumbersInCLocale() { std::setlocale(LC_NUMERIC, "C"); }

// Runs in every QCoreApplication's constructor, just after it took the
// desktop's locale; the program's own texts carry their decimal mark
// themselves.
Q_COREAPP_STARTUP_FUNCTION(keepNumbersInCLocale)

QString csvField(const QString &value)
{
    // Only these four characters force quotes; leading or trailing spaces are written without
    // them.
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                       || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!quote)
        return value;
    QString out = value;
    // Example: a"b becomes "a""b" once the outer quotes are added.
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        line += csvField(fields[i]);
    }
    return line + QLatin1String("\r\n");
}

namespace {

// Sign, digits with at most one decimal mark ('.' or ','), optional exponent;
// the text as C's strtod reads it, or empty when it is not such a number.
QByteArray numberText(const QString &shown)
{
    const QString s = shown.trimmed();
    // Text over 64 characters is refused outright, which bounds the work and the byte copy.
    if (s.isEmpty() || s.size() > 64)
        return {};
    QByteArray out;
    out.reserve(s.size());
    int i = 0;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
        out += char(s[i++].unicode());
    int digits = 0;
    bool mark = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out += char(c.unicode());
            ++digits;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !mark) {
            out += '.';
            mark = true;
        } else {
            break;
        }
    }
    // A sign or mark alone, such as "-" or ".", has no digits and is refused; ".5" and "5." are
    // accepted.
    if (!digits)
        return {};
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        out += 'e';
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            out += char(s[i++].unicode());
        int expDigits = 0;
        for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i, ++expDigits)
            out += char(s[i].unicode());
        if (!expDigits)
            return {};
    }
    // Anything left over, such as trailing letters, rejects the whole text.
    if (i != s.size())
        return {};
    return out;
}

} // namespace

std::optional<double> shownNumber(const QString &shown)
{
    const QByteArray text = numberText(shown);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QString::fromLatin1(text).toDouble(&ok); // C locale, round to nearest
    // Text whose value overflows, such as "1e999", is refused here rather than read as infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString pointDecimal(const QString &shown)
{
    if (!shownNumber(shown))
        return shown;
    QString out = shown.trimmed();
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

QString isoDateTime(const QDateTime &t, bool milliseconds)
{
    return t.toString(milliseconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz") : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace rq7
