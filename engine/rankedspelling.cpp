// The ranked search's spelling side: which misspelt English words to
// correct, and to what. The search itself (rankedsearch.cpp) asks.
#include "rankedsearch.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <cmath>

#include "britishspelling.h"
#include "englishforms.h"
#include "pinyinsearch.h"
#include "rankedcollector.h"
#include "sqlitetext.h"

namespace {

// How near an English word must be to win over a word read as pinyin
// piece by piece: the slips learners make all the time, one at most.
constexpr double kPhraseSlip = 0.5;
// How near it must be to win over a weak reading piece by piece (one that
// needs 儿 r or "NG" as a word): one edit.
constexpr double kWeakPhraseSlip = 1.0;

} // namespace

QString RankedSearch::americanSpelling(const QString &word)
{
    const QStringList candidates = americanSpellings(word);
    if (candidates.isEmpty() || !m_spelling.available())
        return word;
    const int typed = vocabularyRank(word);
    QString best = word;
    int bestRank = 0;
    for (const QString &candidate : candidates) {
        const int rank = vocabularyRank(candidate);
        // A word the dictionary also writes ("theatre") takes the American
        // spelling only when that is commoner: "acre" is no "acer".
        if (rank > 0 && (typed == 0 || rank < typed) && (bestRank == 0 || rank < bestRank)) {
            best = candidate;
            bestRank = rank;
        }
    }
    return best;
}

int RankedSearch::vocabularyRank(const QString &word)
{
    int best = m_spelling.rank(word);
    for (const QString &form : dictionaryForms(word, irregularForms(word))) {
        const int rank = m_spelling.rank(form);
        if (rank > 0 && (best == 0 || rank < best))
            best = rank;
    }
    return best;
}

// A misspelling two words explain about as well ("sience": since,
// science) shows the best entry of the other right after the first.
QList<SearchHit> RankedSearch::withRunnerUp(QList<SearchHit> hits, const QString &runnerUp, int limit, int position)
{
    if (runnerUp.isEmpty() || hits.isEmpty())
        return hits;
    const QList<SearchHit> other = searchAsTyped(runnerUp, SearchMode::English, 1);
    const bool listed = !other.isEmpty() && std::any_of(hits.cbegin(), hits.cend(), [&](const SearchHit &hit) {
        return hit.wordsKey == other.first().wordsKey;
    });
    if (other.isEmpty() || listed || other.first().weight >= kAllWords)
        return hits;
    hits.insert(std::min<qsizetype>(position, hits.size()), other.first());
    if (hits.size() > limit)
        hits.resize(limit);
    return hits;
}

QList<SearchHit> RankedSearch::withEnglishSlip(QList<SearchHit> hits, const QString &text, SearchMode mode,
                                               int limit)
{
    // Short words read as pinyin lie a slip from too many English words.
    constexpr int kShortestSlipped = 4;
    if (mode != SearchMode::Auto || hits.isEmpty()
        || !std::all_of(hits.cbegin(), hits.cend(), [](const SearchHit &hit) { return hit.kind == MatchKind::Pinyin; }))
        return hits;
    const QueryPlan plan = planQuery(text, mode);
    if (plan.englishWords.size() != 1)
        return hits;
    const QString &word = plan.englishWords.constFirst();
    if (word.size() < kShortestSlipped || m_spelling.knows(word) || m_speller.accepts(word))
        return hits;
    SpellingCorrector::Candidate runnerUp;
    const SpellingCorrector::Candidate candidate = m_spelling.correct(word, 1, &runnerUp);
    const auto slipped = [](const SpellingCorrector::Candidate &c) {
        return !c.word.isEmpty() && c.edits <= kPhraseSlip;
    };
    // Only words still being typed read so: the slip is the likelier meaning.
    const bool onlyBegun = std::all_of(hits.cbegin(), hits.cend(), [](const SearchHit &hit) {
        return hit.weight >= kPrefixOnly;
    });
    const int place = onlyBegun ? 0 : 1;
    if (slipped(runnerUp) && !isRomanisedName(runnerUp.word))
        hits = withRunnerUp(hits, runnerUp.word, limit, place);
    if (slipped(candidate) && !isRomanisedName(candidate.word))
        hits = withRunnerUp(hits, candidate.word, limit, place);
    return hits;
}

