#pragma once
// Reading the language text file that replaces the fixed texts of the
// windows: 11 sections of text pairs (first language, second language),
// and the two small files in "ini" that choose the file and the language.
#include "app/messages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rq7 {

inline constexpr qsizetype kLanguageFileMax = 16384; // bytes of a language file that are read
// Eleven sections of window texts, then section 12 with the texts the
// program adds (a file without it keeps their English defaults).
inline constexpr int kLanguageSections = 12;
inline constexpr int kProgramMessagesSection = 11; // 0-based
// The entry counts of the sections in order: 33, 35, 12, 59, 6, 23, 4, 23, 4, 2, 17 (218 in all),
// then one for each added text.
extern const int kLanguageSectionEntries[kLanguageSections];

// The texts of a language file: for each section (0-based) the texts of
// one language, in entry order. A section or entry the file does not have
// is missing from the lists (the caller leaves those targets as they are).
struct LanguageTexts {
    QList<QStringList> sections; // up to kLanguageSections, each with up to its entry count
};

// Reads the first kLanguageFileMax bytes of data. Bytes 0..31 separate
// texts (a run counts as one); every other byte is a text character, taken
// as Latin-1. A marker is a run of '$', a title without '$' and another run
// of '$'; section k holds the texts after the k-th marker up to the next
// '$'. Texts before the first marker, a marker left open at the end and
// texts beyond a section's entry count are ignored. Each entry is a pair of
// texts; secondLanguage takes the second of every pair.
LanguageTexts readLanguageTexts(const QByteArray &data, bool secondLanguage);

// The bytes (at most kLanguageFileMax) of the language file to use: the file
// named by the first line of workDir/ini/language.own when that names a
// usable file (a path may hold spaces), else by its first token as older
// files were read (a relative name resolves against workDir), else
// workDir/Own2-rq7cfg.txt. A name that is
// not a readable, non-empty regular file falls back; empty when neither
// file gives a byte.
QByteArray languageFileBytes(const QString &workDir);
// workDir/ini/language.ini: true when its first token reads as a number
// other than 0; a missing file or a token that is not a number means the
// first language.
bool readSecondLanguageChoice(const QString &workDir);
// Replaces workDir/ini/language.ini with "0" or "1" (no line end); false
// when it could not be written ("ini" is not created here).
bool writeSecondLanguageChoice(const QString &workDir, bool second);

} // namespace rq7
