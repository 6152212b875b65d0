#pragma once
// The ten scale limits of the current data chart in the settings file: one
// line, the Max and Min texts of P1, P2, T, Q/N and POW by turns, separated
// by single spaces. Written as "Maxminset.set"; read as "MaxMinSet.set",
// which on a case-insensitive file system is the same file, so here the
// reader looks for it whatever the case of its letters on disk.
#include <QByteArray>
#include <QString>
#include <array>

namespace rq7 {

inline constexpr int kLimitTexts = 10;
inline const char *const kMaxMinWriteName = "Maxminset.set";
inline const char *const kMaxMinReadName = "MaxMinSet.set";

// The file's line: the ten texts as typed, joined by single spaces.
QByteArray formatMaxMinSettings(const std::array<QByteArray, kLimitTexts> &texts);
// The ten limits a file holds: ten whitespace-separated tokens (each cut to
// 99 characters, a comma read as a point); a missing or unreadable one is
// 100 at a Max position (even) and 0 at a Min position (odd).
std::array<double, kLimitTexts> parseMaxMinSettings(const QByteArray &data);

// The settings file in dir that the reader opens: the writer's own name if
// present, else any name equal to it but for letter case; empty when none.
QString findMaxMinFile(const QString &dir);

} // namespace rq7
