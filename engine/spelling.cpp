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
// What a slip learners make all the time costs, in edits.
constexpr double kCheapEdit = 0.5;

int maxEdits(const QString &word)
{
    return word.size() <= 4 ? 1 : 2;
}

} // namespace

namespace {

bool isSpellingVowel(QChar c)
{
    return QStringLiteral("aeiouy").contains(c);
}

// The cost of writing `typed` where `meant` is: a vowel for another is
// the commonest slip of a learner ("seperate").
double substitutionCost(QChar typed, QChar meant)
{
    if (typed == meant)
        return 0;
    return isSpellingVowel(typed) && isSpellingVowel(meant) ? kCheapEdit : 1;
}

// The cost of a letter one word has and the other lacks, `neighbour`
// being the letter before it: a doubled letter ("tommorow") or a vowel
// left out ("vegtable") is a cheap slip.
double gapCost(QChar letter, QChar neighbour)
{
    return letter == neighbour || isSpellingVowel(letter) ? kCheapEdit : 1;
}

} // namespace

double spellingDistance(QStringView typed, QStringView meant, double limit)
{
    const int n = int(typed.size()), m = int(meant.size());
    const double over = limit + 1;
    if (std::abs(n - m) * kCheapEdit > limit)
        return over;
    const QChar none;
    // Rows i-2, i-1 and i of the table; the sound "f" spelt "ph" looks back two cells.
    std::vector<double> before(size_t(m) + 1), previous(size_t(m) + 1), current(size_t(m) + 1);
    previous[0] = 0;
    for (int j = 1; j <= m; ++j)
        previous[size_t(j)] = previous[size_t(j - 1)] + gapCost(meant[j - 1], j > 1 ? meant[j - 2] : none);
    for (int i = 1; i <= n; ++i) {
        const QChar letter = typed[i - 1];
        current[0] = previous[0] + gapCost(letter, i > 1 ? typed[i - 2] : none);
        double rowBest = current[0];
        for (int j = 1; j <= m; ++j) {
            const QChar wanted = meant[j - 1];
            double value = std::min({previous[size_t(j)] + gapCost(letter, i > 1 ? typed[i - 2] : none),
                                     current[size_t(j - 1)] + gapCost(wanted, j > 1 ? meant[j - 2] : none),
                                     previous[size_t(j - 1)] + substitutionCost(letter, wanted)});
            // Two letters swapped; two vowels swapped ("wierd") is cheap.
            if (i > 1 && j > 1 && letter == meant[j - 2] && typed[i - 2] == wanted && letter != wanted) {
                const bool vowels = isSpellingVowel(letter) && isSpellingVowel(wanted);
                value = std::min(value, before[size_t(j - 2)] + (vowels ? kCheapEdit : 1));
            }
            // "f" for "ph" ("elefant") and "ph" for "f".
            if (letter == QLatin1Char('f') && j > 1 && meant[j - 2] == QLatin1Char('p') && wanted == QLatin1Char('h'))
                value = std::min(value, previous[size_t(j - 2)] + kCheapEdit);
            if (wanted == QLatin1Char('f') && i > 1 && typed[i - 2] == QLatin1Char('p') && letter == QLatin1Char('h'))
                value = std::min(value, before[size_t(j - 1)] + kCheapEdit);
            current[size_t(j)] = value;
            rowBest = std::min(rowBest, value);
        }
        if (rowBest > limit)
            return over;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[size_t(m)], over);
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
            const double distance = spellingDistance(word, entry.word, limit);
            if (distance > limit)
                continue;
            const double cost = distance * kEditCost + std::log(double(entry.rank));
            if (best.word.isEmpty() || cost < best.cost)
                best = {entry.word, cost};
        }
    }
    return best;
}
