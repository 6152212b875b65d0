// libFuzzer target: an upload text through the current data text builder,
// on an exact-size copy (no zero byte at its end) and a text buffer whose
// size the first byte picks, so a read or write past either is caught.
#include "logger/datatexts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::vector<char> text(std::size_t(data[0]) * 64);
    std::vector<char> rx(data + 1, data + size);
    rq7::BuildCurrentDataText(rx.data(), rx.size(), text.data(), text.size(), "Date", "Time");
    return 0;
}
