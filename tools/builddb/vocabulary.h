#ifndef VOCABULARY_H
#define VOCABULARY_H

struct sqlite3;

// Writes `english_vocabulary(word, rank)` from the English keys of
// `search_terms`: every single word of letters the English holds, with the
// rank of the commonest entry it is a sense of (0: only mentioned). The
// engine's spelling correction chooses among these words.
bool writeEnglishVocabulary(sqlite3 *db);

#endif // VOCABULARY_H
