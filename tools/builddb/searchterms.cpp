#include "searchterms.h"

#include <QHash>
#include <QSet>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>

#include "searchtext.h"

namespace {

// Sorted by the primary key, so the look-ups are index seeks that stop at
// their limit; WITHOUT ROWID keeps it one B-tree.
const char *const createTable =
    "CREATE TABLE search_terms(kind INTEGER NOT NULL, term TEXT NOT NULL, "
    "weight INTEGER NOT NULL, word_id INTEGER NOT NULL, "
    "PRIMARY KEY(kind, term, weight, word_id)) WITHOUT ROWID";

// A definition's weight in an entry: earlier ones say more of what the entry
// means.
double definitionWeight(int position)
{
    return 1.0 / (1 + position);
}

// How much of an entry's meaning the senses equal to one term make up:
// each definition weighs by its place, and each of its "; " parts counts
// for a little more than its equal share.
// 老师 "teacher" is all about teachers; 先生, whose third part is "teacher", less so.
double shareOf(const QList<const EnglishKey *> &senses, int definitions)
{
    QHash<int, double> byDefinition;
    for (const EnglishKey *key : senses) {
        // Parts are mostly near-synonyms ("hello; hi"): each says much of it.
        const double part = key->tier == KeyTier::WholeSense ? 1.0 : 0.5 + 0.5 / std::max(key->items, 1);
        double &covered = byDefinition[key->position];
        covered = std::max(covered, part);
    }
    double matched = 0, all = 0;
    for (auto it = byDefinition.cbegin(); it != byDefinition.cend(); ++it)
        matched += it.value() * definitionWeight(it.key());
    for (int position = 0; position < definitions; ++position)
        all += definitionWeight(position);
    return all > 0 ? std::max(matched / all, 0.01) : 1.0;
}

// Tier first, then frequency rank. A sense counts as the entry's rank
// divided by its share of the entry's meaning; a bound form is rarer on its
// own. Words only mentioned count by their place.
qint64 weightOf(const EnglishKey &key, int rank, double share)
{
    const KeyTier tier = key.tier == KeyTier::SenseItem ? KeyTier::WholeSense : key.tier;
    double adjusted = tier == KeyTier::WholeSense
                          ? double(rank) / share
                          : double(rank) * (4 + std::min(key.position, 12)) / 4;
    if (key.boundForm)
        adjusted *= 3;
    return qint64(tier) * kKeyTierSpan
           + std::clamp<qint64>(qint64(adjusted), 1, kKeyTierSpan - 1);
}

struct Key
{
    KeyKind kind;
    QString term;
    bool operator==(const Key &other) const { return kind == other.kind && term == other.term; }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.kind), key.term);
}

// One entry's keys, each with its best weight.
QHash<Key, qint64> keysOf(const WordRow &row, int rank)
{
    QHash<Key, qint64> keys;
    auto add = [&keys](KeyKind kind, const QString &term, qint64 weight) {
        if (term.isEmpty())
            return;
        auto it = keys.find({kind, term});
        if (it == keys.end())
            keys.insert({kind, term}, weight);
        else if (weight < *it)
            *it = weight;
    };
    const QList<EnglishKey> english = englishKeys(row.english);
    QHash<QString, QList<const EnglishKey *>> senses;
    for (const EnglishKey &key : english) {
        if (key.tier <= KeyTier::SenseItem)
            senses[key.term].append(&key);
    }
    const int definitions = int(row.english.count(QLatin1Char('/'))) + 1;
    for (const EnglishKey &key : english) {
        const auto it = senses.constFind(key.term);
        const double share = it == senses.constEnd() ? 1.0 : shareOf(*it, definitions);
        add(KeyKind::English, key.term, weightOf(key, rank, share));
    }
    add(KeyKind::TonelessPinyin, row.pinyinToneless, rank);
    add(KeyKind::MarkedPinyin, row.pinyinSpaceless, rank);
    for (const QString &form : {row.simplified, row.traditional}) {
        add(KeyKind::Headword, form, rank);
        for (int i = 0; i < form.size(); ++i) {
            const int length = form.at(i).isHighSurrogate() && i + 1 < form.size() ? 2 : 1;
            add(KeyKind::HeadwordCharacter, form.mid(i, length), rank);
            i += length - 1;
        }
    }
    return keys;
}

} // namespace

bool writeSearchTerms(sqlite3 *db, const QList<WordRow> &rows, const QList<int> &ranks)
{
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO search_terms VALUES (?,?,?,?)", -1, &insert,
                              nullptr) != SQLITE_OK) {
        QTextStream(stderr) << "search_terms: " << sqlite3_errmsg(db) << Qt::endl;
        return false;
    }
    bool ok = true;
    for (int i = 0; ok && i < rows.size(); ++i) {
        const QHash<Key, qint64> keys = keysOf(rows.at(i), ranks.at(i));
        for (auto it = keys.cbegin(); ok && it != keys.cend(); ++it) {
            const QByteArray term = it.key().term.toUtf8();
            sqlite3_bind_int(insert, 1, int(it.key().kind));
            sqlite3_bind_text(insert, 2, term.constData(), int(term.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, it.value());
            sqlite3_bind_int(insert, 4, i + 1);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
    }
    if (!ok)
        QTextStream(stderr) << "search_terms insert failed: " << sqlite3_errmsg(db) << Qt::endl;
    sqlite3_finalize(insert);
    return ok;
}
