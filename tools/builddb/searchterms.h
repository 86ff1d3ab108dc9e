#ifndef SEARCHTERMS_H
#define SEARCHTERMS_H

#include <QList>

#include "cedict.h"

struct sqlite3;

// Writes the `search_terms` table the ranked search reads: every key an
// entry can be found by (English senses and words, pinyin with and without
// tones, headwords and their characters), each with a weight that orders
// the entries of one key, best first. Entry i is row i + 1 of `words`.
bool writeSearchTerms(sqlite3 *db, const QList<WordRow> &rows, const WordRanking &ranking);

#endif // SEARCHTERMS_H