QList<SearchHit> RankedSearch::withEnglishNeighbour(QList<SearchHit> hits, const QString &text, SearchMode mode,
                                                    int limit)
{
    const auto isEnglish = [](const SearchHit &hit) { return hit.kind == MatchKind::English; };
    if (mode != SearchMode::Auto || hits.isEmpty() || hits.first().kind != MatchKind::Pinyin
        || std::none_of(hits.cbegin(), hits.cend(), isEnglish))
        return hits;
    // A word of English, not a name's pinyin ("Xi'an"), and not one the
    // reading first already means ("lama": 喇嘛).
    const QueryPlan plan = planQuery(text, SearchMode::English);
    if (plan.englishWords.size() != 1 || !m_speller.accepts(plan.englishWords.constFirst())
        || meansTheWord(hits.first().wordsKey, plan))
        return hits;
    const QList<SearchHit> english = searchAsTyped(text, SearchMode::English, kCorrectionWindow);
    // Only an English word some sense is ("women"), not pinyin the English
    // merely mentions in names ("zhidao").
    if (english.isEmpty() || english.first().weight >= kKeyTierSpan
        || !std::all_of(english.cbegin(), english.cend(), isEnglish))
        return hits;
    const Correction correction = correctedSpelling(text, SearchMode::English, english);
    if (correction.text.isEmpty())
        return hits;
    // As English alone takes it: only for a better match than the text's own.
    const QList<SearchHit> better = searchAsTyped(correction.text, SearchMode::English, 1);
    const qint64 typedBest = correction.typedCounts ? std::min(english.first().weight, kAllWords) : kAllWords;
    if (better.isEmpty() || better.first().weight >= typedBest)
        return hits;
    return withRunnerUp(hits, correction.text, limit);
}

// The English writes names as their pinyin ("Zhengguo": 郑国, "Jintian"),
// and CC-CEDICT spells a name's reading with a capital.
bool RankedSearch::isRomanisedName(const QString &word)
{
    if (!readPinyin(word).valid)
        return false;
    const QList<SearchHit> best = searchAsTyped(word, SearchMode::English, 1);
    if (best.isEmpty())
        return false;
    sqlite3_bind_int(m_row, 1, best.first().wordsKey);
    const QString reading = sqlite3_step(m_row) == SQLITE_ROW ? columnText(m_row, 3) : QString();
    const bool name = !reading.isEmpty() && reading.at(0).isUpper();
    sqlite3_reset(m_row);
    return name;
}

bool RankedSearch::needsVowellessWord(const QList<SearchHit> &hits)
{
    static const QString vowels = QStringLiteral("aeiouv");
    for (const SearchHit &hit : hits) {
        sqlite3_bind_int(m_row, 1, hit.wordsKey);
        // Tone marks apart from their vowels: "ér" holds an e.
        const QString reading = sqlite3_step(m_row) == SQLITE_ROW
            ? columnText(m_row, 3).normalized(QString::NormalizationForm_D).toLower()
            : QString();
        sqlite3_reset(m_row);
        if (!reading.isEmpty() && std::none_of(reading.cbegin(), reading.cend(), [](QChar c) { return vowels.contains(c); }))
            return true;
    }
    return false;
}

