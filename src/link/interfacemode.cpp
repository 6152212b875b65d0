#include "link/interfacemode.h"

#include "app/helpers.h"
#include "link/comlink.h"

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
    for (std::size_t p = 0; p < 20; ++p) {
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
    skipBlanks();
    skipWord();
    readWord(length2);
}

std::size_t readReplyToBuffer(std::size_t cut)
{
    TransferData &t = transfer();
    const std::uint8_t b = ComReadByte();
    if (!link().ComReadOk)
        return 0;
    t.RxBuffer[0] = char(b);
    const std::size_t n = 1 + std::size_t(ComReadLine(t.RxBuffer + 1, kLineMax));
    return n < cut ? n : cut;
}

StepResult handshakeStep(const char *marker)
{
    // Bytes still coming in from an earlier exchange: let them pass first.
    ComReadByte();
    if (link().ComReadOk) {
        while (link().ComReadOk)
            ComReadByte();
        return StepResult::Wait;
    }
    ComWriteByte('P');
    const std::size_t n = readReplyToBuffer(kLineMax + 1);
    if (n == 0)
        return StepResult::Wait;
    return markerSearch(transfer().RxBuffer, n, marker) >= 0 ? StepResult::Done : StepResult::Failed;
}

StepResult endSequence()
{
    ComWriteByte('E');
    if (transferBeep)
        transferBeep();
    const std::size_t n = readReplyToBuffer(kLineMax + 1);
    if (n == 0)
        return StepResult::Wait;
    return (n >= 4 && std::memcmp(transfer().RxBuffer, "MEAS", 4) == 0) ? StepResult::Done : StepResult::Wait;
}

bool selectTable(int table, std::size_t cut)
{
    ComWriteLine("T" + QByteArray::number(table));
    const std::size_t n = readReplyToBuffer(cut);
    return markerSearch(transfer().RxBuffer, n, "TBLB") >= 0;
}

} // namespace rq7
