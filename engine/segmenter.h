#ifndef SEGMENTER_H
#define SEGMENTER_H

#include <QList>
#include <QStringView>

#include <functional>

// Chinese is written without spaces; this splits a text into dictionary
// words. Of all the ways to split it, the one whose words cost least in sum
// wins, so with costs of -log(frequency) the most likely reading is chosen
// ("我想学习中文" gives 我 想 学习 中文, not 我想 学 习中 文).

// One piece of the split: `length` UTF-16 units from `start`. `known` is
// false for a character no word covered; it then stands alone.
struct Segment
{
    int start = 0;
    int length = 0;
    bool known = false;
};

// The cost of `word` as one piece; a negative cost means it is not a word.
using WordCost = std::function<double(QStringView word)>;

// The cost an unknown character stands alone at: dearer than any word, so
// a known word always beats a stray character.
constexpr double kUnknownCharacterCost = 40.0;

// What one piece of a split costs on top of -log of its frequency: the
// word lists count 你 and 好 far more often than 你好, and without a price
// per piece two common characters would beat the word they make.
constexpr double kRankPieceCost = 4.5;

// A word's cost from its frequency rank (1 = commonest; frequency falls
// about as 1/rank, so log(rank) stands for -log(frequency)), with
// kRankPieceCost on top.
double costFromRank(long long rank);

// -log of a word's share of all counted words; a word seen 0 times costs as
// much as one seen once. `total` is the sum of all counts (at least 1).
double costFromFrequency(double count, double total);

// Splits `text` at code point boundaries (a surrogate pair is never cut),
// trying words of up to `maxWordLength` code points.
QList<Segment> segmentText(QStringView text, const WordCost &cost, int maxWordLength = 8);

// The cost of the piece of `length` UTF-16 units at `start`, for callers
// whose costs depend on where a piece stands (a reader's remembered splits),
// not only on what it says. Negative: not a word there; an unknown single
// character then stands alone at kUnknownCharacterCost.
using PlacedWordCost = std::function<double(int start, int length)>;
QList<Segment> segmentPlaced(QStringView text, const PlacedWordCost &cost, int maxWordLength = 8);

#endif // SEGMENTER_H
