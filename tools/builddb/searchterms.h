#ifndef SEARCHTERMS_H
#define SEARCHTERMS_H

#include <QList>

#include "cedict.h"
#include "translations.h"
#include "wordnet.h"

struct sqlite3;

// Which senses of a single character the learners' list has it use only
// inside words (a bound morpheme that is no free word of that kind).
enum BoundUse : quint8 {
    NoBoundUse = 0,
    BoundOtherSenses = 1, // nouns, adjectives...: 句 "sentence" is 句子 on its own
    BoundVerbSenses = 2,  // "to ..." senses: 辩 "to debate" is 辩论
    // Not bound: the list tags the word first as a function word, so its
    // counts are mostly that use (把 marking the object, 着 zhe after a
    // verb), and its "to ..." senses count as a rarer word's.
    GrammaticalCounts = 4,
};

// What the learners' lists say of each row; each list empty, or one item per row.
struct LearnerFacts
{
    // Words the lists teach: of two entries for an English key, such a word
    // counts as commoner.
    QList<bool> taught;
    // BoundUse flags: such senses answer an English key as a bound form does.
    QList<quint8> boundUses;
};

// Writes the `search_terms` table the ranked search reads: every key an
// entry can be found by (English senses and words, pinyin with and without
// tones, headwords and their characters), each with a weight that orders
// the entries of one key, best first. Entry i is row i + 1 of `words`.
// The sentence links, when there are any, reorder the entries of an
// English key toward the words the sentences translate it by. With WordNet,
// each sense is also found, as a looser fit, by its word's synonyms.
// `learner` says what the learners' lists know of each row (see LearnerFacts).
bool writeSearchTerms(sqlite3 *db, const QList<WordRow> &rows, const WordRanking &ranking,
                      const TranslationLinks &links = {}, const WordNet *wordNet = nullptr,
                      const LearnerFacts &learner = {});

#endif // SEARCHTERMS_H
