#include "searchterms.h"

#include <QHash>
#include <QSet>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "searchtext.h"

namespace {

// Sorted by the primary key, so the look-ups are index seeks that stop at
// their limit; WITHOUT ROWID keeps it one B-tree.
const char *const createTable =
    "CREATE TABLE search_terms(kind INTEGER NOT NULL, term TEXT NOT NULL, "
    "weight INTEGER NOT NULL, word_id INTEGER NOT NULL, "
    "PRIMARY KEY(kind, term, weight, word_id)) WITHOUT ROWID";

// A definition's weight in an entry: earlier ones say more of what the entry
// means, and CC-CEDICT lists the main sense first (做's "to write" comes second).
double definitionWeight(int position)
{
    return 1.0 / ((1.0 + position) * (1.0 + position));
}

// Definitions that say what the entry means: all but its measure words.
QList<int> meaningPositions(const QString &english)
{
    QList<int> positions;
    const QStringList definitions = english.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < definitions.size(); ++i) {
        const QString lowered = definitions.at(i).trimmed().toLower();
        if (!lowered.startsWith(QLatin1String("cl:")))
            positions.append(i);
    }
    return positions;
}

// How much of an entry's meaning the senses equal to one term make up:
// each definition weighs by its place, and each of its "; " parts counts
// for a little more than its equal share.
// 老师 "teacher" is all about teachers; 先生, whose third part is "teacher", less so.
double shareOf(const QList<const EnglishKey *> &senses, const QList<int> &meanings)
{
    // "wait" for "to wait for" is a looser fit than a sense of its own.
    constexpr double looseShare = 0.3;
    QHash<int, double> byDefinition;
    for (const EnglishKey *key : senses) {
        // Parts are mostly near-synonyms ("hello; hi"): each says much of it.
        double part = key->tier == KeyTier::WholeSense ? 1.0 : 0.5 + 0.5 / std::max(key->items, 1);
        if (key->loose)
            part *= looseShare;
        double &covered = byDefinition[key->position];
        covered = std::max(covered, part);
    }
    double matched = 0, all = 0;
    for (auto it = byDefinition.cbegin(); it != byDefinition.cend(); ++it)
        matched += it.value() * definitionWeight(int(std::max<qsizetype>(meanings.indexOf(it.key()), 0)));
    for (int place = 0; place < meanings.size(); ++place)
        all += definitionWeight(place);
    return all > 0 ? std::clamp(matched / all, 0.001, 1.0) : 1.0;
}

// Turns a frequency score back into the rank an entry that common would
// have, so English weights (frequency times share of meaning) sort on the
// same scale as the ranks the other keys store.
class RankScale
{
public:
    explicit RankScale(const QList<double> &scores)
    {
        for (double score : scores) {
            if (score > 0)
                m_scores.append(score);
        }
        std::sort(m_scores.begin(), m_scores.end(), std::greater<double>());
    }

    // An entry with no frequency keeps its rank, scaled by how much less it fits.
    qint64 rankOf(double score, int ownRank, double factor) const
    {
        if (score <= 0)
            return qint64(ownRank * std::max(1.0, 1.0 / factor));
        const double adjusted = score * factor;
        const auto after = std::upper_bound(m_scores.cbegin(), m_scores.cend(), adjusted,
                                            std::greater<double>());
        return qint64(after - m_scores.cbegin()) + 1;
    }

private:
    QList<double> m_scores;
};

// How much less an entry fits the term than its frequency says: a bound form
// is rarer on its own, and a verb's sense is a weaker answer to a bare word
// ("to train" for "train", where 火车 is "train").
double fitFactor(const EnglishKey &key)
{
    double factor = 1.0;
    if (key.boundForm)
        factor /= 3;
    if (key.verb)
        factor /= 2;
    return factor;
}

// Tier first, then rank. A sense counts as its entry's frequency times its
// share of the entry's meaning; words only mentioned count by their place.
qint64 weightOf(const EnglishKey &key, double score, int rank, double share, double fit,
                const RankScale &scale)
{
    const KeyTier tier = key.tier == KeyTier::SenseItem ? KeyTier::WholeSense : key.tier;
    const double factor = tier == KeyTier::WholeSense ? share * fit
                                                      : fit * 4.0 / (4 + std::min(key.position, 12));
    return qint64(tier) * kKeyTierSpan
           + std::clamp<qint64>(scale.rankOf(score, rank, factor), 1, kKeyTierSpan - 1);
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
QHash<Key, qint64> keysOf(const WordRow &row, int rank, double spokenScore, const RankScale &scale)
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
    const QList<int> meanings = meaningPositions(row.english);
    for (const EnglishKey &key : english) {
        const auto it = senses.constFind(key.term);
        const double share = it == senses.constEnd() ? 1.0 : shareOf(*it, meanings);
        add(KeyKind::English, key.term, weightOf(key, spokenScore, rank, share, fitFactor(key), scale));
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

bool writeSearchTerms(sqlite3 *db, const QList<WordRow> &rows, const WordRanking &ranking)
{
    const RankScale scale(ranking.spokenScores);
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO search_terms VALUES (?,?,?,?)", -1, &insert,
                              nullptr) != SQLITE_OK) {
        QTextStream(stderr) << "search_terms: " << sqlite3_errmsg(db) << Qt::endl;
        return false;
    }
    bool ok = true;
    for (int i = 0; ok && i < rows.size(); ++i) {
        const QHash<Key, qint64> keys =
            keysOf(rows.at(i), ranking.ranks.at(i), ranking.spokenScores.at(i), scale);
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
