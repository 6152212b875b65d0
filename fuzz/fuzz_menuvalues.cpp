// libFuzzer target: a menu block reply as the read handles it: the marker
// search with its blanking, the header words, and taking the values from the
// text in the receive buffer.
#include "link/interfacemode.h"
#include "menusetup/menuparams.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An exact-size copy, so any read past the reply is caught.
    std::vector<char> reply(data, data + size);
    const int at = rq7::markerSearch(reply.data(), reply.size(), "UPLD");
    if (at >= 0) {
        int type = -1, length = -1;
        rq7::parseUploadHeader(reply.data(), reply.size(), at, &type, &length);
    }
    rq7::MenuArray p;
    rq7::takeMenuValues(reply.data(), reply.size(), p); // no zero byte needed
    return 0;
}
