#ifndef SENTENCES_H
#define SENTENCES_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "cedict.h"

struct sqlite3;

// One line of the Tatoeba export: "English<TAB>Chinese<TAB>attribution",
// the attribution naming both sentences: "... tatoeba.org #<English id>
// (<author>) & #<Chinese id> (<author>)".
struct SentencePair
{
    QString english;
    QString chinese;
    QString attribution;
    int englishId = 0;
    int chineseId = 0;
};

// False for a line without three fields, an empty sentence or an
// attribution that does not name both sentence numbers. A byte-order mark
// before the first line is ignored.
bool parseSentenceLine(const QString &line, SentencePair *pair);

// Every line of the file; lines that do not parse are counted in `rejected`.
QList<SentencePair> parseSentencePairs(const QString &text, int *rejected = nullptr);

// Splits a Chinese sentence into words and everything between them (each
// run of punctuation, Latin text or digits is a piece of its own); the
// pieces joined give the sentence back.
using Segmenter = std::function<QStringList(const QString &sentence)>;

// Splits by least total cost over the dictionary's written forms, each
// costed by its frequency in film subtitles and books (book counts scaled
// to the subtitles' total); runs of characters that are not words and not
// Chinese (Latin words, numbers) stay together.
Segmenter dictionarySegmenter(const QList<WordRow> &rows, const QHash<QString, double> &movie,
                              const QHash<QString, double> &book);

// The same segmenter, each sentence split once however often it is asked for.
Segmenter rememberingSegmenter(const Segmenter &segment);

// Adds "sentences" (every pair, ids in order of the Chinese sentence's
// length, so the shortest come first) and "sentence_words" (each
// dictionary word of each distinct Chinese sentence with its UTF-16
// position, keyed by the word's simplified form) to the open database,
// whose `words` rows are `rows` in order. Each sentence gets a pinyin
// reading made from the most common entry of each of its words.
bool writeSentenceTables(sqlite3 *db, const QList<SentencePair> &pairs, const QList<WordRow> &rows,
                         const QList<int> &ranks, const Segmenter &segment, QString *error);

#endif // SENTENCES_H
