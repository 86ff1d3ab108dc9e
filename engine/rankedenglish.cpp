// The ranked search's English side: a query's senses as typed, in American
// spelling, as a verb ("to cook") or a noun ("a cold"), through its
// dictionary forms ("dogs", "went") and the activity gone to ("go
// shopping"). The search itself (rankedsearch.cpp) asks.
#include "rankedsearch.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

#include "englishforms.h"
#include "rankedcollector.h"
#include "searchtext.h"
#include "sqlitetext.h"

namespace {

// English: a sense equal to the word's dictionary form, between the senses
// equal to the word as typed and the head words (the builder stores none here).
constexpr qint64 kDictionaryForm = kKeyTierSpan;
// ...or among the senses, as this much rarer than its entry is: still
// before a compound the word only heads, which the builder weighs at 1/16
// (teeth: 牙 "tooth" before 假牙 "false teeth").
constexpr qint64 kDictionaryFormFactor = 10;
// A query that asks for a verb ("to cook"): senses that are no verb come
// after the verbs', within their tier.
constexpr qint64 kOtherThanVerb = kKeyTierSpan / 2;

// A full-text expression that the query syntax cannot misread: each word
// quoted (words hold only letters, digits and inner ' or -).
QString quotedWords(const QStringList &words, bool lastIsPrefix)
{
    QStringList parts;
    for (int i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        word.remove(QLatin1Char('"'));
        const bool prefix = lastIsPrefix && i + 1 == words.size();
        parts.append(QLatin1Char('"') + word + (prefix ? QStringLiteral("*\"") : QStringLiteral("\"")));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// British spellings find what the dictionary writes the American way, as
// the same words.
void RankedSearch::searchEnglish(const QueryPlan &plan, int limit, Collector *out)
{
    if (plan.englishWords.isEmpty())
        return;
    searchEnglishWords(plan, limit, out);
    QueryPlan american = plan;
    for (QString &word : american.englishWords)
        word = americanSpelling(word);
    if (american.englishWords == plan.englishWords)
        return;
    american.english = american.englishWords.join(QLatin1Char(' '));
    searchEnglishWords(american, limit, out);
}

// "a cold" is 感冒, not 冷: of the best English hits, a word the HSK list
// knows only as other parts of speech goes after the nouns, as "to cook"
// puts the verbs first.
void RankedSearch::weighNounsFirst(Collector *out)
{
    constexpr int kHitsWeighed = 20;
    for (const SearchHit &best : out->best(kHitsWeighed)) {
        if (best.kind == MatchKind::English && isNeverANoun(best.wordsKey))
            out->hits[out->index.value(best.wordsKey)].weight += kOtherThanVerb;
    }
}

bool RankedSearch::isNeverANoun(int wordsKey)
{
    if (!m_partsOfSpeech)
        return false;
    sqlite3_bind_int(m_partsOfSpeech, 1, wordsKey);
    QStringList tags;
    if (sqlite3_step(m_partsOfSpeech) == SQLITE_ROW)
        tags = columnText(m_partsOfSpeech, 0).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    sqlite3_reset(m_partsOfSpeech);
    // Nouns of every kind (n, nr, ns, ...) and verbs or adjectives used as nouns (vn, an).
    const auto nounLike = [](const QString &tag) {
        return tag.startsWith(QLatin1Char('n')) || tag == QLatin1String("vn") || tag == QLatin1String("an");
    };
    return !tags.isEmpty() && std::none_of(tags.cbegin(), tags.cend(), nounLike);
}

QString RankedSearch::activityGoneTo(const QStringList &words)
{
    const bool withTo = words.size() == 3 && words.first() == QLatin1String("to");
    if (words.size() != 2 && !withTo)
        return QString();
    const QString &go = words.at(withTo ? 1 : 0);
    const QString &doing = words.last();
    return go == QLatin1String("go") && doing.size() > 5 && doing.endsWith(QLatin1String("ing")) ? doing : QString();
}

void RankedSearch::searchEnglishWords(const QueryPlan &plan, int limit, Collector *out)
{
    const int english = int(KeyKind::English);
    // "to cook": the verbs first, then the other senses ("cook" the chef).
    const qint64 afterVerbs = plan.englishVerb ? kOtherThanVerb : 0;
    if (plan.englishVerb)
        lookUpExact(english, verbSenseKey(plan.english), 0, MatchKind::English, limit, out);
    lookUpExact(english, plan.english, afterVerbs, MatchKind::English, limit, out);
    // "to catch a cold" is the sense "to catch cold": the phrase keys are
    // also stored without their articles.
    const QString bare = withoutArticles(plan.english);
    if (plan.englishWords.size() > 1 && bare != plan.english) {
        if (plan.englishVerb)
            lookUpExact(english, verbSenseKey(bare), 0, MatchKind::English, limit, out);
        lookUpExact(english, bare, afterVerbs, MatchKind::English, limit, out);
    }
    // "to go shopping" is shopping (购物), "go swimming" swimming (游泳).
    const QString activity = activityGoneTo(plan.englishWords);
    if (!activity.isEmpty()) {
        lookUpExact(english, activity, 0, MatchKind::English, limit, out);
        // Of the verbs its spelling allows, the one whose best entry is best:
        // "skiing" is to ski, not "to sky".
        QList<SearchHit> best;
        for (const QString &verb : dictionaryForms(activity, irregularForms(activity))) {
            Collector found;
            lookUpExact(english, verbSenseKey(verb), 0, MatchKind::English, limit, &found);
            if (!found.hits.isEmpty() && (best.isEmpty() || found.hits.first().weight < best.first().weight))
                best = found.hits;
        }
        for (const SearchHit &hit : std::as_const(best))
            out->add(hit);
    }
    if (plan.englishWords.size() > 1) {
        lookUpFullText(m_englishText, quotedWords(plan.englishWords, false), kAllWords,
                       MatchKind::English, limit, out);
        lookUpFullText(m_englishText, quotedWords(plan.englishWords, true), kPrefixOnly,
                       MatchKind::English, limit, out);
    } else {
        searchDictionaryForm(plan.english, limit, out);
        if (plan.english.size() >= 3)
            lookUpPrefix(english, plan.english, kPrefixOnly, MatchKind::English, limit, out);
    }
}

// An inflected word ("dogs", "went", "making") also finds the senses equal
// to its dictionary form (狗, 去, 做): after the senses equal to the word as
// typed ("news", "glasses", "friends" have their own), before the rest. Of
// the forms its spelling allows ("using": use, us), the one whose best
// entry is commonest.
void RankedSearch::searchDictionaryForm(const QString &word, int limit, Collector *out)
{
    const auto isSense = [](const SearchHit &hit) { return hit.weight < kKeyTierSpan; };
    QList<SearchHit> best;
    QStringList forms = dictionaryForms(word, irregularForms(word));
    // "good-bye", "e-mail", "post-office": the dictionary may write the word
    // closed up or as two.
    if (word.contains(QLatin1Char('-'))) {
        forms.append(QString(word).remove(QLatin1Char('-')));
        forms.append(QString(word).replace(QLatin1Char('-'), QLatin1Char(' ')));
    }
    // "can't", "don't": the dictionary writes "cannot", "do not".
    if (word.endsWith(QLatin1String("n't")) && word.size() > 3) {
        const QString stem = word.chopped(3);
        forms.append(stem == QLatin1String("ca") ? QStringLiteral("cannot")
                     : stem == QLatin1String("wo") ? QStringLiteral("will not")
                                                   : stem + QStringLiteral(" not"));
    }
    // "bigger" is big, but "beginner" and "teacher" name who does it, not
    // the doing: an -er word never finds its stem's verb senses.
    const bool doerOrComparative = word.endsWith(QLatin1String("er"));
    // And an -er word the dictionary has as a word of its own is that word,
    // not a form: a shower is no show (节目), a corner no corn.
    if (doerOrComparative && hasSense(word, limit))
        return;
    for (const QString &form : std::as_const(forms)) {
        Collector found;
        lookUpExact(int(KeyKind::English), form, 0, MatchKind::English, limit, &found);
        QList<SearchHit> senses = found.hits;
        senses.removeIf([&](const SearchHit &hit) { return !isSense(hit); });
        if (doerOrComparative)
            withoutVerbSenses(form, limit, &senses);
        // The statement gives each form's entries best first.
        if (!senses.isEmpty() && (best.isEmpty() || senses.first().weight < best.first().weight))
            best = senses;
    }
    // An everyday word's form ("teeth": 牙齿) still beats a rare entry that
    // only names the form in passing ("false teeth").
    for (SearchHit hit : std::as_const(best)) {
        hit.weight = std::min(hit.weight + kDictionaryForm, hit.weight * kDictionaryFormFactor);
        out->add(hit);
    }
}

bool RankedSearch::hasSense(const QString &word, int limit)
{
    Collector found;
    lookUpExact(int(KeyKind::English), word, 0, MatchKind::English, limit, &found);
    // A few of the best are enough: a word of its own has a common entry.
    constexpr int kEntriesLooked = 5;
    for (const SearchHit &hit : found.best(kEntriesLooked)) {
        if (hit.weight >= kKeyTierSpan)
            break;
        static const QRegularExpression definitionEnd(QStringLiteral("[/;]"));
        for (const QString &definition : englishOf(hit.wordsKey).split(definitionEnd)) {
            if (normalizeEnglish(definition) == word)
                return true;
        }
    }
    return false;
}

void RankedSearch::withoutVerbSenses(const QString &word, int limit, QList<SearchHit> *senses)
{
    Collector verbs;
    lookUpExact(int(KeyKind::English), verbSenseKey(word), 0, MatchKind::English, limit, &verbs);
    QSet<int> verbEntries;
    for (const SearchHit &hit : std::as_const(verbs.hits))
        verbEntries.insert(hit.wordsKey);
    senses->removeIf([&](const SearchHit &hit) { return verbEntries.contains(hit.wordsKey); });
}

QStringList RankedSearch::irregularForms(const QString &word)
{
    QStringList forms;
    if (!m_forms)
        return forms;
    bindText(m_forms, 1, word);
    while (sqlite3_step(m_forms) == SQLITE_ROW)
        forms.append(columnText(m_forms, 0));
    sqlite3_reset(m_forms);
    return forms;
}
