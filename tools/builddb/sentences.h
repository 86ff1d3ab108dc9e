#ifndef SENTENCES_H
#define SENTENCES_H

#include <QHash>
#include <QSet>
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

// What each written form costs the segmenter (lower is more common), as
// dictionarySegmenter weighs it; empty when no frequencies are given.
using FormCosts = QHash<QString, double>;
FormCosts formCosts(const QList<WordRow> &rows, const QHash<QString, double> &movie,
                    const QHash<QString, double> &book);

// Which entry's reading each word of a segmented sentence has. A word with
// one reading (names and "variant of" entries aside) has it. For a word
// with several, a reading is taken from the context only where that is
// safe: the sentence's English translation uses a word of that reading's
// definitions and of no other reading's (它太长了 "It's too long": cháng);
// or, failing that, an aspect marker's reading right after a verb (看过
// guo), or a measure-word reading right after a number or a demonstrative
// (一只猫 zhī). A particle "used after a verb" is not the reading right
// after a pronoun (我得走了: děi, not de); there only the translation
// decides, else the sentence is not filed. Everywhere else the word has its commonest
// reading (lowest word_rank), so a rare reading (行 háng, 几 jī) gets only
// the sentences that show it. A two-character word that could as well be
// two words, the second binding to a noun after it (祝你好梦: 你 好梦), is
// not counted as that word (empty reading).
class SentenceReadings
{
public:
    SentenceReadings(const QList<WordRow> &rows, const QList<int> &ranks, const FormCosts &costs = {});

    // The entry (index into rows) of pieces[i], or -1 for punctuation and
    // text that is no word; `reading` gets its reading there, empty when
    // the sentence is not safe to show under that word. `english` is the
    // sentence's translation, lower case.
    int entryAt(const QStringList &pieces, int i, const QString &english, QString *reading) const;

private:
    bool afterCounter(const QStringList &pieces, int i) const;
    bool afterVerb(const QStringList &pieces, int i) const;
    bool afterPronoun(const QStringList &pieces, int i) const;
    bool mayBeTwoWords(const QStringList &pieces, int i) const;
    int readingFromTranslation(const QList<int> &entries, const QString &english) const;

    const QList<WordRow> &m_rows;
    QHash<QString, int> m_bySimplified; // the commonest entry of each form
    QHash<QString, int> m_byTraditional;
    QHash<QString, QList<int>> m_readings; // simplified -> its entries, commonest first
    QHash<QString, int> m_readingCount;    // simplified -> how many readings its entries have
    QHash<int, bool> m_measureWord;        // entry -> a reading used as a measure word
    QSet<QString> m_nouns;                 // single characters with measure words of their own
    QHash<int, QSet<QString>> m_keywords;  // entry of a word with several readings -> English words of its senses
    FormCosts m_costs;
};

// Adds "sentences" (every pair, ids in order of the Chinese sentence's
// length, so the shortest come first) and "sentence_words" (each
// dictionary word of each distinct Chinese sentence with its UTF-16
// position, keyed by the word's simplified form and the reading it has
// there, as SentenceReadings decides) to the open database, whose `words`
// rows are `rows` in order. Each sentence gets a pinyin reading made from
// those readings.
bool writeSentenceTables(sqlite3 *db, const QList<SentencePair> &pairs, const QList<WordRow> &rows,
                         const QList<int> &ranks, const Segmenter &segment, QString *error,
                         const FormCosts &costs = {});

#endif // SENTENCES_H
