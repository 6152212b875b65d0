// libFuzzer target: a file opened into the transient table as Open Txt does
// (read in pieces into the text image, reading, labels, headers, chart),
// converted to EU, then written back. The file read in pieces gives the
// image the whole file gives, and a table that is written opens again to
// the very same text: nothing saved is lost on reopening.
#include "tables/transienttable.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

namespace {

QByteArray readInPieces(const QByteArray &file, qsizetype limit)
{
    QBuffer buffer;
    buffer.setData(file);
    QByteArray image;
    QString error;
    if (!buffer.open(QIODevice::ReadOnly) || !rq7::readTextImage(buffer, limit, &image, &error))
        __builtin_trap();
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const rq7::TableCaptions captions;
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray image = readInPieces(file, rq7::kTransientImageMax);
    if (image != rq7::normalizedLineBreaks(file))
        __builtin_trap();
    const qsizetype cut = qsizetype(size / 2 + 1);
    if (readInPieces(file, cut) != rq7::normalizedLineBreaks(file, cut))
        __builtin_trap();

    rq7::TransientTable t;
    rq7::newTransientTable(t, captions);
    const bool read = rq7::ParseTransientText(t, image, size > 0 ? data[0] % 40 : 39, 4, captions);
    rq7::convertTransientEU(t);
    rq7::FillTransientChart(t, rq7::PressureUnit(t));
    QByteArray text;
    // The headers "+1" to "+9" come with a reading: only a table read
    // comes back the same.
    if (!rq7::ComposeTransientText(t, &text) || !read)
        return 0;
    // Reading back a text of up to 16 MB under the sanitizers would take
    // longer than an input may: the round trip for texts up to 2 MB.
    if (text.size() > (1 << 21))
        return 0;
    rq7::TransientTable back;
    rq7::newTransientTable(back, captions);
    rq7::ParseTransientText(back, rq7::normalizedLineBreaks(text), 39, 4, captions);
    QByteArray again;
    if (!rq7::ComposeTransientText(back, &again) || again != text)
        __builtin_trap();
    return 0;
}
