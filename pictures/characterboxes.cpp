#include "characterboxes.h"

#include <algorithm>
#include <vector>

namespace {

struct Span
{
    int from = 0;
    int to = 0; // inclusive
    int length() const { return to - from + 1; }
};

// A cell may be a little wider than the line is high (wide characters, a
// loose fit); more and it is two characters.
constexpr double kMaxCellShare = 1.1;

// Runs of inked columns (or rows) across the line's breadth.
std::vector<Span> inkRuns(const QImage &grey, int threshold, const QRect &line, bool vertical)
{
    const QRect area = line.intersected(grey.rect());
    const int from = vertical ? area.top() : area.left();
    const int to = vertical ? area.bottom() : area.right();
    std::vector<Span> runs;
    int start = -1;
    for (int along = from; along <= to + 1; ++along) {
        bool inked = false;
        if (along <= to) {
            if (vertical) {
                const uchar *row = grey.constScanLine(along);
                for (int x = area.left(); x <= area.right() && !inked; ++x)
                    inked = row[x] < threshold;
            } else {
                for (int y = area.top(); y <= area.bottom() && !inked; ++y)
                    inked = grey.constScanLine(y)[along] < threshold;
            }
        }
        if (inked && start < 0)
            start = along;
        if (!inked && start >= 0) {
            runs.push_back({start, along - 1});
            start = -1;
        }
    }
    return runs;
}

std::vector<Span> cellsOf(const std::vector<Span> &runs, int size)
{
    std::vector<Span> cells;
    for (const Span &run : runs) {
        if (!cells.empty() && run.to - cells.back().from + 1 <= kMaxCellShare * size)
            cells.back().to = run.to;
        else
            cells.push_back(run);
    }
    return cells;
}

QRect cellBox(const Span &cell, const Span &breadth, bool vertical)
{
    return vertical ? QRect(breadth.from, cell.from, breadth.length(), cell.length())
                    : QRect(cell.from, breadth.from, cell.length(), breadth.length());
}

int overlap(const Span &cell, const QRect &box, bool vertical)
{
    const int a = vertical ? box.top() : box.left();
    const int b = vertical ? box.bottom() : box.right();
    return std::max(0, std::min(b, cell.to) - std::max(a, cell.from) + 1);
}

} // namespace

void refineCharacterBoxes(const QImage &grey, int threshold, const QString &text, const QRect &line,
                          bool vertical, QList<QRect> *boxes)
{
    if (line.isEmpty() || boxes->size() != text.size())
        return;
    // The characters, by the index of their first UTF-16 unit.
    std::vector<int> characters;
    for (int i = 0; i < text.size(); ++i) {
        if (!boxes->at(i).isNull() && !text.at(i).isLowSurrogate())
            characters.push_back(i);
    }
    // The line's breadth as its ink shows it: the engine's line box is
    // often taller than its characters.
    const std::vector<Span> across = inkRuns(grey, threshold, line, !vertical);
    if (across.empty())
        return;
    const int size = across.back().to - across.front().from + 1;
    const std::vector<Span> cells = cellsOf(inkRuns(grey, threshold, line, vertical), size);
    if (cells.empty() || characters.empty())
        return;
    const Span breadth{across.front().from, across.back().to};
    auto assign = [&](int character, const QRect &box) {
        (*boxes)[character] = box;
        if (character + 1 < text.size() && text.at(character + 1).isLowSurrogate())
            (*boxes)[character + 1] = box;
    };
    if (cells.size() == characters.size()) {
        for (size_t c = 0; c < characters.size(); ++c)
            assign(characters[c], cellBox(cells[c], breadth, vertical));
        return;
    }
    // Each character's best cell; a cell two characters want stays unassigned.
    std::vector<int> best(characters.size(), -1), claims(cells.size(), 0);
    for (size_t c = 0; c < characters.size(); ++c) {
        int most = 0;
        for (size_t k = 0; k < cells.size(); ++k) {
            const int o = overlap(cells[k], boxes->at(characters[c]), vertical);
            if (o > most) {
                most = o;
                best[c] = int(k);
            }
        }
        if (best[c] >= 0)
            ++claims[best[c]];
    }
    for (size_t c = 0; c < characters.size(); ++c) {
        if (best[c] >= 0 && claims[best[c]] == 1)
            assign(characters[c], cellBox(cells[best[c]], breadth, vertical));
    }
}
