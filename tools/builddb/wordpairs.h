#ifndef WORDPAIRS_H
#define WORDPAIRS_H

#include <QString>

struct sqlite3;

// Which words go together, from the example sentences: adds "word_pairs"
// (first, second, seen, bond) to a database that holds "sentence_words".
// A pair is two words that stand side by side in a sentence (the second
// starts where the first ends), keyed by their simplified forms; `seen`
// counts the sentences' places it stands at. A compound the sentences keep
// whole that splits one way only into two words that also stand alone there
// (喝茶 = 喝 + 茶) counts as those two side by side, and each of them as seen,
// unless the learners' lists ("hsk_words", when present) have it as a word.
// `bond` is ln(seen * all words / (first's words * second's words)): above 0
// when the two stand together more often than chance would put them there. Pairs seen
// once say too little and are left out, which keeps the table small.
bool writeWordPairs(sqlite3 *db, QString *error);

#endif // WORDPAIRS_H
