/*
 * Scores a recognized page in three ways: how confident the recognizer was, how far the text
 * splits into known words, and how much of the picture's ink the character boxes cover.
 * readingWorth() gives the first two, inkRead() the third, and worthOf() joins them. The grey
 * picture and toSource must belong together, since the boxes are mapped back through its inverse.
 */
#include "readingchoice.h"

#include <algorithm>

#include "pictureprep.h"

namespace {

bool isHan(QChar c)
{
    // A character beyond U+FFFF comes as two surrogates, and each counts as Han here, whatever it
    // stands for.
    const ushort u = c.unicode();
    return (u >= 0x3400 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) || c.isSurrogate();
}

// The sense in a text: characters that make sense, and those that count.
void addLineSense(const QString &text, const WordCost &cost, double *sense, int *counted)
{
    for (const Segment &segment : segmentText(text, cost)) {
        const QStringView piece = QStringView(text).mid(segment.start, segment.length);
        for (QChar c : piece) {
            if (c.isSpace() || (c.isPunct() && !isHan(c)))
                continue;
            // Counted even when it adds nothing, so letters and unknown Han pull the share down: a
            // known two-character word, an unknown character and a digit give 2.5 of 4.
            ++*counted;
            if (!isHan(c)) {
                *sense += c.isDigit() ? 0.5 : 0.0;
                continue;
            }
            if (segment.known)
                *sense += piece.size() >= 2 ? 1.0 : 0.5;
        }
    }
}

} // namespace

ReadingWorth readingWorth(const RecognizedPage &page, const WordCost &cost)
{
    ReadingWorth worth;
    double confidence = 0, sense = 0;
    int counted = 0;
    for (const RecognizedBlock &block : page.blocks) {
        // Chinese runs on from line to line (and column to column): a word
        // may start on one and end on the next, so a block is read whole.
        QString text;
        for (const RecognizedLine &line : block.lines) {
            int characters = 0;
            for (QChar c : line.text)
                characters += c.isSpace() ? 0 : 1;
            worth.characters += characters;
            // Weighted by length: nine characters at 0.9 and one at 0.1 give 0.82.
            confidence += double(line.confidence) * characters;
            text += line.text.trimmed();
        }
        if (cost)
            addLineSense(text, cost, &sense, &counted);
    }
    if (worth.characters == 0)
        return worth;
    worth.confidence = float(confidence / worth.characters);
    // Without a cost function sense cannot be judged and is 1; a text of punctuation alone gets 0.
    worth.sense = !cost ? 1.0 : counted > 0 ? sense / counted : 0.0;
    return worth;
}

double inkRead(const QImage &grey, const RecognizedPage &page, const QTransform &toSource)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return 1;
    // Character boxes back on the prepared picture, a little wider: they
    // hug the ink and may clip an antialiased edge.
    const QTransform fromSource = toSource.inverted();
    // A mask of 0 and 1: overlapping boxes count once, and its bytes can be summed directly below.
    QImage read(grey.size(), QImage::Format_Grayscale8);
    read.fill(0);
    for (const RecognizedBlock &block : page.blocks) {
        for (const RecognizedLine &line : block.lines) {
            for (const QRect &character : line.boxes) {
                if (character.isNull())
                    continue;
                // Clipped to the picture, so the fill stays inside each row.
                const QRect box = fromSource.mapRect(character).adjusted(-3, -3, 3, 3) & read.rect();
                for (int y = box.top(); y <= box.bottom(); ++y)
                    std::fill_n(read.scanLine(y) + box.left(), box.width(), uchar(1));
            }
        }
    }
    const int threshold = otsuThreshold(grey);
    qint64 ink = 0, inside = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *g = grey.constScanLine(y);
        const uchar *r = read.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (g[x] < threshold) {
                ++ink;
                inside += r[x];
            }
        }
    }
    // With 1000 ink pixels, 800 of them inside boxes, this is 0.8; a picture without ink gives 1.
    return ink > 0 ? double(inside) / ink : 1;
}

ReadingWorth worthOf(const RecognizedPage &page, const QImage &grey, const QTransform &toSource,
                     const WordCost &cost)
{
    ReadingWorth worth = readingWorth(page, cost);
    worth.inkRead = inkRead(grey, page, toSource);
    return worth;
}