QList<SearchHit> RankedSearch::englishWordByWord(const QString &text, int limit)
{
    const QueryPlan plan = planQuery(text, SearchMode::English);
    if (plan.englishWords.size() < 2 || !plan.characters.isEmpty())
        return {};
    QList<SearchHit> words;
    for (const QString &word : plan.englishWords) {
        const QList<SearchHit> best = searchAsTyped(word, SearchMode::English, 1);
        // Only a word some sense has, not one mentioned in passing.
        if (best.isEmpty() || best.first().weight >= kAllWords)
            continue;
        const bool listed = std::any_of(words.cbegin(), words.cend(),
                                        [&](const SearchHit &hit) { return hit.wordsKey == best.first().wordsKey; });
        if (!listed)
            words.append({best.first().wordsKey, MatchKind::SentenceWord, qint64(words.size())});
    }
    if (words.size() > limit)
        words.resize(limit);
    return words;
}

RankedSearch::Correction RankedSearch::correctedSpelling(const QString &text, SearchMode mode,
                                                         const QList<SearchHit> &hits)
{
    Correction none;
    // Good matches are never second-guessed: a sense, a headword, a reading
    // (even one still being typed: "zhongg").
    const QueryPlan plan = planQuery(text, mode);
    if (plan.englishWords.isEmpty())
        return none;
    // One word read as pinyin, piece by piece ("chiken": 吃 肯) or only with
    // the confusions input methods forgive ("lisen": 立身), is only a guess:
    // an English word a slip away ("chicken", "listen") is likelier. Read
    // with confusions, the word must not be pinyin itself: the English
    // writes place names so ("jintian" beside "jintien").
    const bool single = plan.englishWords.size() == 1 && !hits.isEmpty();
    const bool readAsPhrase = single && std::all_of(hits.cbegin(), hits.cend(), [](const SearchHit &hit) {
        return hit.kind == MatchKind::SentenceWord;
    });
    const bool readFuzzily = single && !plan.pinyinLastPartial
        && std::all_of(hits.cbegin(), hits.cend(), [](const SearchHit &hit) {
               return hit.kind == MatchKind::Pinyin && hit.weight >= kFuzzyAloneTier;
           });
    if (readAsPhrase || readFuzzily) {
        SpellingCorrector::Candidate runnerUp;
        const SpellingCorrector::Candidate candidate = m_spelling.correct(plan.englishWords.constFirst(), 1, &runnerUp);
        // A word that may be still being typed ("retur": re tu r) keeps the strict bar.
        const QString &word = plan.englishWords.constFirst();
        const bool weak = readAsPhrase && !m_spelling.beginsLongerWord(word) && needsVowellessWord(hits);
        const double slip = weak ? kWeakPhraseSlip : kPhraseSlip;
        const bool likelier = !candidate.word.isEmpty() && candidate.edits <= slip
            && (readAsPhrase || !readPinyin(candidate.word).valid);
        if (!likelier)
            return none;
        return {candidate.word, runnerUp.edits <= kPhraseSlip ? runnerUp.word : QString(), true};
    }
    if (std::any_of(hits.cbegin(), hits.cend(), [](const SearchHit &hit) { return hit.kind != MatchKind::English; }))
        return none;
    Correction correction;
    if (!hits.isEmpty() && hits.first().weight < kAllWords) {
        if (!foundOnlyAsMisspeltForm(plan))
            return commonerNeighbour(plan, hits);
        correction.typedCounts = false;
    }
    // The best completion of a word still being typed ("coffe": coffee).
    qint64 completion = 0;
    bool learnersCompletion = false;
    for (const SearchHit &hit : hits) {
        if (hit.kind == MatchKind::English && hit.weight >= kPrefixOnly) {
            completion = hit.weight - kPrefixOnly;
            learnersCompletion = hasLearnersWord({hit}, 1);
            break;
        }
    }
    QStringList words = plan.englishWords;
    bool changed = false;
    for (QString &word : words) {
        // A word the English uses is wrong only when one letter off.
        const bool known = m_spelling.knows(word);
        // A word of English the dictionary has no sense of ("fridge", the
        // genus "anser") is only taken for a slip of a far commoner one.
        if (m_spelling.isOtherEnglishWord(word) && words.size() == 1)
            return commonerNeighbour(plan, hits);
        // A word the speller takes that the dictionary's English never
        // uses ("appel", a fencing call) is likewise a slip of a far commoner one.
        if (!known && words.size() == 1 && m_speller.accepts(word))
            return commonerNeighbour(plan, hits);
        if ((known && words.size() > 1) || m_spelling.isOtherEnglishWord(word)
            || (!known && m_speller.accepts(word)))
            continue;
        SpellingCorrector::Candidate runnerUp;
        const SpellingCorrector::Candidate candidate =
            m_spelling.correct(word, known ? 1 : 2, words.size() == 1 ? &runnerUp : nullptr);
        if (candidate.word.isEmpty())
            continue;
        if (words.size() == 1 && completion > 0 && completion < kKeyTierSpan
            && candidate.cost >= std::log(double(completion))
            && !isLearnersSlip(word, candidate, learnersCompletion))
            continue;
        word = candidate.word;
        correction.runnerUp = runnerUp.word;
        changed = true;
    }
    if (changed)
        correction.text = words.join(QLatin1Char(' '));
    return correction;
}

