#include "spelling.h"

#include <sqlite3.h>

#include <algorithm>
#include <QtAlgorithms>
#include <cmath>

#include "sqlitetext.h"

namespace {

// How much commoner a candidate one edit further must be to win: an edit
// costs as much as this factor of frequency ("coffe": coffee over coffer),
// so a near word beats a far one unless it is very rare ("theif": thief,
// not "this").
const double kEditCost = std::log(500.0);
// Words shorter than this are not corrected: too many words lie near them.
constexpr int kShortestCorrected = 3;

int maxEdits(const QString &word)
{
    return word.size() <= 4 ? 1 : 2;
}

} // namespace

namespace {

// Costs in half edits, so the table stays in integers.
constexpr int kHalf = 1;
constexpr int kWhole = 2;
// Longer words are compared by their first letters only.
constexpr int kLongestCompared = 47;

bool isSpellingVowel(char16_t c)
{
    switch (c) {
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'y':
        return true;
    default:
        return false;
    }
}

// The cost of writing `typed` where `meant` is: a vowel for another is
// the commonest slip of a learner ("seperate"), a letter that sounds the
// same nearly as common.
int substitutionCost(char16_t typed, char16_t meant, char16_t typedAfter, char16_t meantAfter)
{
    if (typed == meant)
        return 0;
    if (isSpellingVowel(typed) && isSpellingVowel(meant))
        return kHalf;
    // Letters that sound alike: "pensil", "offise", "sircle", "musik".
    const auto either = [typed, meant](char16_t a, char16_t b) {
        return (typed == a && meant == b) || (typed == b && meant == a);
    };
    // "c" sounds as "s" only before e, i or y ("misc" is no "miss"), and
    // "ch" as "sh" in words from French ("mashine").
    const auto softens = [](char16_t after) { return after == u'e' || after == u'i' || after == u'y'; };
    const bool softC = (meant == u'c' && softens(meantAfter)) || (typed == u'c' && softens(typedAfter))
        || (typedAfter == u'h' && meantAfter == u'h');
    // "v" and "w" are one sound in many learners' ears ("wery", "wisit").
    return (either(u'c', u's') && softC) || either(u'c', u'k') || either(u's', u'z') || either(u'v', u'w') ? kHalf
                                                                                                           : kWhole;
}

// The vowels of a word's first syllable (from, past the end), where a
// word is stressed more often than not: a learner hears that vowel and
// seldom writes another for it alone ("thum" is no "them"), while a vowel
// of a pair spelling one sound ("speach", "peeple") or of a later,
// murmured syllable ("seperate") is the commonest slip. A leading "y" is
// a consonant.
struct FirstSyllable
{
    int from = 0;
    int end = 0;
    bool contains(int index) const { return index >= from && index < end; }
    bool single() const { return end - from == 1; }
};

FirstSyllable firstSyllable(const char16_t *word, int length)
{
    FirstSyllable vowels;
    int i = length > 0 && word[0] == u'y' ? 1 : 0;
    while (i < length && !isSpellingVowel(word[i]))
        ++i;
    vowels.from = i;
    while (i < length && isSpellingVowel(word[i]))
        ++i;
    vowels.end = i;
    return vowels;
}

// A substitution at the meant word's letter `index`: a lone vowel of the
// first syllable written as a lone other vowel costs a whole edit.
int vowelCost(int cost, const FirstSyllable &meantFirst, int index, const char16_t *typed, int typedIndex, int n)
{
    if (cost != kHalf || !meantFirst.single() || !meantFirst.contains(index))
        return cost;
    const bool typedPaired = (typedIndex > 0 && isSpellingVowel(typed[typedIndex - 1]))
        || (typedIndex + 1 < n && isSpellingVowel(typed[typedIndex + 1]));
    return typedPaired || !isSpellingVowel(typed[typedIndex]) ? cost : kWhole;
}

// A word's ending "-or" and "-ow" sound alike to a learner (both end in a
// murmur where English drops its r): "mirrow" for mirror.
bool isMurmuredEnding(char16_t typed, char16_t meant, char16_t typedBefore, char16_t meantBefore)
{
    return typedBefore == u'o' && meantBefore == u'o'
        && ((typed == u'w' && meant == u'r') || (typed == u'r' && meant == u'w'));
}

// Letters English writes but does not sound, which learners leave out:
// "nife" (knife), "gost" (ghost), "onest" (honest), "autum" (autumn),
// "lisen" (listen), "anser" (answer), "sissors" (scissors), "chiken" (chicken).
bool isSilentLetter(char16_t letter, char16_t before, char16_t after)
{
    switch (letter) {
    case u'k': return after == u'n';
    case u'g': return after == u'n' || after == u'h';
    case u'w': return after == u'r' || (before == u's' && after != 0);
    case u'h': return before == 0 || before == u'g' || before == u'w' || before == u'c' || before == u'r';
    case u'b': return before == u'm' || after == u't';
    case u'n': return before == u'm' && after == 0;
    case u's': return before == u'i' && after == u'l'; // "island", "aisle"
    case u't': return before == u's' && (after == u'e' || after == u'l');
    case u'c': return after == u'k' || (before == u's' && (after == u'e' || after == u'i' || after == u'y'));
    default: return false;
    }
}

// The cost of a letter one word has and the other lacks, `neighbour`
// being the letter before it: a doubled letter ("tommorow") or a vowel
// left out ("vegtable") is a cheap slip.
int gapCost(char16_t letter, char16_t neighbour)
{
    return letter == neighbour || isSpellingVowel(letter) ? kHalf : kWhole;
}

// The cost of a letter the meant word has and the typed one lacks: as
// above, and a silent letter is cheap too.
int missingCost(char16_t letter, char16_t before, char16_t after)
{
    return isSilentLetter(letter, before, after) ? kHalf : gapCost(letter, before);
}

// Whether the meant word's letter `index` is a consonant said again across
// one vowel ("probably", "remember", "library"): learners say the two
// syllables as one and leave out the vowel and the echo ("probly",
// "rember", "libary"), so the echo costs what the vowel does.
bool isEchoedConsonant(const char16_t *word, int length, int index)
{
    const char16_t letter = word[index];
    if (isSpellingVowel(letter))
        return false;
    const bool echoesBefore = index >= 2 && word[index - 2] == letter && isSpellingVowel(word[index - 1]);
    const bool echoesAfter = index + 2 < length && word[index + 2] == letter && isSpellingVowel(word[index + 1]);
    return echoesBefore || echoesAfter;
}

// The letters a word has, a bit each (a-z; one more for any other). "p"
// and "h" share one, so that "ph" for "f" changes one letter as other
// slips do.
quint32 letterSet(QStringView word)
{
    quint32 set = 0;
    for (const QChar c : word) {
        char16_t u = c.unicode();
        if (u == u'h')
            u = u'p';
        set |= u >= u'a' && u <= u'z' ? 1u << (u - u'a') : 1u << 26;
    }
    return set;
}

// Fewest edits, as spellingDistance counts them, between words with these
// letters: each edit, half or whole, takes away at most one letter only
// the typed word has and one only the meant word has. Lets a search skip
// most words without comparing them.
double leastDistance(quint32 typed, quint32 meant)
{
    const int typedOnly = int(qPopulationCount(typed & ~meant));
    const int meantOnly = int(qPopulationCount(meant & ~typed));
    return 0.5 * std::max(typedOnly, meantOnly);
}

// Learners seldom get a word's first letter wrong unless it is silent or
// sounds alike ("sircle", "nife"): any other change there costs half again.
int atStart(int cost)
{
    return cost == kWhole ? kWhole + kHalf : cost;
}

// A word's first letter left out or added: a vowel there is a slip only
// when silent ("nite" is no "unite"); a silent letter stays cheap ("onest").
int firstLetterGap(char16_t letter, int cost)
{
    return cost == kHalf && isSpellingVowel(letter) ? kWhole : atStart(cost);
}

} // namespace

