/*
 * Reads and writes the one-line settings files under WorkDir's "\ini". Each file operation enters
 * that subdirectory, reads or replaces one file, and then returns to WorkDir whether or not the
 * entry worked. scanTokens splits text the way fscanf would, parseWindowPos and readContrast turn
 * the tokens into values, and writeWholeFile replaces a file through QSaveFile, which keeps the
 * old content until commit.
 */
#include "app/settingsfiles.h"

#include "app/helpers.h"
#include "app/userfile.h"
#include "app/workdir.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace rq7 {

QList<QByteArray> scanTokens(const QByteArray &data, int maxTokens, int maxLen)
{
    QList<QByteArray> out;
    int i = 0;
    const int n = data.size();
    // Blank means a space or the bytes 9 to 13 (tab, newline, vertical tab, form feed, carriage
    // return), the set isspace uses in the C locale.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (out.size() < maxTokens) {
        while (i < n && blank(data[i]))
            ++i;
        if (i >= n)
            break;
        int start = i;
        // A run longer than maxLen is cut: with maxLen 3, "abcdefg" yields "abc", "def" and "g",
        // and each piece counts against maxTokens.
        while (i < n && !blank(data[i]) && i - start < maxLen)
            ++i;
        out << data.mid(start, i - start);
    }
    return out;
}

std::optional<QByteArray> readSmallFile(const QString &name, qint64 maxBytes)
{
    // A pipe in a settings file's place would hold the start-up; a device
    // would be read without end: neither is a settings file.
    QFile f(name);
    QString error;
    // A file that is not regular and a failed open both give nullopt; the error text goes no
    // further.
    if (openUserFile(f, &error) != UserFileOpen::Opened)
        return std::nullopt;
    // Only the first maxBytes are read, so anything past them is never parsed.
    return f.read(maxBytes);
}

bool writeWholeFile(const QString &name, const QByteArray &data, QString *error)
{
    QSaveFile f(name);
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    // A short write (full disk, size limit) is not always reported by
    // write() or commit(), so the size on disk is checked before the rename.
    if (f.write(data) != data.size() || !f.flush() || f.size() != data.size()) {
        // The system's own words: the file's error, else the last one of the system.
        const QString why = f.error() != QFileDevice::NoError ? f.errorString() : qt_error_string();
        // Discards the temporary file, so the file on disk keeps its old content.
        f.cancelWriting();
        return fail(why);
    }
    if (!f.commit())
        return fail(f.errorString());
    return true;
}

std::optional<WindowBounds> parseWindowPos(const QByteArray &data)
{
    const QList<QByteArray> t = scanTokens(data, 4);
    if (t.size() < 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = t[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Top and left may be zero or negative; only height and width must be at least 1.
    if (v[2] < 1 || v[3] < 1)
        return std::nullopt;
    return WindowBounds{v[0], v[1], v[2], v[3]};
}

QByteArray formatWindowPos(const WindowBounds &b)
{
    // The order is top, left, height, width, the same order parseWindowPos reads: {10, 20, 300,
    // 400} gives "10 20 300 400".
    return QByteArray::number(b.top) + ' ' + QByteArray::number(b.left) + ' ' + QByteArray::number(b.height) + ' '
        + QByteArray::number(b.width);
}

std::optional<WindowBounds> readWindowPosFile(const QString &name)
{
    std::optional<WindowBounds> b;
    if (EnterWorkSubdir(QStringLiteral("\\ini"))) {
        if (auto data = readSmallFile(name, 4096))
            b = parseWindowPos(*data);
    }
    // Runs even when entering "\ini" failed, so every path ends back in WorkDir.
    EnterWorkDir();
    return b;
}

bool writeWindowPosFile(const QString &name, const WindowBounds &b)
{
    bool ok = false;
    if (EnterWorkSubdir(QStringLiteral("\\ini")))
        ok = writeWholeFile(name, formatWindowPos(b));
    EnterWorkDir();
    return ok;
}

int readContrast()
{
    // If "\ini" cannot be entered, the result stays 10. Once inside, it is 32 unless the file
    // yields a number.
    int pos = kContrastFreshIni;
    if (EnterWorkSubdir(QStringLiteral("\\ini"))) {
        pos = kContrastDesign;
        if (auto data = readSmallFile(QStringLiteral("Kontrast.ini"), 4096)) {
            const QList<QByteArray> t = scanTokens(*data, 1);
            bool ok = false;
            // An empty file gives no token and leaves ok false. A number is held to 0..255, so 300
            // becomes 255 and -5 becomes 0.
            const int v = t.isEmpty() ? 0 : scanInt(t.first(), &ok);
            if (ok)
                pos = qBound(0, v, 255);
        }
    }
    EnterWorkDir();
    return pos;
}

bool writeContrast(int position)
{
    bool ok = false;
    if (EnterWorkSubdir(QStringLiteral("\\ini")))
        ok = writeWholeFile(QStringLiteral("Kontrast.ini"), QByteArray::number(position) + ' ');
    EnterWorkDir();
    return ok;
}

bool deutschMarkerPresent()
{
    const QDir dir(WorkDir());
    // exists() finds only this exact spelling on a case-sensitive file system, so the listing
    // below also catches names such as deutsch.txt, hidden files included.
    if (dir.exists(QStringLiteral("DEUTSCH.TXT")))
        return true;
    // Name filters match without regard to case.
    return !dir.entryList({QStringLiteral("DEUTSCH.TXT")}, QDir::Files | QDir::Hidden).isEmpty();
}

} // namespace rq7
