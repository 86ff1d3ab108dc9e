// parseHskWords over any text: every word it keeps has a level of 1 to 6
// and a word, and no line yields more than one word or rejection.
#include "fuzzinput.h"
#include "hsk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    int rejected = 0;
    const QList<HskWord> words = parseHskWords(text, &rejected);
    for (const HskWord &word : words) {
        FUZZ_CHECK(word.level >= 1 && word.level <= 6);
        FUZZ_CHECK(!word.simplified.isEmpty());
    }
    FUZZ_CHECK(rejected >= 0);
    FUZZ_CHECK(words.size() + rejected <= text.count(QLatin1Char('\n')) + 1);
    return 0;
}
