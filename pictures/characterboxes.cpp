#include "characterboxes.h"

#include <algorithm>
#include <climits>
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

// The line's breadth as its ink shows it. The engine's line box is often
// taller than its characters and may take in a neighbouring line's edge: the
// run of inked rows at its middle, with the runs close beside it (二, 三 and
// 六 have gaps of their own).
Span lineBreadth(const std::vector<Span> &runs, const QRect &line, bool vertical)
{
    if (runs.empty())
        return {0, 0};
    const int middle = vertical ? line.center().x() : line.center().y();
    size_t at = 0;
    int nearest = INT_MAX;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int distance = middle < runs[i].from ? runs[i].from - middle
                             : middle > runs[i].to ? middle - runs[i].to : 0;
        if (distance < nearest) {
            nearest = distance;
            at = i;
        }
    }
    Span breadth = runs[at];
    const int limit = vertical ? line.width() : line.height();
    for (bool grew = true; grew;) {
        grew = false;
        const int gap = std::max(2, breadth.length() / 3);
        if (at > 0 && breadth.from - runs[at - 1].to <= gap && breadth.to - runs[at - 1].from < limit) {
            breadth.from = runs[--at].from;
            grew = true;
        }
        size_t last = at;
        while (last + 1 < runs.size() && runs[last].to < breadth.to)
            ++last;
        if (last + 1 < runs.size() && runs[last + 1].from - breadth.to <= gap
            && runs[last + 1].to - breadth.from < limit) {
            breadth.to = runs[last + 1].to;
            grew = true;
        }
    }
    return breadth;
}

QRect cellBox(const Span &cell, const Span &breadth, bool vertical)
{
    return vertical ? QRect(breadth.from, cell.from, breadth.length(), cell.length())
                    : QRect(cell.from, breadth.from, cell.length(), breadth.length());
}

std::vector<int> inOrder(size_t n)
{
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    return order;
}

// Characters to cells in reading order, each to one cell, the engine's
// rough centres as the guide: when it read a character too many (a mark, a
// stray stroke) two share a cell; when it missed one a cell stays empty.
constexpr double kSharedCellCost = 0.6; // in cell sizes

std::vector<int> alignInOrder(const std::vector<double> &centres, const std::vector<Span> &cells, int size)
{
    const size_t n = centres.size(), m = cells.size();
    auto cost = [&](size_t c, size_t k) {
        return std::abs(centres[c] - (cells[k].from + cells[k].to) / 2.0) / std::max(1, size);
    };
    std::vector<std::vector<double>> total(n, std::vector<double>(m, 1e18));
    std::vector<std::vector<int>> from(n, std::vector<int>(m, -1));
    for (size_t k = 0; k < m; ++k)
        total[0][k] = cost(0, k);
    for (size_t c = 1; c < n; ++c) {
        double bestBefore = 1e18;
        int bestCell = -1;
        for (size_t k = 0; k < m; ++k) {
            // Best of the cells before k, or k itself shared.
            double value = bestBefore;
            int previous = bestCell;
            if (total[c - 1][k] + kSharedCellCost < value) {
                value = total[c - 1][k] + kSharedCellCost;
                previous = int(k);
            }
            if (previous >= 0) {
                total[c][k] = value + cost(c, k);
                from[c][k] = previous;
            }
            if (total[c - 1][k] < bestBefore) {
                bestBefore = total[c - 1][k];
                bestCell = int(k);
            }
        }
    }
    std::vector<int> alignment(n, 0);
    int k = int(std::min_element(total[n - 1].begin(), total[n - 1].end()) - total[n - 1].begin());
    for (size_t c = n; c-- > 0;) {
        alignment[c] = k;
        k = from[c][k] >= 0 ? from[c][k] : k;
    }
    return alignment;
}

} // namespace

std::vector<CellSpan> characterCells(const QImage &grey, int threshold, const QRect &strip, bool vertical,
                                     int size)
{
    std::vector<CellSpan> out;
    for (const Span &cell : cellsOf(inkRuns(grey, threshold, strip, vertical), size))
        out.push_back({cell.from, cell.to});
    return out;
}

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
    const Span breadth = lineBreadth(inkRuns(grey, threshold, line, !vertical), line, vertical);
    if (breadth.length() <= 1)
        return;
    const QRect strip = vertical ? QRect(breadth.from, line.top(), breadth.length(), line.height())
                                 : QRect(line.left(), breadth.from, line.width(), breadth.length());
    const std::vector<Span> cells = cellsOf(inkRuns(grey, threshold, strip, vertical), breadth.length());
    if (cells.empty() || characters.empty())
        return;
    auto assign = [&](int character, const QRect &box) {
        (*boxes)[character] = box;
        if (character + 1 < text.size() && text.at(character + 1).isLowSurrogate())
            (*boxes)[character + 1] = box;
    };
    std::vector<double> centres;
    for (int character : characters) {
        const QRect &box = boxes->at(character);
        centres.push_back(vertical ? box.center().y() : box.center().x());
    }
    const std::vector<int> alignment = cells.size() == characters.size()
                                           ? inOrder(cells.size())
                                           : alignInOrder(centres, cells, breadth.length());
    for (size_t c = 0; c < characters.size(); ++c)
        assign(characters[c], cellBox(cells[alignment[c]], breadth, vertical));
}