RankedSearch::Correction RankedSearch::commonerNeighbour(const QueryPlan &plan, const QList<SearchHit> &hits)
{
    // Its best entry is none a learner learns, and a word a slip away is
    // commoner and finds one first ("calender": 砑 "to calender"; calendar: 日历).
    // Rarer than this, a word is one few learners look up ("chin" is not).
    constexpr int kRareRank = 20000;
    constexpr int kLooked = 1;
    if (plan.englishWords.size() != 1 || !m_learnersWord)
        return {};
    const QString &word = plan.englishWords.constFirst();
    const Correction respelt = agentNounMeant(word);
    if (!respelt.text.isEmpty())
        return respelt;
    const int typedRank = vocabularyRank(word);
    // Only what the word itself means counts, not longer words it begins ("appel": appellation).
    QList<SearchHit> matched;
    std::copy_if(hits.cbegin(), hits.cend(), std::back_inserter(matched),
                 [](const SearchHit &hit) { return hit.weight < kAllWords; });
    if ((typedRank > 0 && typedRank < kRareRank) || hasLearnersWord(matched, kLooked))
        return {};
    const auto completion = std::find_if(hits.cbegin(), hits.cend(),
                                         [](const SearchHit &hit) { return hit.weight >= kPrefixOnly; });
    const qint64 completionRank = completion == hits.cend() ? 0 : completion->weight - kPrefixOnly;
    const auto offered = [&](const SpellingCorrector::Candidate &candidate) {
        if (candidate.word.isEmpty() || candidate.edits > kPhraseSlip)
            return false;
        // A word the dictionary has senses of is only taken for one it sounds
        // like: "moth" is no "mouth", "mare" no "more".
        if (typedRank > 0 && (m_spelling.rank(candidate.word) >= typedRank || !soundsAlike(word, candidate.word)))
            return false;
        // A word still being typed ("beaut", "stat") is no slip of a word
        // rarer than its completion, nor of one that completes it.
        if (completionRank > 0
            && (candidate.word.startsWith(word) || !(m_spelling.rank(candidate.word) < completionRank)))
            return false;
        // With nothing found as typed, any entry of the word meant is better than none ("lemmon").
        return hits.isEmpty() || hasLearnersWord(searchAsTyped(candidate.word, SearchMode::English, 1), 1);
    };
    // Two such words ("wether": whether, weather) are both offered.
    SpellingCorrector::Candidate runnerUp;
    const SpellingCorrector::Candidate candidate = m_spelling.correct(word, 1, &runnerUp);
    const bool first = offered(candidate);
    const bool second = offered(runnerUp);
    if (first)
        return {candidate.word, second ? runnerUp.word : QString(), true};
    return {second ? runnerUp.word : QString(), QString(), true};
}

