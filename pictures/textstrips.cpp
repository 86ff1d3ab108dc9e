#include "textstrips.h"

#include <algorithm>
#include <vector>

namespace {

struct Run
{
    int from;
    int to;
    int length() const { return to - from + 1; }
};

bool inked(const QImage &grey, int threshold, int x, int y)
{
    return grey.constScanLine(y)[x] < threshold;
}

// Runs of positions across the lines (x for columns, y for rows) that hold
// ink anywhere along them.
std::vector<Run> inkedRuns(const QImage &grey, int threshold, Qt::Orientation lines)
{
    const bool columns = lines == Qt::Vertical;
    std::vector<int> ink(columns ? grey.width() : grey.height(), 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < threshold)
                ++ink[columns ? x : y];
        }
    }
    std::vector<Run> runs;
    for (int at = 0; at < int(ink.size()); ++at) {
        if (ink[at] == 0)
            continue;
        if (!runs.empty() && runs.back().to == at - 1)
            runs.back().to = at;
        else
            runs.push_back({at, at});
    }
    return runs;
}

// A line's characters have gaps of their own (川 across a column, 二 and 三
// across a row): runs close together that stay about one line wide are one.
std::vector<Run> joinedIntoLines(const std::vector<Run> &runs, int *typical)
{
    int widest = 0;
    for (const Run &run : runs)
        widest = std::max(widest, run.length());
    *typical = widest * 3 / 4;
    std::vector<Run> lines;
    for (const Run &run : runs) {
        if (!lines.empty() && run.from - lines.back().to <= *typical / 3
            && run.to - lines.back().from + 1 <= *typical * 3 / 2)
            lines.back().to = run.to;
        else
            lines.push_back(run);
    }
    return lines;
}

// Where the ink of one line starts and ends along it.
Run inkAlong(const QImage &grey, int threshold, const Run &line, bool columns)
{
    const int length = columns ? grey.height() : grey.width();
    int first = -1, last = -1;
    for (int along = 0; along < length; ++along) {
        bool any = false;
        for (int across = line.from; across <= line.to && !any; ++across)
            any = columns ? inked(grey, threshold, across, along) : inked(grey, threshold, along, across);
        if (any) {
            if (first < 0)
                first = along;
            last = along;
        }
    }
    return {std::max(0, first), std::max(0, last)};
}

// The median gap between neighbouring lines; 0 with one line.
int usualGap(const std::vector<Run> &lines)
{
    std::vector<int> gaps;
    for (size_t i = 1; i < lines.size(); ++i)
        gaps.push_back(lines[i].from - lines[i - 1].to);
    if (gaps.empty())
        return 0;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

} // namespace

QList<TextStrip> textStrips(const QImage &grey, int threshold, Qt::Orientation lines)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    const bool columns = lines == Qt::Vertical;
    int typical = 0;
    std::vector<Run> found = joinedIntoLines(inkedRuns(grey, threshold, lines), &typical);
    if (found.empty() || (columns && found.size() < 2))
        return {};
    const int usual = usualGap(found); // before the columns are turned right to left
    if (columns)
        std::reverse(found.begin(), found.end());
    QList<TextStrip> strips;
    int previousEnd = -1;
    for (const Run &line : found) {
        const int margin = std::max(4, line.length() / 3);
        const Run along = inkAlong(grey, threshold, line, columns);
        const QRect rect = columns ? QRect(QPoint(line.from - margin, along.from - margin),
                                           QPoint(line.to + margin, along.to + margin))
                                   : QRect(QPoint(along.from - margin, line.from - margin),
                                           QPoint(along.to + margin, line.to + margin));
        const int gap = previousEnd < 0 ? 0 : columns ? previousEnd - line.to : line.from - previousEnd;
        // A paragraph's gap is wider than a line's own and than most gaps.
        strips.append({rect & grey.rect(), previousEnd >= 0 && gap > typical * 3 / 5 && gap * 2 > usual * 3});
        previousEnd = columns ? line.from : line.to;
    }
    return strips;
}
