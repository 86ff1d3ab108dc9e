// parseHskList over any text: every word it keeps has a word and a level
// in at least one list, within that list's range.
#include "fuzzinput.h"
#include "hsk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    int rejected = 0;
    const QList<HskWord> words = parseHskList(text, &rejected);
    for (const HskWord &word : words) {
        FUZZ_CHECK(!word.simplified.isEmpty());
        FUZZ_CHECK(word.hsk2 > 0 || word.hsk3 > 0);
        FUZZ_CHECK(word.hsk2 >= 0 && word.hsk2 <= 6);
        FUZZ_CHECK(word.hsk3 >= 0 && word.hsk3 <= 7);
    }
    FUZZ_CHECK(rejected >= 0);
    return 0;
}
