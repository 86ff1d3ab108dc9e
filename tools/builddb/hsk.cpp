/*
 * Turns a JSON list of HSK words into facts about dictionary rows and stores them in SQLite.
 * Parsing yields words with their levels, readings, word classes and measure words; an index from
 * simplified form to row numbers then leads each word to its rows, with readings deciding between
 * rows written alike. The same index and reading comparison serve the table writer and two
 * functions that return one value per row. The rows list must keep its order throughout, because
 * ranks, results and stored row ids all refer to positions in it.
 */
#include "hsk.h"

#include "searchterms.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <algorithm>

#include "sqlwrite.h"

namespace {

// Tone marks, lower case, no spaces: how a reading compares across sources.
QString comparableReading(const QString &toneMarked)
{
    // Tone marks stay, so cháng and zhǎng remain different, while "Lí kāi" and "líkāi" compare
    // equal.
    QString reading = toneMarked.toLower();
    reading.remove(QLatin1Char(' '));
    return reading;
}

// Drops empty items and keeps first-seen order, which matters for word classes because the first
// tag is later read as the main one.
void appendUnique(QStringList &list, const QString &item)
{
    if (!item.isEmpty() && !list.contains(item))
        list.append(item);
}

// "o3" -> HSK 2.0 level 3, "n7" -> HSK 3.0 band 7-9; the lowest of each list wins.
void takeLevel(const QString &code, HskWord *word)
{
    bool isNumber = false;
    // An empty or non-numeric rest fails the conversion. Zero is refused too, since a level of 0
    // means "not in this list" everywhere below.
    const int level = code.mid(1).toInt(&isNumber);
    if (!isNumber || level < 1)
        return;
    // A code with another prefix, or beyond its list's range such as "o7", leaves this null and
    // changes nothing.
    int *slot = nullptr;
    if (code.startsWith(QLatin1Char('o')) && level <= 6)
        slot = &word->hsk2;
    else if (code.startsWith(QLatin1Char('n')) && level <= 7)
        slot = &word->hsk3;
    // The 0 test lets the first level in; without it no level could be lower than the initial
    // value. "n5" followed by "n3" ends at 3.
    if (slot && (*slot == 0 || level < *slot))
        *slot = level;
}

// Missing or mistyped JSON fields read as empty strings and arrays, so a malformed item comes out
// as a word without text or level, which parseHskList then rejects.
HskWord wordFrom(const QJsonObject &item)
{
    HskWord word;
    word.simplified = item.value(QLatin1String("s")).toString().trimmed();
    for (const QJsonValue &level : item.value(QLatin1String("l")).toArray())
        takeLevel(level.toString(), &word);
    for (const QJsonValue &part : item.value(QLatin1String("p")).toArray())
        appendUnique(word.partsOfSpeech, part.toString());
    for (const QJsonValue &formValue : item.value(QLatin1String("f")).toArray()) {
        const QJsonObject form = formValue.toObject();
        const QString reading =
            form.value(QLatin1String("i")).toObject().value(QLatin1String("y")).toString().trimmed();
        appendUnique(word.readings, reading);
        for (const QJsonValue &measure : form.value(QLatin1String("c")).toArray()) {
            // Measure words are kept both for the whole word and by reading; those of a form
            // without a reading reach only the first list.
            appendUnique(word.measureWords, measure.toString().trimmed());
            if (!reading.isEmpty())
                appendUnique(word.measureWordsByReading[reading], measure.toString().trimmed());
        }
    }
    return word;
}

} // namespace

// Text that does not parse as a JSON array gives an empty list and a rejected count of 0, so that
// count alone does not show a failed parse. The rejected pointer may be null.
QList<HskWord> parseHskList(const QString &json, int *rejected)
{
    QList<HskWord> words;
    int bad = 0;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    for (const QJsonValue &value : document.array()) {
        const HskWord word = wordFrom(value.toObject());
        if (word.simplified.isEmpty() || (word.hsk2 == 0 && word.hsk3 == 0))
            ++bad;
        else
            words.append(word);
    }
    if (rejected)
        *rejected = bad;
    return words;
}

