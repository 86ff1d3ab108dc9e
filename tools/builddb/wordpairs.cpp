#include "wordpairs.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <sqlite3.h>

#include <cmath>
#include <optional>

#include "sqlwrite.h"

namespace {

constexpr int kLeastSeen = 2;

using WordPair = QPair<QString, QString>;

struct PairCounts
{
    QHash<QString, int> words; // how often each word stands in a sentence
    QHash<WordPair, int> pairs;
    qint64 allWords = 0;
};

// The one way a compound splits into two words that also stand alone in
// the sentences (喝茶 = 喝 + 茶), or nothing when there is none or several.
std::optional<WordPair> compoundParts(const QString &compound, const QHash<QString, int> &words)
{
    std::optional<WordPair> parts;
    for (int cut = 1; cut < compound.size(); ++cut) {
        const QString first = compound.left(cut), second = compound.mid(cut);
        if (!words.contains(first) || !words.contains(second))
            continue;
        if (parts)
            return std::nullopt;
        parts = WordPair(first, second);
    }
    return parts;
}

// The sentences' split keeps a compound whole, so the words it is made of
// never stand side by side there. Each compound's place also counts as its
// two words together, and each of them as seen: the bond then weighs the
// pair against all places its words stand, inside compounds or not.
// A compound learners learn as a word (没有, 东西) stays one word: its
// parts' pair would only compete with it where it is meant.
void countPairsInsideCompounds(PairCounts *counts, const QHash<QString, int> &compounds,
                               const QSet<QString> &learnedWords)
{
    const QHash<QString, int> alone = counts->words;
    for (auto it = compounds.cbegin(); it != compounds.cend(); ++it) {
        if (learnedWords.contains(it.key()))
            continue;
        const std::optional<WordPair> parts = compoundParts(it.key(), alone);
        if (!parts)
            continue;
        counts->pairs[*parts] += it.value();
        counts->words[parts->first] += it.value();
        counts->words[parts->second] += it.value();
        counts->allWords += it.value(); // one word read as two
    }
}

QString columnString(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// The words of the learners' lists, if the database has them.
bool readLearnedWords(sqlite3 *db, QSet<QString> *words, QString *error)
{
    SqlStatement hasList(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'hsk_words'", error);
    if (!hasList)
        return false;
    if (sqlite3_step(hasList) != SQLITE_ROW)
        return true;
    SqlStatement list(db, "SELECT DISTINCT simplified FROM hsk_words", error);
    if (!list)
        return false;
    int rc;
    while ((rc = sqlite3_step(list)) == SQLITE_ROW)
        words->insert(columnString(list, 0));
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

// Walks every sentence's words in order of position; a word with two
// readings at one place counts once.
bool countPairs(sqlite3 *db, PairCounts *counts, QString *error)
{
    SqlStatement words(db, "SELECT DISTINCT sentence_id, position, word FROM sentence_words "
                           "ORDER BY sentence_id, position, word", error);
    if (!words)
        return false;
    int lastSentence = -1, lastPosition = -1, lastEnd = -1;
    QString last;
    QHash<QString, int> compounds; // places of each word of several characters
    int rc;
    while ((rc = sqlite3_step(words)) == SQLITE_ROW) {
        const int sentence = sqlite3_column_int(words, 0);
        const int position = sqlite3_column_int(words, 1);
        const QString word = columnString(words, 2);
        if (sentence == lastSentence && position == lastPosition)
            continue;
        ++counts->words[word];
        ++counts->allWords;
        if (word.size() > 1)
            ++compounds[word];
        if (sentence == lastSentence && position == lastEnd)
            ++counts->pairs[{last, word}];
        lastSentence = sentence;
        lastPosition = position;
        lastEnd = position + int(word.size());
        last = word;
    }
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    QSet<QString> learnedWords;
    if (!readLearnedWords(db, &learnedWords, error))
        return false;
    countPairsInsideCompounds(counts, compounds, learnedWords);
    return true;
}

} // namespace

bool writeWordPairs(sqlite3 *db, QString *error)
{
    PairCounts counts;
    if (!execSql(db, "CREATE TABLE word_pairs (first TEXT NOT NULL, second TEXT NOT NULL, "
                     "seen INTEGER NOT NULL, bond REAL NOT NULL, PRIMARY KEY (first, second)) WITHOUT ROWID",
                 error)
        || !countPairs(db, &counts, error))
        return false;
    SqlStatement insert(db, "INSERT INTO word_pairs VALUES (?,?,?,?)", error);
    if (!insert)
        return false;
    for (auto it = counts.pairs.cbegin(); it != counts.pairs.cend(); ++it) {
        if (it.value() < kLeastSeen)
            continue;
        const double chance = double(counts.words.value(it.key().first)) * counts.words.value(it.key().second)
                              / double(counts.allWords);
        bindUtf8(insert, 1, it.key().first);
        bindUtf8(insert, 2, it.key().second);
        sqlite3_bind_int(insert, 3, it.value());
        sqlite3_bind_double(insert, 4, std::log(it.value() / chance));
        if (!insert.run(error))
            return false;
    }
    return true;
}
