#ifndef READER_LEXICON_H
#define READER_LEXICON_H

#include <QHash>
#include <QString>
#include <QVector>

// One dictionary entry as the reader shows it beside a word.
struct LexiconEntry
{
    int wordsKey = -1;
    QString traditional;
    QString simplified;
    QString pinyin;
    QString toneNums;
    QString english; // senses separated by '/'
    int rank = 0;    // frequency rank, 1 = commonest
    int hsk2 = 0;    // level on HSK 2.0 (1-6), 0 when not on it
    int hsk3 = 0;    // level on HSK 3.0 (1-6, 7 for the 7-9 band), 0 when not on it

    // The first sense, as one line.
    QString firstMeaning() const;
    // The level on a list (2 for HSK 2.0, 3 for HSK 3.0), 0 when not on it.
    int hskLevel(int list) const { return list == 2 ? hsk2 : hsk3; }
};

// What the splitter needs to know of a headword form: its commonest entry.
struct LexiconForm
{
    int wordsKey = -1;
    int rank = 0;
    int hsk2 = 0;
    int hsk3 = 0;
};

// Every headword form of the word database in memory, simplified and
// traditional, each with its commonest entry. A text of 100,000 characters
// asks it a million questions while it is split; one query each to SQLite
// would take seconds, a hash lookup takes nanoseconds. Only the forms are
// held (about 15 MB for the full dictionary); the full entries of a text's
// own words, a few thousand at most, are read from the database once the
// text is split.
//
// Loaded once (a few hundred ms) on the caller's thread, then read-only:
// any thread may read it.
class Lexicon
{
public:
    // Empty (isEmpty(), error() says why) when the file is no word database.
    explicit Lexicon(const QString &wordsDbPath);

    bool isEmpty() const { return m_byForm.isEmpty(); }
    QString error() const { return m_error; }

    // The commonest entry written so, or null.
    const LexiconForm *find(QStringView word) const;
    // The segmenter's cost of the word (see segmenter.h), -1 when it is no word.
    double cost(QStringView word) const;
    // The longest headword, in UTF-16 units, so the splitter tries no longer pieces.
    int longestWord() const { return m_longest; }

    // The full entries of these words (by key), read from the word database
    // on a connection of the call's own. A key it cannot read is left out,
    // and `error` (if given) says why.
    QHash<int, LexiconEntry> entries(const QVector<int> &wordsKeys, QString *error = nullptr) const;

private:
    bool load();

    const QString m_path;
    QHash<QString, LexiconForm> m_byForm;
    int m_longest = 1;
    QString m_error;
};

// The segmenter's cost of a word of frequency rank `rank` (costFromRank:
// the search splits sentences so too).
double rankCost(int rank);

#endif // READER_LEXICON_H
