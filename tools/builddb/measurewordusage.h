#ifndef MEASUREWORDUSAGE_H
#define MEASUREWORDUSAGE_H

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

struct sqlite3;

// How the example sentences use measure words: which nouns follow a number
// or a demonstrative and a measure word (一串葡萄, 这本书, 每个人). A
// teacher names those nouns first; the dictionary's lists only say which
// nouns may take it.

// One word of a segmented sentence at its UTF-16 position.
struct PlacedWord
{
    int position = 0;
    QString word;
};

// Measure word -> noun -> how often the noun follows it (all simplified).
using MeasureWordUses = QHash<QString, QHash<QString, int>>;

// Counts, in sentences whose words are in order of position, each word that
// directly follows a measure word (one of `measureWords`) that directly
// follows a number or a demonstrative (一, 两, 十二, 几, 这, 那, 每, 哪, 第一),
// written apart (一 串) or as one word (这个). Words with a gap between them
// (punctuation, text that is no word) do not follow each other.
MeasureWordUses countMeasureWordUses(const QList<QList<PlacedWord>> &sentences, const QSet<QString> &measureWords);

// The measure words the database's nouns name (the `classifiers` of `words`,
// traditional, turned simplified by the single-character entries; and, where
// the HSK list's `hsk_word_info` exists, its measure words of nouns and the
// single characters it tags as measure words, "q…"), counted
// in `sentence_words` into a new table measure_word_uses(measure_word, noun,
// uses, noun_rowid). noun_rowid is the commonest entry written so that is a
// noun (it names measure words of its own, or the HSK list's parts of
// speech call it one), NULL when none is (很, 漆黑). False, with `error`
// set, when a table cannot be read or written.
bool writeMeasureWordUses(sqlite3 *db, QString *error);

#endif // MEASUREWORDUSAGE_H
