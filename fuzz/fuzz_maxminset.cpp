// libFuzzer target: a scale limit settings file read into the ten limits,
// each shown as the chart window's edits show it, written back and read
// again.
#include "app/helpers.h"
#include "charts/maxminsettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::array<double, rq7::kLimitTexts> v = rq7::parseMaxMinSettings(file);
    std::array<QByteArray, rq7::kLimitTexts> texts;
    bool short_ = true;
    for (int i = 0; i < rq7::kLimitTexts; ++i) {
        texts[i] = rq7::formatLimit(v[i]).toLatin1();
        short_ = short_ && texts[i].size() <= 99;
    }
    // What the edits show reads back unchanged (a text longer than a token
    // spills into the next one, as the file's readers have always done).
    const std::array<double, rq7::kLimitTexts> again = rq7::parseMaxMinSettings(rq7::formatMaxMinSettings(texts));
    for (int i = 0; i < rq7::kLimitTexts && short_; ++i)
        if (texts[i] != rq7::formatLimit(again[i]).toLatin1())
            __builtin_trap();
    return 0;
}
