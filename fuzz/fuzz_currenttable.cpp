// libFuzzer target: a file opened into the current data table as Open Txt
// does (read in pieces into the text image, reading, headers, unit set), the
// channel fill, the Max/Min search, EU, and the text written back. A table
// that is written opens again to the very same text.
#include "tables/channelfill.h"
#include "tables/currenttable.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const rq7::TableCaptions captions;
    static auto channels = std::make_unique<std::array<rq7::ChartChannel, rq7::kChannels>>();
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(file);
    QByteArray image;
    QString error;
    if (!buffer.open(QIODevice::ReadOnly) || !rq7::readTextImage(buffer, rq7::kCurrentImageMax, &image, &error))
        __builtin_trap();

    rq7::CurrentTable t;
    rq7::newCurrentTable(t, captions);
    const bool read = rq7::ParseCurrentText(t, image, size > 0 ? 18 + data[0] % 6 : 29, 1, captions);
    rq7::UnitSet(t);
    rq7::ChannelSettings s;
    s.maxText[0] = file.left(20);
    for (int c = 0; c < rq7::kChannels; ++c)
        rq7::FillCurrentChannel(t, c, s, *channels);
    rq7::findColumnExtreme(t, size % 2 == 0, int(size % 5), *channels);
    rq7::convertCurrentEU(t);
    QByteArray text;
    if (!rq7::ComposeCurrentText(t, &text) || !read)
        return 0;
    // Reading back a text of up to 16 MB under the sanitizers would take
    // longer than an input may: the round trip for texts up to 2 MB.
    if (text.size() > (1 << 21))
        return 0;
    rq7::CurrentTable back;
    rq7::newCurrentTable(back, captions);
    rq7::ParseCurrentText(back, rq7::normalizedLineBreaks(text), 29, 1, captions);
    QByteArray again;
    if (!rq7::ComposeCurrentText(back, &again) || again != text)
        __builtin_trap();
    return 0;
}
