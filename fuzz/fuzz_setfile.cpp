// libFuzzer target: the .set file reader, fed in chunks of varying size.
#include "menusetup/menuparams.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk size, as file reads may split anywhere.
    const std::size_t chunk = 1 + data[0] % 64;
    rq7::SetFileReader reader;
    for (std::size_t i = 1; i < size; i += chunk) {
        const std::size_t n = (size - i < chunk) ? size - i : chunk;
        if (!reader.feed(reinterpret_cast<const char *>(data + i), n))
            break;
    }
    if (reader.tokenCount() > rq7::kSetEntries)
        __builtin_trap();
    rq7::MenuArray p;
    p.fill(7.0f);
    reader.apply(p);
    for (int i = rq7::kSetEntries; i < rq7::kMenuEntries; ++i)
        if (p[std::size_t(i)] != 7.0f) // entries 20 to 27 are never touched
            __builtin_trap();
    const QByteArray text = rq7::formatSetFile(p);
    (void)text;
    return 0;
}
