#ifndef PINYINPHRASE_H
#define PINYINPHRASE_H

#include <QList>

#include <functional>

#include "typedpinyin.h"
#include "wordlattice.h"

// Pinyin that no entry reads as a whole ("wo3 ai4 ni3",
// "woxiangxuexizhongwen") split into dictionary words, the way a sentence
// of characters is: of all the ways to cut it into words that each read as
// their letters, the one whose words cost least in sum wins, so with costs
// of -log(frequency) the likeliest words are chosen (我 想 学习 中文), and
// words that go together cost less side by side (想 喝 beside 想 和).

// One word of the split: the typed letters from..to, read as one entry.
struct PhraseWord
{
    int from = 0;
    int to = 0;
    int wordsKey = -1;
    double cost = 0; // the entry's, as the finder gave it
    bool taught = true; // a word learners know: on a learner's list (HSK) or very common
};

// The entries whose reading is the typed letters from..to (and fits what
// was typed there: boundaries, tones), cheapest first; none when no word reads so.
using PhraseWordFinder = std::function<QList<PhraseWord>(int from, int to)>;

// The most letters one word of a phrase may have (中华人民共和国 has 21).
constexpr int kMostPhraseWordLetters = 21;

// The cheapest split of the whole text into words the finder knows, in order;
// empty when some letters belong to no word. Words end only between whole
// syllables, never inside what the learner typed as one. Where the learner
// writes words apart ("jintian tianqi hen hao": syllables joined, words
// spaced), a word across a space costs more; where every syllable stands
// apart ("wo ai ni"), a space says less, though a word learners are not
// taught costs another piece across it ("xian zai ji dian" is 现在 几 点,
// not 机电 "electromechanical"). `together` says what two entries (words
// keys) save side by side.
QList<PhraseWord> splitPinyinPhrase(const TypedPinyin &typed, const PhraseWordFinder &find,
                                    const PairBonus &together = {});

#endif // PINYINPHRASE_H