bool RankedSearch::isLearnersSlip(const QString &word, const SpellingCorrector::Candidate &candidate,
                                  bool learnersCompletion)
{
    // A word that begins only words no learner learns ("candel": candela)
    // is rather a slip made all the time of a word whose entry a learner
    // learns (candle: 蜡烛), unless that word is only the beginning of it.
    if (learnersCompletion || candidate.edits > kPhraseSlip || candidate.word.startsWith(word)
        || word.startsWith(candidate.word))
        return false;
    return hasLearnersWord(searchAsTyped(candidate.word, SearchMode::English, 1), 1);
}

RankedSearch::Correction RankedSearch::agentNounMeant(const QString &word)
{
    // Rarer than this, a word is no likelier meant than the form as read.
    constexpr int kRareRank = 20000;
    if (m_spelling.knows(word) || m_spelling.isOtherEnglishWord(word) || vocabularyRank(word) == 0)
        return {};
    SpellingCorrector::Candidate runnerUp;
    const SpellingCorrector::Candidate candidate = m_spelling.correct(word, 1, &runnerUp);
    for (const SpellingCorrector::Candidate &meant : {candidate, runnerUp}) {
        const int rank = meant.word.isEmpty() ? 0 : m_spelling.rank(meant.word);
        if (meant.edits <= kPhraseSlip && rank > 0 && rank < kRareRank && differsInMurmuredVowel(word, meant.word))
            return {meant.word, QString(), false};
    }
    return {};
}

bool RankedSearch::hasLearnersWord(const QList<SearchHit> &hits, int count)
{
    if (!m_learnersWord)
        return false;
    for (int i = 0; i < std::min<int>(count, int(hits.size())); ++i) {
        sqlite3_bind_int(m_learnersWord, 1, hits.at(i).wordsKey);
        const bool listed = sqlite3_step(m_learnersWord) == SQLITE_ROW;
        sqlite3_reset(m_learnersWord);
        if (listed)
            return true;
    }
    return false;
}

// "techer" read as "tech" + "-er" finds "high tech": a form the spelling
// rules allow of a word neither the dictionary nor the speller knows is
// no good match.
bool RankedSearch::foundOnlyAsMisspeltForm(const QueryPlan &plan)
{
    // A word the dictionary's English never uses matches only through its forms.
    if (plan.englishWords.size() != 1)
        return false;
    const QString &word = plan.englishWords.constFirst();
    return m_speller.available() && !m_spelling.knows(word) && !m_spelling.isOtherEnglishWord(word)
        && irregularForms(word).isEmpty() && !m_speller.accepts(word) && americanSpelling(word) == word
        && !isOverRegularForm(word);
}

bool RankedSearch::isOverRegularForm(const QString &word)
{
    constexpr int kShortestLemma = 2; // "goed"
    for (const char *ending : {"ed", "es", "s"}) {
        const QString suffix = QString::fromLatin1(ending);
        if (!word.endsWith(suffix) || word.size() - suffix.size() < kShortestLemma)
            continue;
        const QString lemma = word.chopped(suffix.size());
        if (m_spelling.rank(lemma) <= 0)
            continue;
        // "try" writes "tried", "baby" "babies".
        const bool consonantY = lemma.size() >= 2 && lemma.endsWith(QLatin1Char('y'))
            && !QStringLiteral("aeiou").contains(lemma.at(lemma.size() - 2));
        if (consonantY || hasIrregularForm(lemma))
            return true;
    }
    return false;
}

bool RankedSearch::hasIrregularForm(const QString &lemma)
{
    if (!m_lemmaForms)
        return false;
    bindText(m_lemmaForms, 1, lemma);
    const bool found = sqlite3_step(m_lemmaForms) == SQLITE_ROW;
    sqlite3_reset(m_lemmaForms);
    return found;
}
