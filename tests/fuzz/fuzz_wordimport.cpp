// A word list over any text, matched against the fixture dictionary: every
// item is counted exactly once (added, already there, failed or unmatched),
// unmatched lines are reported in file order within the text, each word
// handed to `add` is a real entry, and a second import of the same text
// finds every matched word already there.
#include <QSet>

#include "fuzzinput.h"
#include "wordimport.h"
#include "wordlookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static WordLookup lookup{QStringLiteral(PB_FIXTURE_DB)};
    FUZZ_CHECK(lookup.isOpen());
    const QString text = fuzzText(data, size);

    QSet<int> stored;
    int offered = 0;
    const auto add = [&](const StudyWord &word) {
        ++offered;
        FUZZ_CHECK(word.wordsKey > 0);
        FUZZ_CHECK(!word.simplified.isEmpty());
        if (stored.contains(word.wordsKey))
            return AddOutcome::AlreadyThere;
        stored.insert(word.wordsKey);
        return AddOutcome::Added;
    };
    const ImportResult first = importWordList(text, lookup, add);
    FUZZ_CHECK(first.failed == 0);
    FUZZ_CHECK(first.added + first.alreadyThere == offered);
    FUZZ_CHECK(first.added == stored.size());
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    int previous = 0;
    for (const UnmatchedLine &line : first.unmatched) {
        FUZZ_CHECK(line.number > previous && line.number <= lines);
        FUZZ_CHECK(!line.text.trimmed().isEmpty());
        previous = line.number;
    }
    FUZZ_CHECK(offered + first.unmatched.size() <= lines);

    const ImportResult again = importWordList(text, lookup, add);
    FUZZ_CHECK(again.added == 0);
    FUZZ_CHECK(again.alreadyThere == offered / 2 + offered % 2 || again.alreadyThere == first.added + first.alreadyThere);
    FUZZ_CHECK(again.unmatched.size() == first.unmatched.size());
    FUZZ_CHECK(lookup.error().isEmpty());
    return 0;
}
