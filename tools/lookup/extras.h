#ifndef LOOKUP_EXTRAS_H
#define LOOKUP_EXTRAS_H

#include <functional>

class QTextStream;
class WordExtras;

// Asks the extras engine about an entry and prints, once the answer comes,
//   hsk<TAB>LEVEL          (LEVEL empty when the word is not on the chosen list)
//   hsk3<TAB>LEVEL, hsk2<TAB>LEVEL   (7 = HSK 3.0's 7-9 band; none when not listed)
//   frequency<TAB>BAND
//   parts<TAB>NAMES<TAB>HSK list      (the list's parts of speech; none when it gives none)
//   measure<TAB>WORD<TAB>PINYIN<TAB>HSK list   (the list's measure words, only
//                                               where CC-CEDICT gives none)
//   sentence<TAB>CHINESE<TAB>ENGLISH   (at most five)
// or with `json` the payload as one line {"wordExtras": {...}},
// then calls `done` on this thread.
void printWordExtras(WordExtras *extras, int wordsKey, QTextStream &out, bool json,
                     std::function<void()> done);

#endif // LOOKUP_EXTRAS_H
