/*
 * Counts which words directly follow a number or demonstrative with a measure word in the
 * segmented sentences, and stores the counts in the database. writeMeasureWordUses loads the
 * measure words, the sentences and the rowids of nouns, hands the first two to
 * countMeasureWordUses, which does no database work, and uses the rowids to link each counted word
 * to its entry. The tables `words` and `sentence_words` must exist beforehand, while
 * `hsk_word_info` is optional and adds more measure words and nouns. Reading or writing errors
 * travel up as false.
 */
#include "measurewordusage.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

#include "sqlwrite.h"

namespace {

// Characters of the numbers and demonstratives a measure word follows.
bool isCounting(QChar c)
{
    static const QString counting = QStringLiteral("一二两三四五六七八九十百千万零几半第这那每哪");
    return counting.contains(c);
}

// 第一 and 十二 pass, 一本 does not. The empty check is needed because all_of is true for an empty
// range.
bool isCountingWord(const QString &word)
{
    return !word.isEmpty() && std::all_of(word.cbegin(), word.cend(), isCounting);
}

// Positions and sizes both count UTF-16 units: 一 at 3 ends at 4, so a word at 4 follows it, while
// one at 5, after a comma, does not.
bool follows(const PlacedWord &before, const PlacedWord &after)
{
    return before.position + int(before.word.size()) == after.position;
}

// Copies the text, since SQLite's pointer is valid only until the next step. A NULL column gives
// an empty string.
QString textColumn(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)));
}

// A query that cannot be prepared also counts as "no such table".
bool tableExists(sqlite3 *db, const char *name)
{
    sqlite3_stmt *stmt = nullptr;
    bool exists = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        exists = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return exists;
}

