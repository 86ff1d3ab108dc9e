/*
 * Finds the columns of text from the ink alone: x positions holding ink become runs, near runs are
 * joined into columns, and each column is then measured for its own top and bottom. The steps
 * share one threshold and pass the runs on from left to right; only the last step reverses them.
 */
#include "columnstrips.h"

#include <algorithm>
#include <vector>

namespace {

struct Run
{
    int from;
    int to;
    int width() const { return to - from + 1; }
};

// Runs of x that hold ink anywhere in their column of pixels.
std::vector<Run> inkedColumns(const QImage &grey, int threshold)
{
    std::vector<int> ink(grey.width(), 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ink[x] += row[x] < threshold ? 1 : 0;
    }
    std::vector<Run> runs;
    for (int x = 0; x < grey.width(); ++x) {
        if (ink[x] == 0)
            continue;
        if (!runs.empty() && runs.back().to == x - 1)
            runs.back().to = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

// A column's characters have gaps of their own (川, 儿, 小): runs close
// together that stay about one character wide are one column.
std::vector<Run> joinedIntoColumns(const std::vector<Run> &runs)
{
    std::vector<int> widths;
    for (const Run &run : runs)
        widths.push_back(run.width());
    std::vector<int> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    // Three quarters of the widest run sets the scale, since narrow runs may be mere strokes. With
    // a widest run of 40 this is 30, so a run joins when it starts at most 10 past the column's
    // end and the result is at most 45 wide.
    const int typical = sorted.empty() ? 0 : sorted.back() * 3 / 4;
    std::vector<Run> columns;
    for (const Run &run : runs) {
        if (!columns.empty() && run.from - columns.back().to <= typical / 3
            && run.to - columns.back().from + 1 <= typical * 3 / 2)
            columns.back().to = run.to;
        else
            columns.push_back(run);
    }
    return columns;
}

// Gives the first inked row met from the top, or from the bottom when `fromTop` is false, looking
// only at the column's own x range.
int inkTop(const QImage &grey, int threshold, const Run &column, bool fromTop)
{
    const int h = grey.height();
    for (int i = 0; i < h; ++i) {
        const int y = fromTop ? i : h - 1 - i;
        const uchar *row = grey.constScanLine(y);
        for (int x = column.from; x <= column.to; ++x) {
            if (row[x] < threshold)
                return y;
        }
    }
    return fromTop ? 0 : h - 1;
}

} // namespace

QList<QRect> columnStrips(const QImage &grey, int threshold)
{
    // The scans read one byte per pixel, so other formats are turned away before any row is
    // touched.
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    const std::vector<Run> columns = joinedIntoColumns(inkedColumns(grey, threshold));
    if (columns.size() < 2)
        return {};
    QList<QRect> strips;
    for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
        const int margin = std::max(4, it->width() / 3);
        const int top = inkTop(grey, threshold, *it, true), bottom = inkTop(grey, threshold, *it, false);
        // The margin can pass the picture's edge, so the strip is cut back to it. Top and bottom
        // are the column's own, so a short column gets a short strip.
        strips.append(QRect(QPoint(it->from - margin, top - margin), QPoint(it->to + margin, bottom + margin))
                          & grey.rect());
    }
    return strips;
}
