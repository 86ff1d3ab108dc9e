// The stroke data loaders: the builder's source-line parser and the
// application's decoder of the `strokes` table's text columns.
#include "fuzzinput.h"
#include "strokeformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzzText(data, size);

    // A source line either parses into as many medians as outlines, each
    // outline a compact path, or leaves nothing behind.
    StrokeData parsed;
    if (parseStrokeSourceLine(input, &parsed)) {
        FUZZ_CHECK(parsed.strokeCount() > 0);
        FUZZ_CHECK(parsed.medians.size() == parsed.outlines.size());
        // What the builder stores, the application reads back unchanged.
        StrokeData stored;
        FUZZ_CHECK(decodeStrokeColumns(joinOutlines(parsed.outlines), encodeMedians(parsed.medians), &stored));
        FUZZ_CHECK(stored.outlines == parsed.outlines && stored.medians == parsed.medians);
    } else {
        FUZZ_CHECK(parsed.isEmpty() && parsed.character.isEmpty());
    }

    // The same text as the two columns of a (possibly damaged) row, split at
    // the first tab.
    const qsizetype tab = input.indexOf(QLatin1Char('\t'));
    StrokeData decoded;
    if (decodeStrokeColumns(input.left(tab < 0 ? input.size() : tab), tab < 0 ? QString() : input.mid(tab + 1),
                            &decoded)) {
        FUZZ_CHECK(decoded.strokeCount() > 0 && decoded.medians.size() == decoded.outlines.size());
        for (const QList<QPoint> &median : decoded.medians)
            FUZZ_CHECK(!median.isEmpty());
    } else {
        FUZZ_CHECK(decoded.isEmpty());
    }
    return 0;
}
