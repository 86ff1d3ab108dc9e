#include "segmenter.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The UTF-16 offsets where code points start, and the end.
std::vector<int> codePointBoundaries(QStringView text)
{
    std::vector<int> bounds;
    bounds.reserve(size_t(text.size()) + 1);
    for (int i = 0; i < text.size(); ++i) {
        if (i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
            continue;
        bounds.push_back(i);
    }
    bounds.push_back(int(text.size()));
    return bounds;
}

} // namespace

double costFromRank(long long rank)
{
    return kRankPieceCost + std::log(double(std::max(rank, 1LL)));
}

double costFromFrequency(double count, double total)
{
    return -std::log(std::max(count, 1.0) / std::max(total, 1.0));
}

QList<Segment> segmentText(QStringView text, const WordCost &cost, int maxWordLength)
{
    return segmentPlaced(text, [&](int start, int length) { return cost(text.mid(start, length)); },
                         maxWordLength);
}

QList<Segment> segmentPlaced(QStringView text, const PlacedWordCost &cost, int maxWordLength)
{
    const std::vector<int> bounds = codePointBoundaries(text);
    const int points = int(bounds.size()) - 1;
    if (points <= 0)
        return {};

    // best[i]: least cost of splitting the first i code points; from[i]: where
    // the last piece of that split starts, and whether it is a word.
    std::vector<double> best(size_t(points) + 1, std::numeric_limits<double>::infinity());
    std::vector<int> from(size_t(points) + 1, 0);
    std::vector<bool> known(size_t(points) + 1, false);
    best[0] = 0;
    for (int end = 1; end <= points; ++end) {
        // A lone character is always possible, at the unknown price unless it is a word.
        for (int start = std::max(0, end - std::max(1, maxWordLength)); start < end; ++start) {
            double wordCost = cost(bounds[size_t(start)], bounds[size_t(end)] - bounds[size_t(start)]);
            const bool isWord = wordCost >= 0;
            if (!isWord) {
                if (end - start != 1)
                    continue;
                wordCost = kUnknownCharacterCost;
            }
            const double total = best[size_t(start)] + wordCost;
            if (total < best[size_t(end)]) {
                best[size_t(end)] = total;
                from[size_t(end)] = start;
                known[size_t(end)] = isWord;
            }
        }
    }

    QList<Segment> pieces;
    for (int end = points; end > 0; end = from[size_t(end)]) {
        const int start = from[size_t(end)];
        pieces.prepend(Segment{bounds[size_t(start)], bounds[size_t(end)] - bounds[size_t(start)],
                               known[size_t(end)]});
    }
    return pieces;
}
