// libFuzzer target: received blocks finished as the upload finishes them
// (zero byte, block headers and line ends blanked), then both data text
// builders over the result, in buffers of exactly the needed size, so a
// read or write past any of them is caught.
#include "logger/datatexts.h"
#include "logger/uploadblocks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the text buffer's size, the rest is what came.
    std::vector<char> text(std::size_t(data[0]) * 256 + 1);
    const std::size_t length = size - 1;
    std::vector<char> rx(data + 1, data + size);
    rx.push_back('\x55'); // overwritten by the terminator
    rq7::cleanUpBlockHeaders(rx.data(), length);
    if (rx[length] != '\0')
        __builtin_trap();
    std::vector<char> other = rx;
    rq7::BuildCurrentDataText(rx.data(), rx.size(), text.data(), text.size(), "Date", "Time");
    rq7::BuildTransientDataText(other.data(), other.size(), text.data(), text.size());
    return 0;
}
