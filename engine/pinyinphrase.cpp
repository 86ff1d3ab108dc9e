#include "pinyinphrase.h"

#include <QSet>

#include <vector>

#include "searchtext.h"
#include "segmenter.h"

namespace {

constexpr int kLongestSyllable = 6;
// What a word across a space costs on top of its own cost: about a word's
// worth where spaces part words, less where they part syllables (learners
// space every syllable, yet 这 是 is likelier than 这时 for "zhe shi":
// a word across such a space must be about 20 times likelier than the
// syllables as words).
constexpr double kAcrossWordSpace = 4.0;
constexpr double kAcrossSyllableSpace = 3.0;
// A word across a space that no learner's list teaches, where every
// syllable stands apart: as much again as a piece of its own.
constexpr double kUntaughtAcrossSyllableSpace = kRankPieceCost;

// Whole syllables only ("ü" as "v" too).
bool isSyllable(QStringView letters)
{
    static const QSet<QString> syllables = [] {
        QSet<QString> set;
        for (const QString &syllable : allPinyinSyllables())
            set.insert(syllable);
        for (const char *umlaut : {"lv", "lve", "nv", "nve"})
            set.insert(QString::fromLatin1(umlaut));
        return set;
    }();
    return syllables.contains(letters.toString());
}

// ends[i]: the offsets one syllable after offset i, within its typed piece.
std::vector<std::vector<int>> syllableSteps(const TypedPinyin &typed)
{
    const int length = int(typed.letters.size());
    std::vector<std::vector<int>> steps(size_t(length) + 1);
    for (int at = 0; at < length; ++at) {
        int pieceEnd = length;
        for (int boundary : typed.boundaries) {
            if (boundary > at) {
                pieceEnd = boundary;
                break;
            }
        }
        for (int size = 1; size <= std::min(kLongestSyllable, pieceEnd - at); ++size) {
            if (isSyllable(QStringView(typed.letters).mid(at, size)))
                steps[size_t(at)].push_back(at + size);
        }
    }
    return steps;
}

// Whether some space-parted piece holds more than one syllable: then the
// learner joins the syllables of a word and parts words with spaces.
bool joinsSyllables(const TypedPinyin &typed, const std::vector<std::vector<int>> &steps)
{
    QList<int> edges = typed.spaces;
    edges.prepend(0);
    edges.append(int(typed.letters.size()));
    for (int i = 0; i + 1 < edges.size(); ++i) {
        const int from = edges.at(i), to = edges.at(i + 1);
        bool wholeSyllable = false;
        for (int end : steps[size_t(from)])
            wholeSyllable = wholeSyllable || end == to;
        if (!wholeSyllable)
            return true;
    }
    return false;
}

// Which offsets the rest of the text splits into syllables from.
std::vector<bool> offsetsSplittingToEnd(const std::vector<std::vector<int>> &steps, int length)
{
    std::vector<bool> splitsToEnd(size_t(length) + 1, false);
    splitsToEnd[size_t(length)] = true;
    for (int at = length - 1; at >= 0; --at) {
        for (int end : steps[size_t(at)])
            splitsToEnd[size_t(at)] = splitsToEnd[size_t(at)] || splitsToEnd[size_t(end)];
    }
    return splitsToEnd;
}

// Every end a run of whole syllables from `from` reaches, within a word's length.
std::vector<int> endsOfSyllableRuns(const std::vector<std::vector<int>> &steps, int from)
{
    std::vector<int> ends;
    std::vector<int> frontier{from};
    QSet<int> seen;
    while (!frontier.empty()) {
        const int at = frontier.back();
        frontier.pop_back();
        for (int end : steps[size_t(at)]) {
            if (end - from > kMostPhraseWordLetters || seen.contains(end))
                continue;
            seen.insert(end);
            ends.push_back(end);
            frontier.push_back(end);
        }
    }
    return ends;
}

} // namespace

QList<PhraseWord> splitPinyinPhrase(const TypedPinyin &typed, const PhraseWordFinder &find,
                                    const PairBonus &together)
{
    const int length = int(typed.letters.size());
    if (length == 0)
        return {};
    const std::vector<std::vector<int>> steps = syllableSteps(typed);
    const std::vector<bool> splitsToEnd = offsetsSplittingToEnd(steps, length);
    if (!splitsToEnd[0])
        return {};
    const bool wordsSpaced = joinsSyllables(typed, steps);

    // The words found, by the place they start at; each lattice word's key
    // is its index here.
    QList<PhraseWord> found;
    const LatticeWordsFrom wordsFrom = [&](int from) {
        QList<LatticeWord> words;
        if (!splitsToEnd[size_t(from)])
            return words;
        for (int to : endsOfSyllableRuns(steps, from)) {
            if (!splitsToEnd[size_t(to)])
                continue;
            for (const PhraseWord &word : find(from, to)) {
                const double spaceCost = wordsSpaced ? kAcrossWordSpace
                                         : kAcrossSyllableSpace + (word.taught ? 0 : kUntaughtAcrossSyllableSpace);
                double cost = word.cost;
                for (int space : typed.spaces)
                    cost += space > from && space < to ? spaceCost : 0;
                words.append({from, to, int(found.size()), cost});
                found.append(word);
            }
        }
        return words;
    };
    const PairBonus bonus = [&](int first, int second) {
        return together ? together(found.at(first).wordsKey, found.at(second).wordsKey) : 0.0;
    };
    QList<PhraseWord> words;
    for (const LatticeWord &word : cheapestWords(length, wordsFrom, bonus))
        words.append(found.at(word.key));
    return words;
}
