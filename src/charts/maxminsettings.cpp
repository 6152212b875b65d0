/*
 * Writes, parses and finds the limits file. The writer joins the texts as typed, the parser falls
 * back token by token to 100 or 0, and the finder tries the exact written name before any name
 * that differs only in letter case.
 */
#include "charts/maxminsettings.h"

#include "app/helpers.h"
#include "app/settingsfiles.h"

#include <QDir>
#include <QFileInfo>

namespace rq7 {

QByteArray formatMaxMinSettings(const std::array<QByteArray, kLimitTexts> &texts)
{
    QByteArray line;
    for (int i = 0; i < kLimitTexts; ++i) {
        if (i > 0)
            line += ' ';
        line += texts[i];
    }
    return line;
}

std::array<double, kLimitTexts> parseMaxMinSettings(const QByteArray &data)
{
    const QList<QByteArray> tokens = scanTokens(data, kLimitTexts, 99);
    std::array<double, kLimitTexts> v;
    for (int i = 0; i < kLimitTexts; ++i) {
        bool ok = false;
        const double read = i < tokens.size() ? scanFloat(tokens[i], &ok) : 0.0;
        // Each position falls back on its own; for example, an unreadable fourth token (index 3,
        // odd) gives 0.
        v[i] = ok ? read : (i % 2 == 0 ? 100.0 : 0.0);
    }
    return v;
}

QString findMaxMinFile(const QString &dir)
{
    const QDir d(dir);
    const QString written = QString::fromLatin1(kMaxMinWriteName);
    // The exact written name is checked first, so when several files differ only in case, the one
    // the writer wrote wins.
    if (QFileInfo(d.filePath(written)).isFile())
        return d.filePath(written);
    // Name filters compare without regard to case; a directory of that
    // name is not the file.
    const QStringList found = d.entryList({QString::fromLatin1(kMaxMinReadName)}, QDir::Files | QDir::Hidden, QDir::Name);
    // Matches are sorted by name, and the first is taken.
    return found.isEmpty() ? QString() : d.filePath(found.first());
}

} // namespace rq7
