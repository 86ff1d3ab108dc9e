#ifndef HSK_H
#define HSK_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "cedict.h"

struct sqlite3;

// One word of the complete HSK list: its levels in both lists (0 when it is
// not on that list; HSK 3.0 level 7 is the 7-9 band), every reading the
// list gives it (tone marks) and the list's parts of speech and measure words.
struct HskWord
{
    QString simplified;
    int hsk2 = 0;
    int hsk3 = 0;
    QStringList readings;
    QStringList partsOfSpeech; // ICTCLAS codes ("n", "v", ...), of the word as a whole
    QStringList measureWords;  // simplified, of every reading
    // Measure words of each reading (as `readings` writes it).
    QHash<QString, QStringList> measureWordsByReading;
};

// What the list says of one entry of the word, read as `pinyin`: its parts
// of speech only where the list gives the word one reading (they are the
// word's, not a reading's: 着 "particle, verb, noun, measure word" mixes
// zhe and zhāo), and the measure words the list gives that reading.
void hskFactsOfReading(const HskWord &word, const QString &pinyin, QStringList *partsOfSpeech,
                       QStringList *measureWords);

// The list as one JSON array of {"s", "l": ["o1".."o6", "n1".."n7"], "p",
// "f": [{"i": {"y"}, "c"}]}. A word listed at several levels of one list
// keeps the lowest. Items without a word or a level are counted in
// `rejected` and skipped; text that is not a JSON array yields nothing.
QList<HskWord> parseHskList(const QString &json, int *rejected = nullptr);

// The rows (indices into `rows`) that an HSK word names: the most common
// entry with its simplified form and one of its readings, with every entry
// sharing that form and reading (traditional variants of one word); or,
// when no reading matches, the most common entry with the form. Names and
// entries that only point elsewhere count only when nothing else matches.
// The first index is the most common of them.
QList<int> matchHskWord(const HskWord &word, const QList<WordRow> &rows, const QList<int> &ranks,
                        const QHash<QString, QList<int>> &rowsBySimplified);

// Indices of the rows by their simplified form, for matchHskWord.
QHash<QString, QList<int>> indexRowsBySimplified(const QList<WordRow> &rows);

// Per row of `rows`: whether an HSK word of level `highestLevel` or lower
// in either list names it (matchHskWord, or the entry of any reading the
// list gives the word).
QList<bool> hskListedRows(const QList<HskWord> &words, const QList<WordRow> &rows,
                          const QList<int> &ranks, int highestLevel);

// Per row of `rows`: the BoundUse flags (searchterms.h) of a single
// character the list tags as a bound morpheme ("g"), for each kind of
// sense none of its other tags makes a free word of: "to ..." senses
// without a verb tag, the others without a tag of any other free word (a
// measure word or a name is none: 句 "q, g" gives "sentence" to 句子). Only
// the entries of the readings the list gives, never a name.
// Also GrammaticalCounts for the entries of a word, of any length, whose
// first tag is a preposition, a particle or a conjunction (把 "p", 着 "u").
QList<quint8> hskBoundUses(const QList<HskWord> &words, const QList<WordRow> &rows);

// Adds to the open database, whose `words` rows are `rows` in order (rowid
// = index + 1):
// - "hsk_words": one row per word and list (list 2 or 3, level, word, the
//   matched reading, the rowid of the entry the HSK page opens, NULL when
//   no entry matches);
// - "hsk_entries": every entry with a badge: its HSK 3.0 level in `level`
//   (NULL when only on HSK 2.0), and both levels in `hsk2` and `hsk3`;
// - "hsk_word_info": what the list says of each matched entry
//   (hskFactsOfReading), ", "-separated; no row when it says nothing.
bool writeHskTables(sqlite3 *db, const QList<HskWord> &words, const QList<WordRow> &rows,
                    const QList<int> &ranks, QString *error);

#endif // HSK_H
