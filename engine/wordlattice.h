#ifndef WORDLATTICE_H
#define WORDLATTICE_H

#include <QList>

#include <functional>

// The cheapest way to read a text as a row of words when each stretch may
// be several words (the pinyin "he" is 和, 喝 or 河) and words that go
// together cost less side by side: the sum of the words' costs, less each
// neighbouring pair's bonus, is least (我 想 喝, not 我 想 和, when 想 喝
// goes together enough to outweigh 和 being commoner).

// One word the places from..to may be read as; `key` names it to the pair
// bonus (an entry), `cost` is all it costs there.
struct LatticeWord
{
    int from = 0;
    int to = 0;
    int key = -1;
    double cost = 0;
};

// Every word that may start at `from`, for any end.
using LatticeWordsFrom = std::function<QList<LatticeWord>(int from)>;
// What two words save side by side, first then second (0: nothing).
using PairBonus = std::function<double(int firstKey, int secondKey)>;

// The cheapest row of words over the places 0..length, in order; empty when
// no row reaches the end. Without a bonus it is the plain cheapest split.
// Only the cheapest readings ending at each place are carried on, so the
// work stays linear in the text's length.
QList<LatticeWord> cheapestWords(int length, const LatticeWordsFrom &wordsFrom, const PairBonus &bonus = {});

#endif // WORDLATTICE_H
