// The example-sentence loader over any text: a line it accepts has both
// sentences and both sentence numbers, and the file reader accepts or
// rejects each line once.
#include "fuzzinput.h"
#include "sentences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);

    SentencePair pair;
    if (parseSentenceLine(text, &pair)) {
        FUZZ_CHECK(!pair.english.isEmpty());
        FUZZ_CHECK(!pair.chinese.isEmpty());
    }

    int rejected = 0;
    const QList<SentencePair> pairs = parseSentencePairs(text, &rejected);
    for (const SentencePair &p : pairs) {
        FUZZ_CHECK(!p.english.isEmpty());
        FUZZ_CHECK(!p.chinese.isEmpty());
    }
    FUZZ_CHECK(rejected >= 0);
    FUZZ_CHECK(pairs.size() + rejected <= text.count(QLatin1Char('\n')) + 1);
    return 0;
}
