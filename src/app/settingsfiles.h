#pragma once
// The small settings files in WorkDir's "\ini" directory: window positions,
// the display contrast, and the marker file that shows the language tool.
// All are 8-bit text of one line without line end.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace rq7 {

// Whitespace-separated tokens as fscanf("%99s") reads them: a longer run is
// cut into pieces of maxLen bytes. At most maxTokens are returned.
QList<QByteArray> scanTokens(const QByteArray &data, int maxTokens, int maxLen = 99);

// Reads up to maxBytes of a file relative to the current directory.
std::optional<QByteArray> readSmallFile(const QString &name, qint64 maxBytes = 1 << 20);
// Replaces the file's content as a whole: the old file stays if writing fails.
bool writeWholeFile(const QString &name, const QByteArray &data, QString *error = nullptr);

struct WindowBounds {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    bool operator==(const WindowBounds &o) const
    {
        return top == o.top && left == o.left && height == o.height && width == o.width;
    }
};

// "top left height width" as written by formatWindowPos. A file with fewer
// than four tokens, a token that is not a whole number, or a size below 1
// gives nothing, and the window keeps its bounds.
std::optional<WindowBounds> parseWindowPos(const QByteArray &data);
QByteArray formatWindowPos(const WindowBounds &b);

// The file operations (they enter "\ini" and return to WorkDir).
std::optional<WindowBounds> readWindowPosFile(const QString &name);
bool writeWindowPosFile(const QString &name, const WindowBounds &b);

inline constexpr int kContrastDesign = 32;
inline constexpr int kContrastFreshIni = 10;

// The display contrast for the main window's slider: the number in
// "Kontrast.ini" (held to 0..255); kContrastDesign when the file is missing
// or holds no number; kContrastFreshIni when "\ini" had to be created.
int readContrast();
// Writes "%d " when "\ini" exists; false otherwise.
bool writeContrast(int position);

// True when "DEUTSCH.TXT" is in WorkDir (any letter case, since the file
// often comes from a Windows machine).
bool deutschMarkerPresent();

} // namespace rq7
