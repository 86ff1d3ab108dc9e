#ifndef PAIRBONUS_H
#define PAIRBONUS_H

#include <QHash>
#include <QString>

#include <optional>

#include "wordlattice.h"

struct sqlite3;
struct sqlite3_stmt;

// The most two words side by side save in a split: about what a word 50
// times commoner saves, so a pair that goes together outweighs a commoner
// word that does not (想 喝 beside 想 和), never a far commoner one.
constexpr double kMostPairBonus = 4.0;

// Which words go together, from the example sentences' "word_pairs": what
// an entry followed by another saves in a split of a sentence or phrase,
// from how much more often their forms stand side by side than chance puts
// them there; 0 for pairs never seen together (or without the table). On
// the caller's connection and thread.
class WordPairBonus
{
public:
    explicit WordPairBonus(sqlite3 *db);
    ~WordPairBonus();
    WordPairBonus(const WordPairBonus &) = delete;
    WordPairBonus &operator=(const WordPairBonus &) = delete;

    bool available() const { return m_after != nullptr; }

    // What the entries (words keys) save side by side, 0..kMostPairBonus.
    double between(int firstKey, int secondKey);
    // The same, as a split takes it; empty without the table.
    PairBonus asBonus();

private:
    const QString &formOf(int wordsKey);
    // Valid until the next look-up.
    const QHash<QString, double> &bondsAfter(const QString &form);
    std::optional<double> bondBetween(const QString &first, const QString &second);

    sqlite3_stmt *m_form = nullptr;
    sqlite3_stmt *m_after = nullptr;
    QHash<int, QString> m_forms;                  // cleared as it grows
    QHash<QString, QHash<QString, double>> m_bonds; // cleared as it grows
};

#endif // PAIRBONUS_H
