// libFuzzer target: a header reply as the record view handles it: the
// marker search with its blanking, the header words, and the directory row
// read again from byte 9, on an exact-size copy.
#include "link/interfacemode.h"
#include "logger/directory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int selected = data[0] % rq7::kListEntries;
    std::vector<char> reply(data + 1, data + size);
    const int at = rq7::markerSearch(reply.data(), reply.size(), "UPLD");
    int type = 0;
    qint64 length = 0;
    if (at >= 0 && rq7::parseViewHeader(reply.data(), reply.size(), at, &type, &length))
        rq7::ShowDirectoryRow(selected, selected, type, length, reply.data(), reply.size());
    return 0;
}
