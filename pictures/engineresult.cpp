#include "engineresult.h"

#include <algorithm>
#include <vector>

#include "characterboxes.h"
#include "pictureprep.h"
#include "tesseractlibrary.h"

bool isChineseText(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3400 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) || c.isSurrogate()
        || (u >= 0x3000 && u <= 0x303f) || (u >= 0xff00 && u <= 0xffef);
}

namespace {

const TesseractLibrary &tess()
{
    return TesseractLibrary::instance();
}

// Reads the engine's result symbol by symbol: blocks and lines as it found
// them, each character placed on the line's own ink, boxes mapped back onto
// the source picture.
class ResultReader
{
public:
    ResultReader(TessIter *iterator, const QImage &grey, const QTransform &toSource, bool vertical)
        : m_iterator(iterator), m_grey(grey), m_toSource(toSource), m_vertical(vertical) {}

    RecognizedPage read()
    {
        RecognizedPage page;
        if (!m_iterator)
            return page;
        do {
            const TessPageIter *position = tess().pageIterator(m_iterator);
            if (tess().isAtBeginningOf(position, TesseractLibrary::Block) || page.blocks.isEmpty())
                page.blocks.append(RecognizedBlock());
            RecognizedBlock &block = page.blocks.last();
            if (tess().isAtBeginningOf(position, TesseractLibrary::TextLine) || block.lines.isEmpty()) {
                block.lines.append(RecognizedLine());
                m_symbols.push_back(0);
                m_lineBoxes.push_back(boxAt(position, TesseractLibrary::TextLine));
            }
            const bool wordStart = tess().isAtBeginningOf(position, TesseractLibrary::Word);
            appendSymbol(&block.lines.last(), position, wordStart);
        } while (tess().next(m_iterator, TesseractLibrary::Symbol));
        finish(&page);
        return page;
    }

private:
    void appendSymbol(RecognizedLine *line, const TessPageIter *position, bool wordStart)
    {
        char *utf8 = tess().text(m_iterator, TesseractLibrary::Symbol);
        if (!utf8)
            return;
        const QString symbol = QString::fromUtf8(utf8).trimmed();
        tess().deleteText(utf8);
        if (symbol.isEmpty())
            return;
        const QRect box = boxAt(position, TesseractLibrary::Symbol);
        // Latin words keep their space; Chinese is written without.
        if (wordStart && !line->text.isEmpty() && !isChineseText(line->text.back())
            && !isChineseText(symbol.front())) {
            line->text += QLatin1Char(' ');
            line->boxes.append(QRect());
        }
        line->text += symbol;
        for (int i = 0; i < symbol.size(); ++i)
            line->boxes.append(box);
        line->box |= box;
        // The sum for now; finish() makes it the mean.
        line->confidence += tess().confidence(m_iterator, TesseractLibrary::Symbol);
        ++m_symbols.back();
    }

    static QRect boxAt(const TessPageIter *position, int level)
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        tess().boundingBox(position, level, &left, &top, &right, &bottom);
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    // The vertical model gives its symbols no breadth (left and right at 0)
    // and lengths that miss most of the column: such a line is the line box
    // the engine gives, and its characters are found in its ink.
    static void useEngineLine(RecognizedLine *line, const QRect &engineLine)
    {
        if (!engineLine.isValid())
            return;
        bool degenerate = false;
        for (QRect &box : line->boxes) {
            if (!box.isNull() && box.width() <= 1) {
                box = QRect(engineLine.left(), box.top(), engineLine.width(), std::max(1, box.height()));
                degenerate = true;
            }
        }
        if (degenerate)
            line->box = engineLine;
    }

    void finish(RecognizedPage *page)
    {
        const int threshold = otsuThreshold(m_grey);
        size_t n = 0;
        for (RecognizedBlock &block : page->blocks) {
            for (RecognizedLine &line : block.lines) {
                useEngineLine(&line, m_lineBoxes[n]);
                const int symbols = m_symbols[n++];
                line.confidence = symbols > 0 ? line.confidence / symbols : 0;
                joinChineseCharacters(&line);
                refineCharacterBoxes(m_grey, threshold, line.text, line.box, m_vertical, &line.boxes);
                for (QRect &box : line.boxes) {
                    if (!box.isNull())
                        box = m_toSource.mapRect(box);
                }
                line.box = m_toSource.mapRect(line.box);
                block.box |= line.box;
            }
            block.lines.removeIf([](const RecognizedLine &line) { return line.text.isEmpty(); });
        }
        page->blocks.removeIf([](const RecognizedBlock &block) { return block.lines.isEmpty(); });
    }

    TessIter *m_iterator;
    const QImage &m_grey;
    QTransform m_toSource;
    bool m_vertical;
    std::vector<int> m_symbols; // per line, in order
    std::vector<QRect> m_lineBoxes; // the engine's, per line
};

} // namespace

// Blocks of rows read top to bottom. The engine reads a page's blocks column
// by column, which is right for an article but not for a chat, whose bubbles
// sit left and right in turn: blocks whose heights overlap form a band (the
// columns of an article, side by side) and keep the engine's order; bands go
// top to bottom.
void orderBlocksTopToBottom(RecognizedPage *page)
{
    const int n = int(page->blocks.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return page->blocks.at(a).box.top() < page->blocks.at(b).box.top();
    });
    // Bands over the blocks sorted by top; each band's blocks in the engine's order.
    QList<RecognizedBlock> ordered;
    for (int i = 0; i < n;) {
        int bottom = page->blocks.at(order[i]).box.bottom();
        int j = i + 1;
        while (j < n && page->blocks.at(order[j]).box.top() < bottom) {
            bottom = std::max(bottom, page->blocks.at(order[j]).box.bottom());
            ++j;
        }
        std::vector<int> band(order.begin() + i, order.begin() + j);
        std::sort(band.begin(), band.end());
        for (int k : band)
            ordered.append(page->blocks.at(k));
        i = j;
    }
    page->blocks = ordered;
}

// Two lines cannot be written in one place: where the engine reads the same
// ink twice (a part of a line again as a line of its own), the line with
// fewer characters goes.
void dropLinesReadTwice(RecognizedPage *page)
{
    struct Place
    {
        int block;
        int line;
    };
    std::vector<Place> places;
    for (int b = 0; b < page->blocks.size(); ++b) {
        for (int l = 0; l < page->blocks.at(b).lines.size(); ++l)
            places.push_back({b, l});
    }
    const auto lineAt = [page](const Place &p) -> RecognizedLine & { return page->blocks[p.block].lines[p.line]; };
    const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    std::vector<bool> dropped(places.size(), false);
    for (size_t i = 0; i < places.size(); ++i) {
        for (size_t j = i + 1; j < places.size() && !dropped[i]; ++j) {
            if (dropped[j])
                continue;
            const QRect a = lineAt(places[i]).box, b = lineAt(places[j]).box;
            const qint64 overlap = area(a & b);
            if (overlap * 2 <= std::min(area(a), area(b)))
                continue;
            const bool dropFirst = lineAt(places[i]).text.size() < lineAt(places[j]).text.size();
            dropped[dropFirst ? i : j] = true;
        }
    }
    for (size_t i = places.size(); i-- > 0;) {
        if (dropped[i])
            page->blocks[places[i].block].lines.removeAt(places[i].line);
    }
    page->blocks.removeIf([](const RecognizedBlock &block) { return block.lines.isEmpty(); });
}

RecognizedPage readEngineResult(TessIter *iterator, const QImage &grey, const QTransform &toSource, bool vertical)
{
    return ResultReader(iterator, grey, toSource, vertical).read();
}
