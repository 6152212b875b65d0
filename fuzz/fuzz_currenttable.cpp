// libFuzzer target: a file opened into the current data table (line breaks,
// reading, headers, unit set), the channel fill, the Max/Min search, EU,
// and the text written back.
#include "tables/channelfill.h"
#include "tables/currenttable.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const rq7::TableCaptions captions;
    static auto channels = std::make_unique<std::array<rq7::ChartChannel, rq7::kChannels>>();
    rq7::CurrentTable t;
    rq7::newCurrentTable(t, captions);
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    rq7::ParseCurrentText(t, rq7::normalizedLineBreaks(file), size > 0 ? 18 + data[0] % 6 : 29, 1, captions);
    rq7::UnitSet(t);
    rq7::ChannelSettings s;
    s.maxText[0] = file.left(20);
    for (int c = 0; c < rq7::kChannels; ++c)
        rq7::FillCurrentChannel(t, c, s, *channels);
    rq7::findColumnExtreme(t, size % 2 == 0, int(size % 5), *channels);
    rq7::convertCurrentEU(t);
    QByteArray image;
    rq7::ComposeCurrentText(t, &image, 1 << 20);
    return 0;
}
