// libFuzzer target: a language text file read in both languages. No more
// than 11 sections, none longer than its entry count, and every text is a
// run of text bytes of the first 10000 bytes.
#include "app/languagefile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray used = file.left(rq7::kLanguageFileMax);
    for (bool second : {false, true}) {
        const rq7::LanguageTexts t = rq7::readLanguageTexts(file, second);
        if (t.sections.size() > rq7::kLanguageSections)
            __builtin_trap();
        for (int k = 0; k < t.sections.size(); ++k) {
            if (t.sections[k].size() > rq7::kLanguageSectionEntries[k])
                __builtin_trap();
            for (const QString &s : t.sections[k]) {
                if (s.isEmpty() || s.contains(QLatin1Char('$')) || !used.contains(s.toLatin1()))
                    __builtin_trap();
                for (QChar c : s)
                    if (c.unicode() < 32 || c.unicode() > 255)
                        __builtin_trap();
            }
        }
    }
    return 0;
}
