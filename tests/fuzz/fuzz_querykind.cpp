// classifyChineseQuery with the engine's own patterns.
#include "fuzzinput.h"
#include "querykind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QRegularExpression cjk = makeCjkPattern();
    static const QRegularExpression toneDigit = makeToneDigitPattern();
    static const QRegularExpression toneMark = makeToneMarkPattern();

    const QString search = fuzzText(data, size);
    const ChineseQuery query = classifyChineseQuery(search, cjk, toneDigit, toneMark);

    switch (query.kind) {
    case ChineseQuery::MeasureWord:
        FUZZ_CHECK(search.startsWith(QLatin1String("CL:")));
        FUZZ_CHECK(search.contains(cjk));
        FUZZ_CHECK(query.term.endsWith(QLatin1Char('*')));
        FUZZ_CHECK(!query.term.contains(QLatin1String("CL:")));
        break;
    case ChineseQuery::Characters:
        FUZZ_CHECK(search.contains(cjk));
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
