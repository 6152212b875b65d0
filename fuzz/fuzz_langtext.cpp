// libFuzzer target: a language table text read into the grid, written back
// and read again, as Paste after Copy does. Cells never hold a TAB, CR or LF,
// so when every row read has its English text (and so a two-character
// maximum length) the second reading must give the same table.
#include "langtool/languagetable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameRows(const rq7::LanguageGrid &a, const rq7::LanguageGrid &b)
{
    if (a.rowCount != b.rowCount)
        return false;
    for (int r = 0; r < a.rowCount; ++r)
        for (int c = 0; c < rq7::kLangColumns; ++c)
            if (a.cell(c, r) != b.cell(c, r))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    rq7::LanguageGrid g;
    const QString status = rq7::parseTableText(g, text);
    if (g.rowCount < 1 || g.rowCount > rq7::kLangRowsMax + 2)
        std::abort();
    const QByteArray built = rq7::buildTableText(g);
    if (!built.endsWith("/\t\t\t\r\n"))
        std::abort();
    bool everyRowRead = true;
    for (int r = 1; r < g.rowCount; ++r)
        everyRowRead = everyRowRead && !g.cell(2, r).isEmpty();
    const rq7::LanguageGrid first = g;
    const QString again = rq7::parseTableText(g, built);
    if (everyRowRead && (!sameRows(first, g) || again != status))
        std::abort();
    return 0;
}
