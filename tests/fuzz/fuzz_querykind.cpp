// classifyChineseQuery with the engine's own patterns.
#include "fuzzinput.h"
#include "querykind.h"
#include "utf16.h"

// Passes arbitrary text to the query classifier, then checks the kind and search term it returns
// against the text itself. The rules are tested on the text after replaceLoneSurrogates, and each
// kind has its own in the switch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so the patterns are built once and not for each input.
    static const QRegularExpression cjk = makeCjkPattern();
    static const QRegularExpression toneDigit = makeToneDigitPattern();
    static const QRegularExpression toneMark = makeToneMarkPattern();

    const QString typed = fuzzText(data, size);
    const ChineseQuery query = classifyChineseQuery(typed, cjk, toneDigit, toneMark);
    // Lone surrogates are replaced before anything else looks at the query.
    const QString search = replaceLoneSurrogates(typed);
    // Each replacement keeps the length, and a second pass finds nothing left to change.
    FUZZ_CHECK(search.size() == typed.size());
    FUZZ_CHECK(replaceLoneSurrogates(search) == search);

    switch (query.kind) {
    case ChineseQuery::MeasureWord:
        FUZZ_CHECK(search.startsWith(QLatin1String("CL:")));
        FUZZ_CHECK(search.contains(cjk));
        FUZZ_CHECK(query.term.endsWith(QLatin1Char('*')));
        FUZZ_CHECK(!query.term.contains(QLatin1String("CL:")));
        break;
    case ChineseQuery::Characters:
        FUZZ_CHECK(search.contains(cjk));
        // The term is the whole text plus a star: 好 becomes 好*.
        FUZZ_CHECK(query.term == search + QLatin1Char('*'));
        break;
    case ChineseQuery::SpacelessPinyin:
        FUZZ_CHECK(!search.contains(cjk));
        FUZZ_CHECK(!query.term.contains(QLatin1Char(' ')));
        break;
    case ChineseQuery::TonelessPinyin:
        FUZZ_CHECK(!search.contains(cjk));
        FUZZ_CHECK(!query.term.contains(QLatin1Char(' ')));
        // Every spelling of ü searches as "u".
        FUZZ_CHECK(!query.term.contains(QLatin1Char('v')));
        FUZZ_CHECK(!query.term.contains(QStringLiteral("ü")));
        break;
    }
    return 0;
}
