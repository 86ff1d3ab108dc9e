/*
 * Builds the table of known English words in two steps whose order matters: ranked words come from
 * search_terms, which must already be filled, and only then are WordNet's words added where no row
 * exists yet. A failing step stops the ones after it and makes the result false.
 */
#include "vocabulary.h"

#include "runsql.h"
#include "searchtext.h"

#include <algorithm>

namespace {

// Words WordNet has and the dictionary's English has not ("fridge",
// "lorry"), with rank -1: English as typed, never a misspelling of another.
bool addEnglishWords(sqlite3 *db, const WordNet *wordNet)
{
    if (!wordNet)
        return true;
    sqlite3_stmt *insert = nullptr;
    // OR IGNORE lets a word already present keep its rank, and the step still ends in SQLITE_DONE.
    if (sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO english_vocabulary VALUES (?, -1)", -1, &insert,
                           nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const QString &word : wordNet->words()) {
        if (word.isEmpty() || std::any_of(word.cbegin(), word.cend(), [](QChar c) {
                return c < QLatin1Char('a') || c > QLatin1Char('z');
            }))
            continue;
        const QByteArray utf8 = word.toUtf8();
        sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok;
}

} // namespace

bool writeEnglishVocabulary(sqlite3 *db, const WordNet *wordNet)
{
    // A term with weights 12 and kKeyTierSpan + 5 gets rank 12; with only the second weight it
    // gets 0.
    const QByteArray fill = QStringLiteral(
        "INSERT INTO english_vocabulary SELECT term, "
        "CASE WHEN min(weight) < %1 THEN min(weight) ELSE 0 END "
        "FROM search_terms WHERE kind = %2 AND term NOT GLOB '*[^a-z]*' GROUP BY term")
                                .arg(kKeyTierSpan)
                                .arg(int(KeyKind::English))
                                .toUtf8();
    return runSql(db, "CREATE TABLE english_vocabulary(word TEXT PRIMARY KEY, rank INTEGER NOT NULL) "
                      "WITHOUT ROWID")
           && runSql(db, fill.constData()) && addEnglishWords(db, wordNet);
}
