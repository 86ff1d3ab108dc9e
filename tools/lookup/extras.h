#ifndef LOOKUP_EXTRAS_H
#define LOOKUP_EXTRAS_H

#include <functional>

class QTextStream;
class WordExtras;

// Asks the extras engine about an entry and prints, once the answer comes,
//   hsk<TAB>LEVEL          (LEVEL empty when the word is not on the list)
//   frequency<TAB>BAND
//   sentence<TAB>CHINESE<TAB>ENGLISH   (at most five)
// or with `json` the payload as one line {"wordExtras": {...}},
// then calls `done` on this thread.
void printWordExtras(WordExtras *extras, int wordsKey, QTextStream &out, bool json,
                     std::function<void()> done);

#endif // LOOKUP_EXTRAS_H
