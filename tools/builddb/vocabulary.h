#ifndef VOCABULARY_H
#define VOCABULARY_H

#include "wordnet.h"

struct sqlite3;

// Writes `english_vocabulary(word, rank)` from the English keys of
// `search_terms`: every single word of letters the English holds, with the
// rank of the commonest entry it is a sense of (0: only mentioned), and
// WordNet's other words with -1. The engine's spelling correction chooses
// among the senses and leaves every listed word alone.
bool writeEnglishVocabulary(sqlite3 *db, const WordNet *wordNet = nullptr);

#endif // VOCABULARY_H
