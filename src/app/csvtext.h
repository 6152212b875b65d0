#pragma once
// The conventions of the CSV files the program writes for other tools:
// RFC 4180 fields, comma-separated, CR LF line ends, UTF-8, '.' as the
// decimal mark, ISO 8601 date-times. The table export and the live
// recording both write this way, so a tool reads either alike.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace rq7 {

// A field quoted when it holds a comma, a quote, a CR or a LF (quotes doubled).
QString csvField(const QString &value);
// The fields joined by commas, quoted as needed, with CR LF at the end.
QString csvLine(const QStringList &fields);

// The number a shown value text stands for, with '.' or ',' as the decimal
// mark and optional sign and exponent, read in double precision; nothing for
// text that is not wholly a finite number ("OVER", "", "1e999", "nan",
// "1.234,5").
std::optional<double> shownNumber(const QString &shown);
// The shown text with '.' as its decimal mark when it is a number; any other
// text unchanged.
QString pointDecimal(const QString &shown);

// "2026-12-13T15:04:05" or, with milliseconds, "2026-12-13T15:04:05.123".
QString isoDateTime(const QDateTime &t, bool milliseconds);

// Sets the C library's numeric locale back to "C", leaving the others
// (file names' characters, messages) as the desktop has them. Every
// application object does this once made, since QCoreApplication sets the
// whole locale from the environment and a decimal comma would reach every
// number a library prints with printf (the workbook's among them).
void keepNumbersInCLocale();

} // namespace rq7
