/*
 * Runs each recognised line through the segmenter, drops the pieces without Chinese, and joins the
 * character boxes of each remaining word into one box, tagged with its block and line index.
 */
#include "wordboxes.h"

namespace {

bool hasChinese(QStringView text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Surrogate pairs are not decoded: a high surrogate alone counts as Chinese.
        if ((u >= 0x3400 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) || c.isHighSurrogate())
            return true;
    }
    return false;
}

QRect unionOf(const QList<QRect> &boxes, int start, int length)
{
    QRect box;
    // Text positions index the boxes directly; a list that ends early gives a smaller box, or a
    // null one.
    for (int i = start; i < start + length && i < boxes.size(); ++i)
        box |= boxes.at(i);
    return box;
}

} // namespace

QList<WordBox> wordBoxes(const RecognizedPage &page, const WordCost &cost)
{
    QList<WordBox> words;
    for (int b = 0; b < page.blocks.size(); ++b) {
        const QList<RecognizedLine> &lines = page.blocks.at(b).lines;
        for (int l = 0; l < lines.size(); ++l) {
            const RecognizedLine &line = lines.at(l);
            for (const Segment &segment : segmentText(line.text, cost)) {
                const QStringView word = QStringView(line.text).mid(segment.start, segment.length);
                if (!hasChinese(word))
                    continue;
                words.append({word.toString(), unionOf(line.boxes, segment.start, segment.length), b, l});
            }
        }
    }
    return words;
}
