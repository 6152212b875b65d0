// libFuzzer target: the "##" entries of a source imported into the grid.
// The source written back keeps its length, only digits replace bytes, and
// the number shown counts the entries modulo 1000.
#include "langtool/languagetable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt is built without frame pointers: the fast unwinder takes garbage
// frames from it, every allocation stack looks new, and the kept stacks
// grow past the memory limit within minutes. A crash still shows its stack.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray source(reinterpret_cast<const char *>(data), qsizetype(size));
    rq7::LanguageGrid g;
    g.rowCount = 1; // so that rowCount - 1 counts the entries
    QString number;
    const QByteArray out = rq7::importSourceTable(g, source, &number);
    if (out.size() != source.size())
        std::abort();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i] != source[i] && (out[i] < '0' || out[i] > '9'))
            std::abort();
    bool ok = false;
    if (number.size() != 3 || number.toInt(&ok) != (g.rowCount - 1) % 1000 || !ok)
        std::abort();
    return 0;
}
