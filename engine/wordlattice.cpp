#include "wordlattice.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Readings carried on from each place, by their last word.
constexpr int kReadingsPerPlace = 16;

// The cheapest reading of the places up to here that ends in `word`.
struct Reading
{
    LatticeWord word;
    double cost = 0;
    int previous = -1; // index among the readings ending at word.from
};

void keepCheapest(std::vector<Reading> *readings)
{
    std::sort(readings->begin(), readings->end(),
              [](const Reading &a, const Reading &b) { return a.cost < b.cost; });
    if (readings->size() > size_t(kReadingsPerPlace))
        readings->resize(size_t(kReadingsPerPlace));
}

// Adds `reading`, or cheapens the one that ends in the same word (what
// follows depends only on the last word).
void offer(std::vector<Reading> *readings, const Reading &reading)
{
    for (Reading &known : *readings) {
        if (known.word.key == reading.word.key && known.word.from == reading.word.from) {
            if (reading.cost < known.cost)
                known = reading;
            return;
        }
    }
    readings->push_back(reading);
}

} // namespace

QList<LatticeWord> cheapestWords(int length, const LatticeWordsFrom &wordsFrom, const PairBonus &bonus)
{
    if (length <= 0)
        return {};
    std::vector<std::vector<Reading>> ending(size_t(length) + 1);
    ending[0].push_back({LatticeWord{0, 0, -1, 0}, 0, -1});
    for (int from = 0; from < length; ++from) {
        std::vector<Reading> &before = ending[size_t(from)];
        if (before.empty())
            continue;
        keepCheapest(&before);
        for (const LatticeWord &word : wordsFrom(from)) {
            if (word.from != from || word.to <= from || word.to > length)
                continue;
            Reading best{word, std::numeric_limits<double>::infinity(), -1};
            for (size_t i = 0; i < before.size(); ++i) {
                const Reading &previous = before.at(i);
                double cost = previous.cost + word.cost;
                if (bonus && previous.word.key >= 0)
                    cost -= bonus(previous.word.key, word.key);
                if (cost < best.cost) {
                    best.cost = cost;
                    best.previous = int(i);
                }
            }
            offer(&ending[size_t(word.to)], best);
        }
    }
    const std::vector<Reading> &last = ending[size_t(length)];
    if (last.empty())
        return {};
    const auto cheapest = std::min_element(last.cbegin(), last.cend(),
                                           [](const Reading &a, const Reading &b) { return a.cost < b.cost; });
    QList<LatticeWord> words;
    // The start stands before every first word, as a reading ending at 0.
    for (const Reading *at = &*cheapest; at->word.to > 0; at = &ending[size_t(at->word.from)].at(size_t(at->previous)))
        words.prepend(at->word);
    return words;
}
