#ifndef SEARCHTERMS_H
#define SEARCHTERMS_H

#include <QList>

#include "cedict.h"
#include "translations.h"
#include "wordnet.h"

struct sqlite3;

// Writes the `search_terms` table the ranked search reads: every key an
// entry can be found by (English senses and words, pinyin with and without
// tones, headwords and their characters), each with a weight that orders
// the entries of one key, best first. Entry i is row i + 1 of `words`.
// The sentence links, when there are any, reorder the entries of an
// English key toward the words the sentences translate it by. With WordNet,
// each sense is also found, as a looser fit, by its word's synonyms.
// `taught` (empty, or one flag per row) marks the words learners' lists
// teach: of two entries for an English key, such a word counts as commoner.
bool writeSearchTerms(sqlite3 *db, const QList<WordRow> &rows, const WordRanking &ranking,
                      const TranslationLinks &links = {}, const WordNet *wordNet = nullptr,
                      const QList<bool> &taught = {});

#endif // SEARCHTERMS_H
