#include "spelling.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sqlitetext.h"

namespace {

// How much commoner a candidate one edit further must be to win: an edit
// costs as much as this factor of frequency. "coffe": coffee over coffer.
const double kEditCost = std::log(40.0);
// Words shorter than this are not corrected: too many words lie near them.
constexpr int kShortestCorrected = 3;

int maxEdits(const QString &word)
{
    return word.size() <= 4 ? 1 : 2;
}

} // namespace

int editDistance(QStringView a, QStringView b, int limit)
{
    const int n = int(a.size()), m = int(b.size());
    if (std::abs(n - m) > limit)
        return limit + 1;
    // Three rows of the optimal-string-alignment table.
    std::vector<int> before(size_t(m) + 1), previous(size_t(m) + 1), current(size_t(m) + 1);
    for (int j = 0; j <= m; ++j)
        previous[size_t(j)] = j;
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        int rowBest = current[0];
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1,
                                  previous[size_t(j - 1)] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, before[size_t(j - 2)] + 1);
            current[size_t(j)] = value;
            rowBest = std::min(rowBest, value);
        }
        if (rowBest > limit)
            return limit + 1;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[size_t(m)], limit + 1);
}

SpellingCorrector::SpellingCorrector(sqlite3 *db)
{
    if (sqlite3_prepare_v2(db, "SELECT word, rank FROM english_vocabulary", -1, &m_statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SpellingCorrector::~SpellingCorrector()
{
    sqlite3_finalize(m_statement);
}

void SpellingCorrector::load()
{
    if (m_loaded || !m_statement)
        return;
    m_loaded = true;
    while (sqlite3_step(m_statement) == SQLITE_ROW) {
        const QString word = columnText(m_statement, 0);
        const int rank = sqlite3_column_int(m_statement, 1);
        m_ranks.insert(word, rank);
        if (rank <= 0)
            continue;
        if (m_byLength.size() <= word.size())
            m_byLength.resize(word.size() + 1);
        m_byLength[word.size()].append({word, rank});
    }
    sqlite3_reset(m_statement);
}

bool SpellingCorrector::knows(const QString &word)
{
    load();
    return m_ranks.value(word, -1) >= 0;
}

bool SpellingCorrector::isOtherEnglishWord(const QString &word)
{
    load();
    return m_ranks.value(word, 0) < 0;
}

SpellingCorrector::Candidate SpellingCorrector::correct(const QString &word, int edits)
{
    load();
    Candidate best;
    if (word.size() < kShortestCorrected)
        return best;
    const int limit = std::min(edits, maxEdits(word));
    const int from = std::max<int>(1, int(word.size()) - limit);
    const int to = std::min<int>(int(m_byLength.size()) - 1, int(word.size()) + limit);
    for (int length = from; length <= to; ++length) {
        for (const Entry &entry : std::as_const(m_byLength.at(length))) {
            if (entry.word == word)
                continue;
            const int distance = editDistance(word, entry.word, limit);
            if (distance > limit)
                continue;
            const double cost = distance * kEditCost + std::log(double(entry.rank));
            if (best.word.isEmpty() || cost < best.cost)
                best = {entry.word, cost};
        }
    }
    return best;
}
