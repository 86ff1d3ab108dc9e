#include "wordpairs.h"

#include <QHash>
#include <QPair>

#include <sqlite3.h>

#include <cmath>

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

QString columnString(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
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
    int rc;
    while ((rc = sqlite3_step(words)) == SQLITE_ROW) {
        const int sentence = sqlite3_column_int(words, 0);
        const int position = sqlite3_column_int(words, 1);
        const QString word = columnString(words, 2);
        if (sentence == lastSentence && position == lastPosition)
            continue;
        ++counts->words[word];
        ++counts->allWords;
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