// The list gives word classes for the word as a whole, so with two distinct readings, as for 长
// cháng and zhǎng, they cannot be assigned to either and stay empty. Measure words are recorded by
// reading and can still be picked out.
void hskFactsOfReading(const HskWord &word, const QString &pinyin, QStringList *partsOfSpeech,
                       QStringList *measureWords)
{
    QStringList readings;
    for (const QString &reading : word.readings)
        appendUnique(readings, comparableReading(reading));
    *partsOfSpeech = readings.size() <= 1 ? word.partsOfSpeech : QStringList();
    measureWords->clear();
    for (auto it = word.measureWordsByReading.cbegin(); it != word.measureWordsByReading.cend(); ++it) {
        // Keys hold readings as the list spells them, so several may match once case and spaces
        // are gone; their measure words are merged.
        if (comparableReading(it.key()) == comparableReading(pinyin)) {
            for (const QString &measure : it.value())
                appendUnique(*measureWords, measure);
        }
    }
}

QHash<QString, QList<int>> indexRowsBySimplified(const QList<WordRow> &rows)
{
    QHash<QString, QList<int>> index;
    for (int i = 0; i < rows.size(); ++i)
        index[rows.at(i).simplified].append(i);
    return index;
}

// The first index returned is the best match, and writeHskTables links the word to that one. The
// result is empty when no row has this simplified form. The ranks must run parallel to rows.
QList<int> matchHskWord(const HskWord &word, const QList<WordRow> &rows, const QList<int> &ranks,
                        const QHash<QString, QList<int>> &rowsBySimplified)
{
    QList<int> candidates = rowsBySimplified.value(word.simplified);
    if (candidates.isEmpty())
        return {};
    // Words first, then names, then entries that only point elsewhere; common before rare.
    auto tier = [&](int i) { return (rows.at(i).onlyReferences ? 2 : 0) + (rows.at(i).properNoun ? 1 : 0); };
    // This order decides the match: the loop below stops at the first candidate with a listed
    // reading, so a plain entry beats a name even when the name ranks higher.
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
        if (tier(a) != tier(b))
            return tier(a) < tier(b);
        return ranks.at(a) < ranks.at(b);
    });
    QStringList listed;
    for (const QString &reading : word.readings)
        listed.append(comparableReading(reading));
    // Stands when no candidate has a listed reading, so a word found by its form still gets a row.
    int best = candidates.first();
    for (int i : std::as_const(candidates)) {
        if (listed.contains(comparableReading(rows.at(i).pinyin))) {
            best = i;
            break;
        }
    }
    // The same word in other traditional forms, never a name read alike.
    QList<int> matched{best};
    // Pinyin is compared exactly here, capitals included. For 团 tuán, both 團 and 糰 are matched.
    for (int i : std::as_const(candidates)) {
        if (i != best && rows.at(i).pinyin == rows.at(best).pinyin
            && rows.at(i).properNoun == rows.at(best).properNoun)
            matched.append(i);
    }
    return matched;
}

namespace {

// The lowest level per list over all the words matched to one row; 0 means none.
struct EntryLevels
{
    int hsk2 = 0;
    int hsk3 = 0;
};

// Stores 0 as NULL. The writer also uses it for row ids, which start at 1, so 0 can stand for "no
// match".
void bindLevel(sqlite3_stmt *stmt, int column, int level)
{
    if (level > 0)
        sqlite3_bind_int(stmt, column, level);
    else
        sqlite3_bind_null(stmt, column);
}

void lower(int *slot, int level)
{
    if (level > 0 && (*slot == 0 || level < *slot))
        *slot = level;
}

} // namespace