// Every single character some noun names as its measure word, simplified.
bool readMeasureWords(sqlite3 *db, QSet<QString> *measureWords, QString *error)
{
    // Collected apart from the result because these forms are traditional; the single-character
    // entries below turn them into simplified ones.
    QSet<QString> traditional;
    {
        SqlStatement listed(db, "SELECT classifiers FROM words WHERE classifiers <> ''", error);
        if (!listed)
            return false;
        while (sqlite3_step(listed) == SQLITE_ROW) {
            for (const QString &word : textColumn(listed, 0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                // One UTF-16 unit: longer measure words are left out, because the counting looks
                // at a single last character when the number is attached.
                if (word.trimmed().size() == 1)
                    traditional.insert(word.trimmed());
            }
        }
    }
    SqlStatement forms(db, "SELECT traditional, simplified FROM words WHERE length(traditional) = 1", error);
    if (!forms)
        return false;
    while (sqlite3_step(forms) == SQLITE_ROW) {
        // 個 in the set adds 个. A listed character without an entry of its own adds nothing here.
        if (traditional.contains(textColumn(forms, 0)))
            measureWords->insert(textColumn(forms, 1));
    }
    if (!tableExists(db, "hsk_word_info"))
        return true;
    // These are already simplified, so they go straight into the result.
    SqlStatement taught(db, "SELECT measure_words FROM hsk_word_info WHERE measure_words <> ''", error);
    if (!taught)
        return false;
    while (sqlite3_step(taught) == SQLITE_ROW) {
        for (const QString &word : textColumn(taught, 0).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (word.trimmed().size() == 1)
                measureWords->insert(word.trimmed());
        }
    }
    // The characters the list tags as measure words ("q", "qv", "qt"), such
    // as containers no noun names (箱: 一箱苹果).
    SqlStatement tagged(db, "SELECT w.simplified, i.parts_of_speech FROM hsk_word_info i "
                            "CROSS JOIN words w ON w.rowid = i.word_rowid WHERE length(w.simplified) = 1",
                        error);
    if (!tagged)
        return false;
    while (sqlite3_step(tagged) == SQLITE_ROW) {
        // Tags are separated by ", ", so each one after the first begins with a space until it is
        // trimmed.
        const QStringList tags = textColumn(tagged, 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (std::any_of(tags.cbegin(), tags.cend(), [](const QString &tag) {
                return tag.trimmed().startsWith(QLatin1Char('q'));
            }))
            measureWords->insert(textColumn(tagged, 0));
    }
    return true;
}

// Makes one list per sentence. The sort order matters twice: a new list starts whenever the id
// changes, and the counting expects words by position. Ids 7, 7, 9 give a list of two words and a
// list of one.
bool readSentences(sqlite3 *db, QList<QList<PlacedWord>> *sentences, QString *error)
{
    SqlStatement words(db, "SELECT sentence_id, position, word FROM sentence_words ORDER BY sentence_id, position",
                       error);
    if (!words)
        return false;
    qint64 current = -1;
    while (sqlite3_step(words) == SQLITE_ROW) {
        const qint64 sentence = sqlite3_column_int64(words, 0);
        // The isEmpty test starts the first list whatever its id is, even one equal to the initial
        // -1.
        if (sentence != current || sentences->isEmpty()) {
            sentences->append(QList<PlacedWord>());
            current = sentence;
        }
        sentences->last().append({sqlite3_column_int(words, 1), textColumn(words, 2)});
    }
    return true;
}

// Simplified form -> the rowid of its commonest entry that is a noun: one
// that names measure words of its own, or that the HSK list calls a noun.
bool readNouns(sqlite3 *db, QHash<QString, qint64> *nouns, QString *error)
{
    // SQLite cannot prepare a query that names a missing table, so there is a second query without
    // the join.
    const bool taught = tableExists(db, "hsk_word_info");
    const char *sql = taught ? "SELECT w.rowid, w.simplified FROM words w LEFT JOIN hsk_word_info i "
                               "ON i.word_rowid = w.rowid WHERE w.classifiers <> '' "
                               "OR coalesce(i.measure_words, '') <> '' "
                               "OR ', ' || coalesce(i.parts_of_speech, '') || ',' LIKE '%, n,%' "
                               "ORDER BY w.word_rank DESC"
                             : "SELECT rowid, simplified FROM words WHERE classifiers <> '' ORDER BY word_rank DESC";
    // A higher word_rank means a rarer word, and inserting into a QHash replaces the earlier
    // value. In the HSK query the added commas make the tag match whole: "v, n" becomes ", v, n,"
    // and contains ", n,", while "nr" does not match.
    SqlStatement countable(db, sql, error);
    if (!countable)
        return false;
    // Rarest first, so the commonest entry of each form is the one kept.
    while (sqlite3_step(countable) == SQLITE_ROW)
        nouns->insert(textColumn(countable, 1), sqlite3_column_int64(countable, 0));
    return true;
}

} // namespace

// Tries each word as the start of a number and measure word, then counts the word after them. 这 at
// 0, 本 at 1 and 书 at 2 add one to 本 -> 书. Whether the counted word is really a noun is not checked
// here; the rowid lookup settles that later.
MeasureWordUses countMeasureWordUses(const QList<QList<PlacedWord>> &sentences, const QSet<QString> &measureWords)
{
    MeasureWordUses uses;
    for (const QList<PlacedWord> &words : sentences) {
        // Stops before the last word, since something has to follow; the pattern written apart
        // checks for its third word itself.
        for (int i = 0; i + 1 < words.size(); ++i) {
            const QString &word = words.at(i).word;
            QString measureWord;
            int noun = -1;
            // The length test guarantees that a number or demonstrative remains once the last
            // character is cut off.
            if (word.size() >= 2 && isCountingWord(word.chopped(1)) && measureWords.contains(word.right(1))) {
                measureWord = word.right(1); // 这个, 一本
                noun = i + 1;
            } else if (isCountingWord(word) && i + 2 < words.size() && follows(words.at(i), words.at(i + 1))
                       && measureWords.contains(words.at(i + 1).word)) {
                measureWord = words.at(i + 1).word; // 一 串
                noun = i + 2;
            }
            // In both patterns the word before `noun` is the one holding the measure word, so this
            // checks that nothing stands between them. Another number or demonstrative in the
            // noun's place is not counted.
            if (noun < 0 || !follows(words.at(noun - 1), words.at(noun)) || isCountingWord(words.at(noun).word))
                continue;
            // Missing entries are created with a count of zero first.
            ++uses[measureWord][words.at(noun).word];
        }
    }
    return uses;
}

bool writeMeasureWordUses(sqlite3 *db, QString *error)
{
    QSet<QString> measureWords;
    QList<QList<PlacedWord>> sentences;
    QHash<QString, qint64> nouns;
    // All reading is done before the table is created.
    if (!readMeasureWords(db, &measureWords, error) || !readSentences(db, &sentences, error)
        || !readNouns(db, &nouns, error))
        return false;
    const MeasureWordUses uses = countMeasureWordUses(sentences, measureWords);
    // There is no IF NOT EXISTS, so a second run on the same database fails. The primary key
    // cannot clash during the inserts, because the nested hash holds each pair once.
    if (!execSql(db, "CREATE TABLE measure_word_uses (measure_word TEXT NOT NULL, noun TEXT NOT NULL, "
                     "uses INTEGER NOT NULL, noun_rowid INTEGER, PRIMARY KEY (measure_word, noun)) WITHOUT ROWID",
                 error))
        return false;
    SqlStatement insert(db, "INSERT INTO measure_word_uses VALUES (?,?,?,?)", error);
    if (!insert)
        return false;
    for (auto measureWord = uses.cbegin(); measureWord != uses.cend(); ++measureWord) {
        for (auto noun = measureWord->cbegin(); noun != measureWord->cend(); ++noun) {
            bindUtf8(insert, 1, measureWord.key());
            bindUtf8(insert, 2, noun.key());
            sqlite3_bind_int(insert, 3, noun.value());
            // Looked up by simplified form alone, so entries written alike share the rowid of the
            // commonest noun among them.
            const auto entry = nouns.constFind(noun.key());
            if (entry == nouns.cend())
                sqlite3_bind_null(insert, 4);
            else
                sqlite3_bind_int64(insert, 4, *entry);
            if (!insert.run(error))
                return false;
        }
    }
    return true;
}