double spellingDistance(QStringView typedWord, QStringView meantWord, double limit)
{
    const char16_t *typed = typedWord.utf16();
    const char16_t *meant = meantWord.utf16();
    const int n = std::min<int>(int(typedWord.size()), kLongestCompared);
    const int m = std::min<int>(int(meantWord.size()), kLongestCompared);
    const int bound = int(std::floor(limit * kWhole));
    const double over = limit + 1;
    if (std::abs(n - m) * kHalf > bound)
        return over;
    // Rows i-3 to i of the table; "f" spelt "ph" looks back two cells, a
    // swap across a letter three.
    const FirstSyllable meantFirst = firstSyllable(meant, m);
    int rows[4][kLongestCompared + 1];
    int *earliest = rows[0], *before = rows[1], *previous = rows[2], *current = rows[3];
    // The best of the two rows before: every way through the table touches
    // one of three rows in a row.
    int previousBest = 0, beforeBest = 0;
    previous[0] = 0;
    for (int j = 1; j <= m; ++j)
        previous[j] = previous[j - 1]
            + (j == 1 ? firstLetterGap(meant[0], missingCost(meant[0], 0, m > 1 ? meant[1] : 0))
                      : atStart(missingCost(meant[j - 1], meant[j - 2], j < m ? meant[j] : 0)));
    for (int i = 1; i <= n; ++i) {
        const char16_t letter = typed[i - 1];
        const char16_t typedBefore = i > 1 ? typed[i - 2] : 0;
        const int extra = gapCost(letter, typedBefore);
        current[0] = previous[0] + (i == 1 ? firstLetterGap(letter, extra) : atStart(extra));
        int rowBest = current[0];
        for (int j = 1; j <= m; ++j) {
            const char16_t wanted = meant[j - 1];
            const char16_t meantBefore = j > 1 ? meant[j - 2] : 0;
            const char16_t meantAfter = j < m ? meant[j] : 0;
            int substituted = vowelCost(substitutionCost(letter, wanted, i < n ? typed[i] : 0, meantAfter), meantFirst, j - 1, typed, i - 1, n);
            if (i == n && j == m && isMurmuredEnding(letter, wanted, typedBefore, meantBefore))
                substituted = kHalf;
            int value = std::min({previous[j] + extra, current[j - 1] + (isEchoedConsonant(meant, m, j - 1) ? kHalf : missingCost(wanted, meantBefore, meantAfter)),
                                  previous[j - 1] + (i == 1 && j == 1 ? atStart(substituted) : substituted)});
            // Two neighbours swapped ("wierd", "hosue", "sitser"): as common
            // a slip of the keyboard as of the ear.
            if (i > 1 && j > 1 && letter == meantBefore && typedBefore == wanted && letter != wanted)
                value = std::min(value, before[j - 2] + kHalf);
            // "f" for "ph" ("elefant") and "ph" for "f".
            if (letter == u'f' && meantBefore == u'p' && wanted == u'h')
                value = std::min(value, previous[j - 2] + kHalf);
            if (wanted == u'f' && typedBefore == u'p' && letter == u'h')
                value = std::min(value, before[j - 1] + kHalf);
            // Two letters either side of a third swapped ("aminal", "revelant"):
            // one slip of the ear, not two letters wrong.
            if (i > 2 && j > 2 && letter != typed[i - 3] && letter == meant[j - 3] && typed[i - 3] == wanted
                && typedBefore == meantBefore)
                value = std::min(value, earliest[j - 3] + kWhole);
            current[j] = value;
            rowBest = std::min(rowBest, value);
        }
        if (rowBest > bound && previousBest > bound && beforeBest > bound)
            return over;
        beforeBest = previousBest;
        previousBest = rowBest;
        int *oldest = earliest;
        earliest = before;
        before = previous;
        previous = current;
        current = oldest;
    }
    return previous[m] > bound ? over : double(previous[m]) / kWhole;
}