// Returns one flag per row. The limit applies to both lists alike: with a limit of 3, a word at
// level 5 in one and 2 in the other counts.
QList<bool> hskListedRows(const QList<HskWord> &words, const QList<WordRow> &rows,
                          const QList<int> &ranks, int highestLevel)
{
    QList<bool> listed(rows.size(), false);
    const QHash<QString, QList<int>> bySimplified = indexRowsBySimplified(rows);
    for (const HskWord &word : words) {
        // Level 0 means absent from a list and would pass the upper limit, hence the tests above
        // zero.
        const bool low = (word.hsk2 > 0 && word.hsk2 <= highestLevel) || (word.hsk3 > 0 && word.hsk3 <= highestLevel);
        if (!low)
            continue;
        // These matches count even if they are names or mere references; the loop further down
        // adds only entries that are neither.
        for (int i : matchHskWord(word, rows, ranks, bySimplified))
            listed[i] = true;
        // Every reading the list teaches: 长 cháng "long" as well as zhǎng.
        QStringList readings;
        for (const QString &reading : word.readings)
            readings.append(comparableReading(reading));
        for (int i : bySimplified.value(word.simplified)) {
            const WordRow &row = rows.at(i);
            if (readings.contains(comparableReading(row.pinyin)) && !row.onlyReferences && !row.properNoun)
                listed[i] = true;
        }
    }
    return listed;
}

namespace {

// Characters outside the basic plane take two UTF-16 units, a surrogate pair, and still count as
// one.
bool isOneCharacterWord(const QString &text)
{
    return text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
}

// Tags of no free word: bound morphemes ("g", "Ng", "tg"...), measure
// words ("q", "qv", "qt") and names.
bool tagsNoFreeWord(const QString &tag)
{
    static const QStringList names{QStringLiteral("nr"), QStringLiteral("ns"), QStringLiteral("nt"),
                                   QStringLiteral("nz")};
    return tag.endsWith(QLatin1Char('g')) || tag.startsWith(QLatin1Char('q')) || names.contains(tag);
}

// Only words carrying the tag "g" itself are judged; the free tags beside it then clear bits. "g,
// v" leaves BoundOtherSenses, "g, n" leaves BoundVerbSenses, "g, vn" leaves neither, and "g" alone
// sets both.
quint8 boundUsesOfTags(const QStringList &tags)
{
    if (!tags.contains(QStringLiteral("g")))
        return NoBoundUse;
    bool freeVerb = false, freeOther = false;
    for (const QString &tag : tags) {
        if (tagsNoFreeWord(tag))
            continue;
        // A verbal noun ("vn") is a free word of both kinds.
        if (tag.startsWith(QLatin1Char('v')))
            freeVerb = true;
        // "v" and "vd" speak only for verb senses; each other free tag, "vn" included, also frees
        // the remaining senses.
        if (tag != QLatin1String("v") && tag != QLatin1String("vd"))
            freeOther = true;
    }
    return quint8((freeVerb ? 0 : BoundVerbSenses) | (freeOther ? 0 : BoundOtherSenses));
}

// A word tagged first as a preposition, a particle (structural, aspect or
// modal) or a conjunction: what its counts mostly count.
bool tagsFunctionWordFirst(const QStringList &tags)
{
    static const QStringList function{QStringLiteral("p"), QStringLiteral("u"), QStringLiteral("y"),
                                      QStringLiteral("c")};
    return !tags.isEmpty() && function.contains(tags.first());
}

} // namespace

QList<quint8> hskBoundUses(const QList<HskWord> &words, const QList<WordRow> &rows)
{
    QList<quint8> uses(rows.size(), NoBoundUse);
    const QHash<QString, QList<int>> bySimplified = indexRowsBySimplified(rows);
    for (const HskWord &word : words) {
        // The bound-sense test is limited to single characters, while the function-word test
        // applies to words of any length.
        const quint8 bound =
            quint8((isOneCharacterWord(word.simplified) ? boundUsesOfTags(word.partsOfSpeech) : quint8(NoBoundUse))
                   | (tagsFunctionWordFirst(word.partsOfSpeech) ? quint8(GrammaticalCounts) : quint8(NoBoundUse)));
        if (bound == NoBoundUse)
            continue;
        QStringList readings;
        for (const QString &reading : word.readings)
            readings.append(comparableReading(reading));
        for (int i : bySimplified.value(word.simplified)) {
            const WordRow &row = rows.at(i);
            // Flags are added with OR because several list words may reach the same row. Reference
            // entries are flagged too, unlike in hskListedRows.
            if (readings.contains(comparableReading(row.pinyin)) && !row.properNoun)
                uses[i] |= bound;
        }
    }
    return uses;
}

