/*
 * Holds the program-wide transfer state and the helpers that read interface-mode replies.
 * transfer() hands out one shared TransferData whose receive buffer is allocated and zeroed on the
 * first call. markerSearch() looks for a marker near the start of a reply, blanking what it
 * passes. parseUploadHeader() reads two integers from the words after a marker found there.
 */
#include "link/interfacemode.h"

#include "app/helpers.h"

#include <QByteArray>
#include <cstring>
#include <memory>

namespace rq7 {

void (*transferBeep)() = nullptr;

TransferData &transfer()
{
    static TransferData data;
    static std::unique_ptr<char[]> buffer;
    if (!buffer) {
        buffer.reset(new char[kRxBufferSize]());
        data.RxBuffer = buffer.get();
    }
    return data;
}

int markerSearch(char *reply, std::size_t length, const char *marker)
{
    const std::size_t m = std::strlen(marker);
    for (std::size_t p = 0; p < kMarkerSpan; ++p) {
        // Blanking trails the search by one byte: at p=3 byte 2 becomes a blank, so a match
        // returned at p has bytes 0..p-1 blanked.
        if (p > 0 && p - 1 < length)
            reply[p - 1] = ' ';
        if (p + m <= length && std::memcmp(reply + p, marker, m) == 0)
            return int(p);
    }
    return -1;
}

namespace {

bool isBlank(char c) { return c == ' '; }

} // namespace

void parseUploadHeader(const char *reply, std::size_t length, int markerPos, int *type, int *length2)
{
    std::size_t i = std::size_t(markerPos) + 7;
    auto skipBlanks = [&] {
        while (i < length && isBlank(reply[i]))
            ++i;
    };
    auto skipWord = [&] {
        while (i < length && !isBlank(reply[i]))
            ++i;
    };
    auto readWord = [&](int *out) {
        skipBlanks();
        if (i >= length)
            return;
        std::size_t end = i;
        while (end < length && !isBlank(reply[end]))
            ++end;
        bool ok = false;
        const int v = scanInt(QByteArray(reply + i, int(end - i)), &ok);
        if (ok)
            *out = v;
    };
    skipBlanks();
    skipWord();
    skipBlanks();
    skipWord();
    readWord(type);
    // readWord leaves i at the start of the word it read, so the type word is skipped here before
    // the length word is read.
    skipBlanks();
    skipWord();
    readWord(length2);
}

} // namespace rq7