namespace {

// The word as soundsAlike hears it.
QString murmuredKey(QStringView word)
{
    QString key;
    bool pastFirstVowels = false;
    bool inVowels = false;
    for (const QChar c : word) {
        const char16_t letter = c.toLower().unicode();
        const bool vowel = letter != u'y' && isSpellingVowel(letter);
        if (vowel) {
            if (pastFirstVowels) {
                if (!inVowels)
                    key.append(QLatin1Char('*'));
            } else if (!(letter == u'a' && inVowels && key.back() == u'e')) {
                // "ea" is often heard as "e" ("weather", "wether").
                key.append(QChar(letter));
            }
        } else if (letter == u'h' && key == QLatin1String("w")) {
            // "wh" is heard as "w" ("whether", "wether").
            continue;
        } else {
            pastFirstVowels = pastFirstVowels || inVowels;
            if (key.isEmpty() || key.back() != QChar(letter))
                key.append(QChar(letter));
        }
        inVowels = vowel;
    }
    return key;
}

} // namespace

bool soundsAlike(QStringView a, QStringView b)
{
    return murmuredKey(a) == murmuredKey(b);
}

bool differsInMurmuredVowel(QStringView a, QStringView b)
{
    if (a.size() != b.size() || !soundsAlike(a, b))
        return false;
    int differences = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) == b.at(i))
            continue;
        if (!isSpellingVowel(a.at(i).unicode()) || !isSpellingVowel(b.at(i).unicode()))
            return false;
        ++differences;
    }
    return differences == 1;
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
        m_byLength[word.size()].append({word, rank, std::log(double(rank)), letterSet(word)});
        m_sorted.append(word);
    }
    std::sort(m_sorted.begin(), m_sorted.end());
    sqlite3_reset(m_statement);
    // Commonest first, so a search can stop where no word is common enough to win.
    for (QList<Entry> &words : m_byLength)
        std::sort(words.begin(), words.end(), [](const Entry &a, const Entry &b) { return a.rank < b.rank; });
}

