#include "pairbonus.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "sqlitetext.h"

namespace {

// Forms and their pairs kept between searches.
constexpr int kCachedForms = 4096;
// How much a seen pair's own likelihood counts beside its words' alone, as
// bigram models commonly weigh them.
constexpr double kPairShare = 0.75;

} // namespace

WordPairBonus::WordPairBonus(sqlite3 *db)
{
    if (sqlite3_prepare_v2(db, "SELECT simplified FROM words WHERE rowid = ?1", -1, &m_form, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT second, bond FROM word_pairs WHERE first = ?1", -1, &m_after, nullptr)
               != SQLITE_OK) {
        // An older database without the pairs: splits go by each word alone.
        sqlite3_finalize(m_after);
        m_after = nullptr;
    }
}

WordPairBonus::~WordPairBonus()
{
    sqlite3_finalize(m_form);
    sqlite3_finalize(m_after);
}

const QString &WordPairBonus::formOf(int wordsKey)
{
    const auto cached = m_forms.constFind(wordsKey);
    if (cached != m_forms.constEnd())
        return *cached;
    if (m_forms.size() >= kCachedForms)
        m_forms.clear();
    QString form;
    sqlite3_bind_int(m_form, 1, wordsKey);
    if (sqlite3_step(m_form) == SQLITE_ROW)
        form = columnText(m_form, 0);
    sqlite3_reset(m_form);
    return *m_forms.insert(wordsKey, form);
}

std::optional<double> WordPairBonus::bondBetween(const QString &first, const QString &second)
{
    const QHash<QString, double> &bonds = bondsAfter(first);
    const auto bond = bonds.constFind(second);
    if (bond == bonds.constEnd())
        return std::nullopt;
    return *bond;
}

const QHash<QString, double> &WordPairBonus::bondsAfter(const QString &form)
{
    const auto cached = m_bonds.constFind(form);
    if (cached != m_bonds.constEnd())
        return *cached;
    if (m_bonds.size() >= kCachedForms)
        m_bonds.clear();
    QHash<QString, double> bonds;
    bindText(m_after, 1, form);
    while (sqlite3_step(m_after) == SQLITE_ROW)
        bonds.insert(columnText(m_after, 0), sqlite3_column_double(m_after, 1));
    sqlite3_reset(m_after);
    return *m_bonds.insert(form, bonds);
}

double WordPairBonus::between(int firstKey, int secondKey)
{
    if (!m_after)
        return 0;
    // Copies: each look-up may grow or clear the caches the others point into.
    const QString first = formOf(firstKey);
    const QString second = formOf(secondKey);
    if (first.isEmpty() || second.isEmpty())
        return 0;
    const std::optional<double> bond = bondBetween(first, second);
    if (!bond)
        return 0;
    // The pair's own likelihood mixed with each word's alone, as a bigram
    // model interpolates them (kPairShare of the pair, the rest the word):
    // -ln of that mix, less the word's alone, is ln(1 + k e^bond) with
    // k = kPairShare / (1 - kPairShare). About the bond for pairs far above
    // chance, still something for a common pair about as often as chance.
    constexpr double pairOdds = kPairShare / (1 - kPairShare);
    return std::min(std::log1p(pairOdds * std::exp(*bond)), kMostPairBonus);
}

PairBonus WordPairBonus::asBonus()
{
    if (!m_after)
        return {};
    return [this](int firstKey, int secondKey) { return between(firstKey, secondKey); };
}
