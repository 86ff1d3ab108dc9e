// The builder's line parser and row derivation on arbitrary lines.
#include "cedict.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = fuzzText(data, size);
    CedictEntry entry;
    if (!parseCedictLine(line, &entry))
        return 0;

    FUZZ_CHECK(!entry.traditional.isEmpty() && !entry.simplified.isEmpty());
    FUZZ_CHECK(!entry.traditional.contains(QLatin1Char(' ')));
    FUZZ_CHECK(!entry.simplified.contains(QLatin1Char(' ')));
    FUZZ_CHECK(!entry.definitions.isEmpty());
    for (const QString &definition : entry.definitions)
        FUZZ_CHECK(!definition.isEmpty() && !definition.contains(QLatin1Char('/')));

    const WordRow row = makeWordRow(entry);
    FUZZ_CHECK(row.traditional == entry.traditional && row.simplified == entry.simplified);
    // An entry never loses all its English.
    FUZZ_CHECK(!row.english.isEmpty());
    FUZZ_CHECK(row.definitionCount >= 1);
    // One tone per syllable, and the search columns hold no spaces.
    const qsizetype syllables = entry.pinyinNumbered.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    FUZZ_CHECK(row.toneNums.isEmpty() ? syllables == 0
                                      : row.toneNums.split(QLatin1Char(',')).size() == syllables);
    FUZZ_CHECK(!row.pinyinSpaceless.contains(QLatin1Char(' ')));
    FUZZ_CHECK(!row.pinyinToneless.contains(QLatin1Char(' ')));
    return 0;
}
