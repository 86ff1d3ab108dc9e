/*
 * Turns the HSK word list into two database tables tied to the dictionary rows. The list text is
 * parsed into words, the dictionary rows are indexed by simplified form, and each word is then
 * matched against that index by reading and rank. The first match becomes the link stored with the
 * word, while all matches feed a per-row table of lowest levels. Row indices become rowids by
 * adding one, so rows and ranks must keep the order in which the words table was filled.
 */
#include "hsk.h"

#include <QHash>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

#include "pinyin.h"
#include "sqlwrite.h"

QList<HskWord> parseHskWords(const QString &text, int *rejected)
{
    QList<HskWord> words;
    int bad = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool isNumber = false;
        // Splitting gives at least one field even without a tab, so field 0 can be read before the
        // field count is checked.
        const int level = fields.at(0).trimmed().toInt(&isNumber);
        const QString simplified = fields.size() >= 3 ? fields.at(1).trimmed() : QString();
        // An empty reading is accepted: "3<TAB>word<TAB>" has three fields and passes, whereas
        // "7<TAB>word<TAB>pin1" is counted as bad for its level.
        if (!isNumber || level < 1 || level > 6 || simplified.isEmpty()) {
            ++bad;
            continue;
        }
        words.append(HskWord{level, simplified, fields.at(2).trimmed()});
    }
    if (rejected)
        *rejected = bad;
    return words;
}

QHash<QString, QList<int>> indexRowsBySimplified(const QList<WordRow> &rows)
{
    QHash<QString, QList<int>> index;
    for (int i = 0; i < rows.size(); ++i)
        index[rows.at(i).simplified].append(i);
    return index;
}

namespace {

// Tone marks, lower case, no spaces: how a reading compares across sources.
QString comparableReading(const QString &toneMarked)
{
    // Spacing and capitals differ between sources, so "Ài ren" and "àiren" must both come out as
    // "àiren".
    QString reading = toneMarked.toLower();
    reading.remove(QLatin1Char(' '));
    return reading;
}

} // namespace

QList<int> matchHskWord(const HskWord &word, const QList<WordRow> &rows, const QList<int> &ranks,
                        const QHash<QString, QList<int>> &rowsBySimplified)
{
    QList<int> candidates = rowsBySimplified.value(word.simplified);
    // Common words first; a name only when the word is nothing else.
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
        // Names sort behind other words whatever their rank, which both the reading loop and the
        // fallback below rely on.
        if (rows.at(a).properNoun != rows.at(b).properNoun)
            return !rows.at(a).properNoun;
        return ranks.at(a) < ranks.at(b);
    });
    const QString reading = comparableReading(numberedPinyinToToneMarks(word.pinyin.toLower()));
    QList<int> sameReading;
    for (int i : std::as_const(candidates)) {
        // A name is taken only while nothing has matched yet. If two names alone share the
        // reading, just the better-ranked one is returned.
        if (comparableReading(rows.at(i).pinyin) == reading
            && (sameReading.isEmpty() || !rows.at(i).properNoun))
            sameReading.append(i);
    }
    if (!sameReading.isEmpty())
        return sameReading;
    // No reading agreed, so a single row stands in rather than every row written this way.
    return candidates.isEmpty() ? QList<int>() : QList<int>{candidates.first()};
}

bool writeHskTables(sqlite3 *db, const QList<HskWord> &words, const QList<WordRow> &rows,
                    const QList<int> &ranks, QString *error)
{
    if (!execSql(db, "CREATE TABLE hsk_words (level INTEGER NOT NULL, simplified TEXT NOT NULL, "
                     "pinyin TEXT NOT NULL, word_rowid INTEGER)", error)
        || !execSql(db, "CREATE TABLE hsk_entries (word_rowid INTEGER PRIMARY KEY, "
                        "level INTEGER NOT NULL)", error))
        return false;

    const QHash<QString, QList<int>> bySimplified = indexRowsBySimplified(rows);
    // Keyed by rowid because several words can match one row, and hsk_entries allows each rowid
    // once.
    QHash<int, int> levelByRow;
    SqlStatement listInsert(db, "INSERT INTO hsk_words VALUES (?,?,?,?)", error);
    if (!listInsert)
        return false;
    for (const HskWord &word : words) {
        const QList<int> matched = matchHskWord(word, rows, ranks, bySimplified);
        for (int i : matched) {
            const int rowid = i + 1;
            // The default is the word's own level, so a first match stores it as is. A row matched
            // at level 4 and later at level 2 ends with 2.
            levelByRow[rowid] = std::min(levelByRow.value(rowid, word.level), word.level);
        }
        sqlite3_bind_int(listInsert, 1, word.level);
        bindUtf8(listInsert, 2, word.simplified);
        bindUtf8(listInsert, 3, word.pinyin);
        // The word stays listed without a link. The binding is set on each pass, so no rowid
        // carries over from the word before.
        if (matched.isEmpty())
            sqlite3_bind_null(listInsert, 4);
        else
            sqlite3_bind_int(listInsert, 4, matched.first() + 1);
        if (!listInsert.run(error))
            return false;
    }

    SqlStatement entryInsert(db, "INSERT INTO hsk_entries VALUES (?,?)", error);
    if (!entryInsert)
        return false;
    for (auto it = levelByRow.cbegin(); it != levelByRow.cend(); ++it) {
        sqlite3_bind_int(entryInsert, 1, it.key());
        sqlite3_bind_int(entryInsert, 2, it.value());
        if (!entryInsert.run(error))
            return false;
    }
    // The HSK page lists one level at a time.
    return execSql(db, "CREATE INDEX hsk_words_level ON hsk_words(level)", error);
}
