#include "app/languagefile.h"

#include "app/helpers.h"
#include "app/settingsfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rq7 {

const int kLanguageSectionEntries[kLanguageSections] = {33, 35, 12, 59, 6, 23, 4, 23, 4, 2, 17,
                                                        kProgramMessageCount};

namespace {

bool isSeparator(char c) { return static_cast<unsigned char>(c) < 32; }

// The whole of a file name token: Install new writes a full path, which
// may well be longer than the 99 bytes of the other settings tokens.
constexpr qint64 kOwnFileMax = 1 << 16;

QByteArray readLanguageFile(const QString &path)
{
    // Only regular files: a directory gives nothing and a pipe could block.
    if (!QFileInfo(path).isFile())
        return {};
    return readSmallFile(path, kLanguageFileMax).value_or(QByteArray());
}

} // namespace

LanguageTexts readLanguageTexts(const QByteArray &data, bool secondLanguage)
{
    LanguageTexts out;
    const char *p = data.constData();
    const qsizetype n = qMin(data.size(), kLanguageFileMax);
    const int wanted = secondLanguage ? 1 : 0;
    qsizetype i = 0;
    while (i < n && p[i] != '$')
        ++i;
    while (i < n && out.sections.size() < kLanguageSections) {
        // p[i] is '$': opening run, title, closing run.
        while (i < n && p[i] == '$')
            ++i;
        while (i < n && p[i] != '$')
            ++i;
        if (i == n)
            break; // the last marker never closes: no section behind it
        while (i < n && p[i] == '$')
            ++i;
        const int max = kLanguageSectionEntries[out.sections.size()];
        QStringList &texts = out.sections.emplaceBack();
        int index = 0;
        // A '$' ends the section's texts, whether or not all entries came.
        while (i < n && p[i] != '$') {
            if (isSeparator(p[i])) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            while (i < n && p[i] != '$' && !isSeparator(p[i]))
                ++i;
            if (index % 2 == wanted && texts.size() < max)
                texts << QString::fromLatin1(p + start, i - start);
            ++index;
        }
    }
    return out;
}

QByteArray languageFileBytes(const QString &workDir)
{
    const QDir work(workDir);
    if (auto own = readSmallFile(work.filePath(QStringLiteral("ini/language.own")), kOwnFileMax)) {
        // The name is a path as the file system spells it. Install new writes
        // the whole path, which may hold spaces ("My Files"); older files may
        // have more after the name, so the first token is the second try.
        QList<QByteArray> names;
        const qsizetype end = own->indexOf('\n') >= 0 ? own->indexOf('\n') : own->size();
        QByteArray line = own->left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names << line;
        const QList<QByteArray> t = scanTokens(*own, 1, int(kOwnFileMax));
        if (!t.isEmpty() && t.first() != line)
            names << t.first();
        for (const QByteArray &name : names) {
            QByteArray bytes = readLanguageFile(work.filePath(QFile::decodeName(name)));
            if (!bytes.isEmpty())
                return bytes;
        }
    }
    return readLanguageFile(work.filePath(QStringLiteral("Own2-rq7cfg.txt")));
}

bool readSecondLanguageChoice(const QString &workDir)
{
    const auto data = readSmallFile(QDir(workDir).filePath(QStringLiteral("ini/language.ini")), 4096);
    if (!data)
        return false;
    const QList<QByteArray> t = scanTokens(*data, 1);
    bool ok = false;
    const qint64 v = t.isEmpty() ? 0 : scanInt64(t.first(), &ok);
    return ok && v != 0;
}

bool writeSecondLanguageChoice(const QString &workDir, bool second)
{
    return writeWholeFile(QDir(workDir).filePath(QStringLiteral("ini/language.ini")),
                          second ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

} // namespace rq7
