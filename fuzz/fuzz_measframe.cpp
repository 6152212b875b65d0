// libFuzzer target: the measurement reply decoder and its panel texts.
#include "measure/measframe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A reply is at most 102 bytes; longer inputs are cut like the link cuts them.
    const QByteArray reply(reinterpret_cast<const char *>(data), int(size > 102 ? 102 : size));
    if (!rq7::hasLineEnd(reply))
        return 0;
    const rq7::MeasFrame f = rq7::decodeMeasFrame(reply);
    for (const auto &c : f.channel)
        if (c.value.size() > rq7::kValueMax)
            __builtin_trap();
    const rq7::FrameView v = rq7::viewOfFrame(f, QStringLiteral("None sensor"), QStringLiteral("None units"));
    for (const auto &p : v.panel)
        if (p.display.size() > rq7::kValueMax + 2)
            __builtin_trap();
    return 0;
}
