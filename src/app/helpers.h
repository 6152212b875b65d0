#pragma once
// Small helpers shared by every subsystem: dates and times of the device's
// records, limit texts, and the one way the program reads numbers from text.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rq7 {

struct Date {
    int day = 0;
    int month = 1;
    int year = 2000;
    bool operator==(const Date &o) const { return day == o.day && month == o.month && year == o.year; }
};

// Day number n (day 1 = 1 January 2000) to a date. Years run in a
// 366/365/365/365 cycle from 2000; n = 0 gives day 0 of January 2000.
Date DayToDate(std::uint32_t n);

struct Clock {
    std::uint32_t hours = 0; // not reduced modulo 24
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    bool operator==(const Clock &o) const { return hours == o.hours && minutes == o.minutes && seconds == o.seconds; }
};

Clock SecondsToTime(std::uint32_t s);

// "%1.4f", then trailing zeros dropped down to one decimal, then a final
// ".0" dropped: 100 -> "100", 12.5 -> "12.5", 1.23456 -> "1.2346".
QString formatLimit(double value);

// How the program reads a number from text everywhere: ',' becomes '.',
// then the text is read as scanf's "%f" / "%d" would: leading blanks
// skipped, the longest valid prefix taken, 0 when nothing can be read.
// ok (optional) tells whether anything was read.
double scanFloat(const QByteArray &text, bool *ok = nullptr);
double scanFloat(const QString &text, bool *ok = nullptr);
// The same into a single-precision number, as "%f" stores it: beyond the
// float range it saturates to infinity.
float scanFloat32(const QByteArray &text, bool *ok = nullptr);
int scanInt(const QByteArray &text, bool *ok = nullptr);
int scanInt(const QString &text, bool *ok = nullptr);
// The same for a 64-bit integer (saturating at its limits).
qint64 scanInt64(const QByteArray &text, bool *ok = nullptr);

} // namespace rq7