bool SpellingCorrector::knows(const QString &word)
{
    load();
    return m_ranks.value(word, -1) >= 0;
}

int SpellingCorrector::rank(const QString &word)
{
    load();
    return std::max(m_ranks.value(word, 0), 0);
}

bool SpellingCorrector::isOtherEnglishWord(const QString &word)
{
    load();
    return m_ranks.value(word, 0) < 0;
}

bool SpellingCorrector::beginsLongerWord(const QString &word)
{
    load();
    // The first word not before `word` is `word` itself or the next in order.
    auto next = std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), word);
    if (next != m_sorted.cend() && *next == word)
        ++next;
    return next != m_sorted.cend() && next->startsWith(word);
}

SpellingCorrector::Candidate SpellingCorrector::correct(const QString &word, int edits, Candidate *runnerUp)
{
    load();
    Candidate best;
    // The likeliest but one, if within `margin` of the best.
    Candidate second;
    const double margin = runnerUp ? kEditCost / 2 : 0;
    if (runnerUp)
        *runnerUp = Candidate();
    if (word.size() < kShortestCorrected)
        return best;
    const int limit = std::min(edits, maxEdits(word));
    const quint32 letters = letterSet(word);
    // The word's own length first: the likeliest, it sets the bar for the rest.
    QList<int> lengths{int(word.size())};
    for (int step = 1; step <= limit; ++step)
        lengths << int(word.size()) - step << int(word.size()) + step;
    for (int length : std::as_const(lengths)) {
        if (length < 1 || length >= m_byLength.size())
            continue;
        for (const Entry &entry : std::as_const(m_byLength.at(length))) {
            // How many edits this word may be off and still beat the best so far
            // (or come within the margin of it).
            const double allowed = best.word.isEmpty()
                ? limit
                : std::min<double>(limit, (best.cost + margin - entry.logRank) / kEditCost);
            if (allowed < 0)
                break; // rarer words follow: none can win
            if (entry.word == word || leastDistance(letters, entry.letters) > allowed)
                continue;
            const double distance = spellingDistance(word, entry.word, allowed);
            if (distance > allowed)
                continue;
            const Candidate found{entry.word, distance * kEditCost + entry.logRank, distance};
            if (best.word.isEmpty() || found.cost < best.cost) {
                second = best;
                best = found;
            } else if (second.word.isEmpty() || found.cost < second.cost) {
                second = found;
            }
        }
    }
    if (runnerUp && !second.word.isEmpty() && second.cost <= best.cost + margin)
        *runnerUp = second;
    return best;
}