// The tables must not exist yet. It stops at the first error and opens no transaction itself, so
// what was written before a failure is left to the caller.
bool writeHskTables(sqlite3 *db, const QList<HskWord> &words, const QList<WordRow> &rows,
                    const QList<int> &ranks, QString *error)
{
    if (!execSql(db, "CREATE TABLE hsk_words (list INTEGER NOT NULL, level INTEGER NOT NULL, "
                     "simplified TEXT NOT NULL, pinyin TEXT NOT NULL, word_rowid INTEGER)", error)
        || !execSql(db, "CREATE TABLE hsk_entries (word_rowid INTEGER PRIMARY KEY, level INTEGER, "
                        "hsk2 INTEGER, hsk3 INTEGER)", error)
        || !execSql(db, "CREATE TABLE hsk_word_info (word_rowid INTEGER PRIMARY KEY, "
                        "parts_of_speech TEXT NOT NULL, measure_words TEXT NOT NULL)", error))
        return false;

    const QHash<QString, QList<int>> bySimplified = indexRowsBySimplified(rows);
    QHash<int, EntryLevels> levelsByRow;
    SqlStatement listInsert(db, "INSERT INTO hsk_words VALUES (?,?,?,?,?)", error);
    // Two list words can share a best row; the first one's facts are kept and later ones ignored.
    SqlStatement infoInsert(db, "INSERT OR IGNORE INTO hsk_word_info VALUES (?,?,?)", error);
    if (!listInsert || !infoInsert)
        return false;
    for (const HskWord &word : words) {
        const QList<int> matched = matchHskWord(word, rows, ranks, bySimplified);
        for (int i : matched) {
            // Row ids are the index plus one, so the words table must number its rows in this same
            // order. All matched rows receive the levels, though hsk_words links only the best.
            EntryLevels &levels = levelsByRow[i + 1];
            lower(&levels.hsk2, word.hsk2);
            lower(&levels.hsk3, word.hsk3);
        }
        // The dictionary's spelling is preferred; an unmatched word falls back to its first listed
        // reading, or an empty string.
        const QString reading = matched.isEmpty() ? word.readings.value(0) : rows.at(matched.first()).pinyin;
        // A word in both lists gets two rows: levels 3 and 2 are stored as (2, 3) and (3, 2).
        for (const auto &[list, level] : {std::pair{2, word.hsk2}, std::pair{3, word.hsk3}}) {
            if (level == 0)
                continue;
            sqlite3_bind_int(listInsert, 1, list);
            sqlite3_bind_int(listInsert, 2, level);
            bindUtf8(listInsert, 3, word.simplified);
            bindUtf8(listInsert, 4, reading);
            bindLevel(listInsert, 5, matched.isEmpty() ? 0 : matched.first() + 1);
            if (!listInsert.run(error))
                return false;
        }
        QStringList parts, measureWords;
        if (!matched.isEmpty())
            hskFactsOfReading(word, reading, &parts, &measureWords);
        if (!parts.isEmpty() || !measureWords.isEmpty()) {
            // Taking the first match is valid here because both lists stay empty when nothing
            // matched.
            sqlite3_bind_int(infoInsert, 1, matched.first() + 1);
            bindUtf8(infoInsert, 2, parts.join(QLatin1String(", ")));
            bindUtf8(infoInsert, 3, measureWords.join(QLatin1String(", ")));
            if (!infoInsert.run(error))
                return false;
        }
    }

    SqlStatement entryInsert(db, "INSERT INTO hsk_entries VALUES (?,?,?,?)", error);
    if (!entryInsert)
        return false;
    // Hash order is arbitrary, but the row id is the primary key and occurs once per entry, so
    // insertion order does not matter.
    for (auto it = levelsByRow.cbegin(); it != levelsByRow.cend(); ++it) {
        sqlite3_bind_int(entryInsert, 1, it.key());
        // The general level column takes the HSK 3.0 band, so a row found only in the 2.0 list has
        // NULL here.
        bindLevel(entryInsert, 2, it->hsk3);
        bindLevel(entryInsert, 3, it->hsk2);
        bindLevel(entryInsert, 4, it->hsk3);
        if (!entryInsert.run(error))
            return false;
    }
    // The HSK page lists one level of one list at a time.
    return execSql(db, "CREATE INDEX hsk_words_level ON hsk_words(list, level)", error);
}
