// segmentText over any text with a small word list: the pieces cover the
// text exactly, in order, never cut a surrogate pair, and a known piece is
// always a listed word.
#include <QHash>
#include <QString>

#include "fuzzinput.h"
#include "segmenter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QHash<QString, double> words = {
        {QStringLiteral("我"), 3.0},    {QStringLiteral("想"), 4.0},   {QStringLiteral("学"), 6.0},
        {QStringLiteral("学习"), 5.0},  {QStringLiteral("中文"), 5.5}, {QStringLiteral("中"), 4.5},
        {QStringLiteral("𠀀"), 9.0},    {QStringLiteral("a"), 1.0},    {QStringLiteral("中国人"), 7.0},
    };
    const WordCost cost = [](QStringView word) { return words.value(word.toString(), -1.0); };

    const QString text = fuzzText(data, size);
    const QList<Segment> segments = segmentText(text, cost, 1 + (size % 8));

    int next = 0;
    for (const Segment &segment : segments) {
        FUZZ_CHECK(segment.start == next);
        FUZZ_CHECK(segment.length > 0);
        FUZZ_CHECK(segment.start + segment.length <= text.size());
        const QStringView piece = QStringView(text).mid(segment.start, segment.length);
        if (segment.known)
            FUZZ_CHECK(words.contains(piece.toString()));
        // A surrogate pair is never cut.
        FUZZ_CHECK(!(piece.front().isLowSurrogate() && segment.start > 0
                     && text.at(segment.start - 1).isHighSurrogate()));
        next = segment.start + segment.length;
    }
    FUZZ_CHECK(next == text.size());
    return 0;
}
