#ifndef SEARCHTERMENTRIES_H
#define SEARCHTERMENTRIES_H

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <sqlite3.h>

#include "cedict.h"
#include "searchterms.h"
#include "translations.h"
#include "wordnet.h"

// What the builder weighs English keys with, in a test.
struct SearchTermInputs
{
    QHash<QString, double> movie; // subtitle counts by simplified form
    TranslationLinks links = {};
    const WordNet *wordNet = nullptr;
    QList<bool> taught = {};
    QList<quint8> boundUses = {};
};

// The simplified forms an English key finds, best first, as the ranked
// search reads them, from the builder's own `search_terms` in memory.
inline QStringList searchTermEntries(const QList<WordRow> &rows, const SearchTermInputs &inputs,
                                     const char *term)
{
    RankInputs counts;
    counts.movie = inputs.movie;
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    EXPECT_TRUE(writeSearchTerms(db, rows, rankWords(rows, counts), inputs.links, inputs.wordNet, {inputs.taught, inputs.boundUses}));
    QStringList entries;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT word_id FROM search_terms WHERE kind = 0 AND term = ? ORDER BY weight",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, term, -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        entries.append(rows.at(sqlite3_column_int(stmt, 0) - 1).simplified);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return entries;
}

#endif // SEARCHTERMENTRIES_H
