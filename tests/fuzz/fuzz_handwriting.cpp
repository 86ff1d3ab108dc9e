// The handwriting JSON stroke reader on arbitrary bytes.
#include "fuzzinput.h"
#include "strokes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const StrokesOrError read = readStrokesJson(json);

    // Either a reason and nothing read, or strokes within every limit.
    if (!read.ok()) {
        FUZZ_CHECK(read.strokes.empty());
        return 0;
    }
    FUZZ_CHECK(!read.strokes.empty() && read.strokes.size() <= size_t(kMaxStrokes));
    size_t total = 0;
    for (const Stroke &stroke : read.strokes) {
        FUZZ_CHECK(!stroke.empty() && stroke.size() <= size_t(kMaxPointsPerStroke));
        total += stroke.size();
        for (const QPoint &point : stroke) {
            FUZZ_CHECK(point.x() >= 0 && point.x() <= kStrokeBox);
            FUZZ_CHECK(point.y() >= 0 && point.y() <= kStrokeBox);
        }
    }
    FUZZ_CHECK(total <= size_t(kMaxPoints));
    return 0;
}
