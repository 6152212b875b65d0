// libFuzzer target: a file opened into the transient table (line breaks,
// reading, labels, headers), then written back and drawn.
#include "tables/transienttable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const rq7::TableCaptions captions;
    rq7::TransientTable t;
    rq7::newTransientTable(t, captions);
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    rq7::ParseTransientText(t, rq7::normalizedLineBreaks(file), size > 0 ? data[0] % 40 : 39, 4, captions);
    rq7::convertTransientEU(t);
    QByteArray image;
    rq7::ComposeTransientText(t, &image, 1 << 20);
    rq7::FillTransientChart(t, rq7::PressureUnit(t));
    return 0;
}
