#include "searchterms.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "englishforms.h"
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
bool isOneCharacter(const QString &text)
{
    return text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate());
}

// A single character's definitions are its several meanings, each rarer
// than the one before of its kind (说 "to speak", then "to explain"); a
// word's later ones mostly say its meaning again. A character's later
// meaning counts this much less again by its place among the definitions
// of its kind, verbs or the others: 解释 "to explain" comes before 说, but
// 站 "station/to stand" stands first for "to stand".
double laterMeaningFactor(int placeOfKind)
{
    return 1.0 / (1.0 + placeOfKind);
}

// Each meaning's place among the definitions of its kind (see above).
QHash<int, int> placesOfKind(const QList<EnglishKey> &english, const QList<int> &meanings)
{
    QSet<int> verbDefinitions;
    for (const EnglishKey &key : english) {
        if (key.tier == KeyTier::WholeSense && key.verb && !key.loose)
            verbDefinitions.insert(key.position);
    }
    QHash<int, int> places;
    int verbs = 0, others = 0;
    for (int position : meanings)
        places.insert(position, verbDefinitions.contains(position) ? verbs++ : others++);
    return places;
}

// `kindPlaces`: a character's meanings' places among their kind, or null for a word.
double shareOf(const QList<const EnglishKey *> &senses, const QList<int> &meanings,
               const QHash<int, int> *kindPlaces)
{
    // "wait" for "to wait for" is a looser fit than a sense of its own.
    constexpr double looseShare = 0.3;
    // "break" for "to break out" is looser still: the adverb makes a verb of its own.
    constexpr double phrasalShare = 0.1;
    QHash<int, double> byDefinition;
    for (const EnglishKey *key : senses) {
        // Parts are mostly near-synonyms ("hello; hi"): each says much of it.
        double part = key->tier == KeyTier::WholeSense ? 1.0 : 0.5 + 0.5 / std::max(key->items, 1);
        if (key->loose)
            part *= key->phrasal ? phrasalShare : looseShare;
        double &covered = byDefinition[key->position];
        covered = std::max(covered, part);
    }
    double matched = 0, all = 0;
    for (auto it = byDefinition.cbegin(); it != byDefinition.cend(); ++it) {
        const int place = int(std::max<qsizetype>(meanings.indexOf(it.key()), 0));
        const double later = kindPlaces ? laterMeaningFactor(kindPlaces->value(it.key())) : 1.0;
        matched += it.value() * definitionWeight(place) * later;
    }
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

    // The score of the entry at this rank (1 = commonest); with fewer
    // entries than that, more than any.
    double scoreAt(int rank) const
    {
        if (rank < 1 || rank > m_scores.size())
            return std::numeric_limits<double>::infinity();
        return m_scores.at(rank - 1);
    }

private:
    QList<double> m_scores;
};

// The commonest words' counts are mostly their first meaning's, or a use
// the English does not name at all (把 marking the object, 要 "will", 一
// "one"). A far meaning of such a word (一 "whole", 会 "group", a synonym
// such as 要 "to ask for" -> "invite") counts as if the word were no
// commoner than the word at this rank: a word that means the term first
// then comes before it ("whole" 整个, "group" 团体, "to invite" 邀请).
constexpr int kFarMeaningRank = 100;

// A word whose counts are mostly a grammatical use (GrammaticalCounts) has
// its "to ..." senses (but not one found as a function word) count as if it were no commoner than the word at this
// rank: 把 "to hold" after 拿, 着 zhuó "to wear" after 穿.
constexpr int kGrammaticalUseRank = 300;

// A verb's sense answers a bare word half as well; a query with "to" asks
// for it (verbSenseKey).
constexpr double kVerbForBareWord = 0.5;

// How much less an entry fits the term than its frequency says: a bound form
// is rarer on its own, and a verb's sense is a weaker answer to a bare word
// ("to train" for "train", where 火车 is "train").
double fitFactor(const EnglishKey &key)
{
    // A bound form or a slang sense almost never answers a learner's word
    // alone (中 "(bound form) Chinese", 婆 "(bound form) grandmother").
    constexpr double weakSense = 1.0 / 12;
    double factor = 1.0;
    if (key.boundForm)
        factor *= weakSense;
    // The noun a verb sense has ("fever" of "to have a fever") answers as
    // weakly as the verb does a bare word.
    if (key.verb || key.loose)
        factor *= kVerbForBareWord;
    return factor;
}

// How well a key fits its entry, before frequency: a sense by its share of
// the entry's meaning, a word only mentioned by its place.
struct FittedKey
{
    QString term;
    KeyTier tier;
    double fit;
    bool verb = false;
    // A phrase that is only a minor meaning of its entry (早 "early/
    // morning/Good morning!").
    bool minorPhrase = false;
    // A phrase that is all the entry means (早上好 "Good morning!").
    bool solePhrase = false;
    // A meaning far down the entry's list, or one reached through a synonym
    // or an example (see kFarMeaningRank).
    bool far = true;
    // A bracketed example: a sense of its own, with no synonyms or narrower
    // words of its own (a pen's are no writing implement's).
    bool example = false;
};

// From this place among an entry's meanings on (0 = first; a character's
// among those of their kind, verbs or the others), a meaning is far down
// its list: 快 "rapid/quick" is quick as much as rapid, 一 "one/single/a/
// as soon as/entire; whole" is hardly ever "whole".
constexpr int kFirstFarMeaning = 2;

// Set phrases are often missing from the frequency lists (早上好 is
// counted as 早上 + 好). Where some entry means just the phrase, the entries
// that have it as a minor meaning (早 "early/morning/Good morning!") come
// after every entry the phrase is mostly about, whatever their frequency.
// A several-word sense is a minor meaning below this share of its entry's
// (a first or second definition is more, 车站 "rail station/bus stop"; a
// third is less)...
constexpr double kPhraseMeaningShare = 0.15;
// ...and all of it from this share on.
constexpr double kSolePhraseShare = 0.9;

bool isPhrase(const QString &term)
{
    return term.contains(QLatin1Char(' '));
}

// The head word of an entry's first sense is nearly a sense of its own
// (牛奶 "cow's milk", 中文 "Chinese language"): ranked with the senses, as
// one that fits this much less, an everyday word so named comes before a
// rare word that means the term exactly.
constexpr double kHeadOfFirstSense = 1.0 / 16;

// A definition that says again what an earlier one said ("car/automobile";
// WordNet knows them alike) is as much the entry's meaning as the earlier
// one: its senses count at that place. Only for words (the caller's part):
// a single character's definitions list its several meanings (快 "quick",
// later "clever"), a word's mostly say one again.
void placeRepeatedMeanings(QList<EnglishKey> *english, const QList<int> &meanings,
                           const WordNet *wordNet)
{
    if (!wordNet)
        return;
    const auto isSense = [&](const EnglishKey &key) {
        return key.tier <= KeyTier::SenseItem && !key.loose && meanings.contains(key.position);
    };
    for (EnglishKey &key : *english) {
        if (!isSense(key) || key.position == meanings.value(0, -1))
            continue;
        for (const EnglishKey &earlier : std::as_const(*english)) {
            if (earlier.position >= key.position)
                break;
            if (isSense(earlier) && earlier.verb == key.verb && wordNet->alike(earlier.term, key.term)) {
                key.position = earlier.position;
                break;
            }
        }
    }
}

// A verb's senses and the others' count apart: 掉 "to fall" first and
// "fall (in prices)" seventh is not a noun "fall" (nor, through WordNet, an
// "autumn") as much as it is the verb.
QString senseOf(const EnglishKey &key)
{
    return key.verb ? verbSenseKey(key.term) : key.term;
}

// Marks the senses the learners' list has the character use only inside
// words as bound forms.
void markBoundUses(QList<EnglishKey> *english, quint8 boundUses)
{
    for (EnglishKey &key : *english) {
        if (boundUses & (key.verb ? BoundVerbSenses : BoundOtherSenses))
            key.boundForm = true;
    }
}

// Whether `abbreviation` ("UK", "U.K.") is made of the initials of the
// name's capitalised words ("United Kingdom"; "of", "and" skipped).
bool isInitialsOf(const QString &abbreviation, const QString &name)
{
    QString initials;
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.at(0).isUpper())
            initials.append(word.at(0));
    }
    QString letters = abbreviation;
    letters.remove(QLatin1Char('.'));
    return letters.size() >= 2 && letters == initials;
}

// Abbreviations a sense gives in brackets after the name they shorten
// ("United Kingdom (UK)"), each with that name as its entry's English key.
// Bracketed text is no key otherwise: "(WHO)" only where it spells the
// name's initials.
QList<std::pair<QString, QString>> abbreviationsOf(const QString &english)
{
    static const QRegularExpression named(
        QStringLiteral("((?:[A-Z][\\w'-]*|of|and|for|the)(?: (?:[A-Z][\\w'-]*|of|and|for|the))*) \\(([A-Z][A-Z.]{1,7})\\)"));
    QList<std::pair<QString, QString>> found;
    for (auto it = named.globalMatch(english); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (isInitialsOf(match.captured(2), match.captured(1)))
            found.append({match.captured(2).remove(QLatin1Char('.')).toLower(), match.captured(1).toLower()});
    }
    return found;
}

// An abbreviation fits as a synonym of the name it shortens does.
constexpr double kAbbreviationFit = 1.0 / 8;

// Keys for the abbreviations of the entry's named senses, each fitting as
// the name's key fits, a little less.
void addAbbreviations(QList<FittedKey> *fitted, const QString &english)
{
    for (const auto &[abbreviation, name] : abbreviationsOf(english)) {
        double fit = 0;
        for (const FittedKey &key : std::as_const(*fitted)) {
            if (key.tier == KeyTier::WholeSense && key.term == name)
                fit = std::max(fit, key.fit);
        }
        if (fit > 0)
            fitted->append({abbreviation, KeyTier::WholeSense, fit * kAbbreviationFit, false, false, false, false});
    }
}

// How much less a sense fits a synonym of its word than the word itself
// (照片 "photograph" for "photo"): a direct sense of about the same
// frequency comes first (沙发 "sofa" before 床 "couch", a word a few times
// commoner), an everyday word still before a rare one.
constexpr double kSynonymFit = 1.0 / 8;

// A word glossed in brackets by a synonym of the sense meant ("hot
// (spicy)", one WordNet sense of both) also means that synonym, as loosely
// as any synonym: 辣 is "spicy". A bracketed context or label is no sense
// of the word ("cold (weather)", "sad (literary)").
QList<std::pair<QString, QString>> bracketedSynonymsOf(const QString &english, const WordNet &wordNet)
{
    static const QRegularExpression glossed(QStringLiteral("^\\s*([a-z]+) \\(([a-z]+)\\)\\s*$"));
    QList<std::pair<QString, QString>> found;
    for (const QString &definition : english.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        for (const QString &item : definition.split(QLatin1Char(';'))) {
            const QRegularExpressionMatch match = glossed.match(item);
            if (match.hasMatch() && match.captured(1) != match.captured(2)
                && wordNet.shareASense(match.captured(1), match.captured(2)))
                found.append({match.captured(2), match.captured(1)});
        }
    }
    return found;
}

void addBracketedSynonyms(QList<FittedKey> *fitted, const QString &english, const WordNet *wordNet)
{
    if (!wordNet)
        return;
    for (const auto &[gloss, word] : bracketedSynonymsOf(english, *wordNet)) {
        double fit = 0;
        for (const FittedKey &key : std::as_const(*fitted)) {
            if (key.tier == KeyTier::WholeSense && key.term == word && !key.verb)
                fit = std::max(fit, key.fit);
        }
        if (fit > 0)
            fitted->append({gloss, KeyTier::WholeSense, fit * kSynonymFit});
    }
}

// A general noun glossed by examples in brackets ("writing implement (pen,
// pencil etc)") also means each example WordNet has as a kind of it, as
// loosely as a synonym: 笔 is a "pen". Contexts are no kinds of the word
// ("satellite (channel etc)", "to wear (belt etc)", "full of (zeal etc)").
QList<std::pair<QString, QString>> bracketedExamplesOf(const QString &english, const WordNet &wordNet)
{
    static const QRegularExpression listed(QStringLiteral(
        "^\\s*([a-z][a-z' -]*[a-z]) \\(([a-z][a-z' -]*(?:, [a-z][a-z' -]*)*),? etc\\.?\\)\\s*$"));
    QList<std::pair<QString, QString>> found;
    for (const QString &definition : english.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        for (const QString &item : definition.split(QLatin1Char(';'))) {
            const QRegularExpressionMatch match = listed.match(item);
            if (!match.hasMatch() || match.captured(1).startsWith(QLatin1String("to ")))
                continue;
            const QString head = match.captured(1);
            // A phrase WordNet lacks is a kind of its last word ("bottom garment").
            const QString broader = wordNet.knows(head) ? head : head.section(QLatin1Char(' '), -1);
            for (QString example : match.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                example = example.trimmed();
                if (example.startsWith(QLatin1String("or ")) || example.startsWith(QLatin1String("and ")))
                    example = example.section(QLatin1Char(' '), 1);
                if (example != head && wordNet.isKindOf(example, broader))
                    found.append({example, head});
            }
        }
    }
    return found;
}

// An example of a sense fits as loosely as a synonym of it (see kSynonymFit).
constexpr double kExampleFit = kSynonymFit;

void addBracketedExamples(QList<FittedKey> *fitted, const QString &english, const WordNet *wordNet)
{
    if (!wordNet)
        return;
    for (const auto &[example, head] : bracketedExamplesOf(english, *wordNet)) {
        double fit = 0;
        for (const FittedKey &key : std::as_const(*fitted)) {
            if (key.tier == KeyTier::WholeSense && key.term == head && !key.verb)
                fit = std::max(fit, key.fit);
        }
        if (fit > 0)
            fitted->append({example, KeyTier::WholeSense, fit * kExampleFit, false, false, false, true, true});
    }
}

QList<FittedKey> fittedKeys(const WordRow &row, const WordNet *wordNet, quint8 boundUses)
{
    const QString &englishText = row.english;
    QList<EnglishKey> english = englishKeys(englishText);
    markBoundUses(&english, boundUses);
    const QList<int> meanings = meaningPositions(englishText);
    const bool oneCharacter = isOneCharacter(row.simplified);
    if (!oneCharacter)
        placeRepeatedMeanings(&english, meanings, wordNet);
    const QHash<int, int> kindPlaces = oneCharacter ? placesOfKind(english, meanings) : QHash<int, int>();
    // A character's place among the meanings of its kind (给 "to; for/to
    // give": its first verb), a word's among all its meanings.
    const auto meaningPlace = [&](int position) {
        return oneCharacter ? kindPlaces.value(position) : int(std::max<qsizetype>(meanings.indexOf(position), 0));
    };
    QHash<QString, QList<const EnglishKey *>> senses;
    for (const EnglishKey &key : english) {
        if (key.tier <= KeyTier::SenseItem)
            senses[senseOf(key)].append(&key);
    }
    QList<FittedKey> fitted;
    fitted.reserve(english.size());
    for (const EnglishKey &key : english) {
        const KeyTier tier = key.tier == KeyTier::SenseItem ? KeyTier::WholeSense : key.tier;
        double fit = fitFactor(key);
        bool minorPhrase = false, solePhrase = false;
        if (tier == KeyTier::WholeSense) {
            const QList<const EnglishKey *> &same = senses.value(senseOf(key));
            fit *= shareOf(same, meanings, oneCharacter ? &kindPlaces : nullptr);
            // Whether a phrase is a minor meaning goes by its place alone (找
            // "to try to find/to look for" is "look for" as much as a word is).
            // A restricted use (slang, humorous) is never what a phrase mostly means.
            const double share = shareOf(same, meanings, nullptr);
            minorPhrase = (share < kPhraseMeaningShare || key.boundForm) && isPhrase(key.term);
            solePhrase = share >= kSolePhraseShare && !key.boundForm && isPhrase(key.term);
        } else {
            fit *= 4.0 / (4 + std::min(key.position, 12));
        }
        const bool far = meaningPlace(key.position) >= kFirstFarMeaning;
        fitted.append({key.term, tier, fit, key.verb, minorPhrase, solePhrase, far});
        if (tier == KeyTier::HeadWord && key.twoWordName && !meanings.isEmpty()
            && key.position == meanings.first())
            fitted.append({key.term, KeyTier::WholeSense, fit * kHeadOfFirstSense, false, false, false, false});
    }
    addAbbreviations(&fitted, englishText);
    addBracketedSynonyms(&fitted, englishText, wordNet);
    addBracketedExamples(&fitted, englishText, wordNet);
    return fitted;
}

// Tier first, then rank: the entry's frequency times how well the key fits.
// A minor phrase's weights take the second half of the tier's span.
qint64 weightOf(KeyTier tier, double fit, double score, int rank, const RankScale &scale,
                bool minorPhrase = false)
{
    constexpr qint64 half = kKeyTierSpan / 2;
    if (minorPhrase)
        return qint64(tier) * kKeyTierSpan + half + std::clamp<qint64>(scale.rankOf(score, rank, fit), 1, half - 1);
    return qint64(tier) * kKeyTierSpan
           + std::clamp<qint64>(scale.rankOf(score, rank, fit), 1, kKeyTierSpan - 1);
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

// A word the frequency lists lack takes its frequency from this many uses
// in the example sentences or more, at this share.
constexpr int kFewestSentenceUses = 3;
constexpr double kSentenceUseShare = 0.5;

// How the example sentences move entries within one English key's entries.
// The frequencies say how likely each entry is the word meant (its prior
// share); the sentences' links, counted as that many more observations, give
// a posterior share: 月亮, not 月, is how they say "moon". The weight takes
// the geometric mean of the two, so that neither the sentences' translators
// (who favour 父亲 over 爸爸) nor a common character's many other senses
// decide alone. Entries of a key no sentence links keep their weight.
class SentenceEvidence
{
public:
    SentenceEvidence(const QList<WordRow> &rows, const QList<double> &scores,
                     const TranslationLinks &links, const WordNet *wordNet, const QList<quint8> &boundUses)
    {
        if (links.isEmpty())
            return;
        QHash<Group, QList<Candidate>> groups;
        for (int row = 0; row < rows.size(); ++row) {
            if (scores.at(row) <= 0)
                continue;
            for (const FittedKey &key : fittedKeys(rows.at(row), wordNet, boundUses.value(row))) {
                if (key.tier > KeyTier::HeadWord || !links.linksWord(key.term))
                    continue;
                QList<Candidate> &candidates = groups[{key.term, key.tier}];
                const double prior = scores.at(row) * key.fit;
                // A row's keys come together, so its earlier one for this group is the last.
                if (!candidates.isEmpty() && candidates.constLast().row == row)
                    candidates.last().prior = std::max(candidates.constLast().prior, prior);
                else
                    candidates.append({row, prior});
            }
        }
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            weighGroup(it.key(), it.value(), rows, links);
    }

    // What to multiply the key's fit by (1 without evidence).
    double factorOf(int row, const QString &term, KeyTier tier) const
    {
        return m_factors.value({row, term, tier}, 1.0);
    }

private:
    struct Group
    {
        QString term;
        KeyTier tier;
        bool operator==(const Group &other) const { return tier == other.tier && term == other.term; }
        friend size_t qHash(const Group &group, size_t seed = 0)
        {
            return qHashMulti(seed, int(group.tier), group.term);
        }
    };
    struct Candidate
    {
        int row;
        double prior;
    };
    struct RowKey
    {
        int row;
        QString term;
        KeyTier tier;
        bool operator==(const RowKey &other) const
        {
            return row == other.row && tier == other.tier && term == other.term;
        }
        friend size_t qHash(const RowKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.row, int(key.tier), key.term);
        }
    };

    void weighGroup(const Group &group, const QList<Candidate> &candidates,
                    const QList<WordRow> &rows, const TranslationLinks &links)
    {
        // Entries written alike (王 wáng, 王 Wáng) share their form's links by prior.
        double priors = 0;
        QHash<QString, double> formPriors;
        for (const Candidate &candidate : candidates) {
            priors += candidate.prior;
            formPriors[rows.at(candidate.row).simplified] += candidate.prior;
        }
        double linked = 0;
        for (auto it = formPriors.cbegin(); it != formPriors.cend(); ++it)
            linked += links.links(group.term, it.key());
        if (linked <= 0 || priors <= 0)
            return;
        for (const Candidate &candidate : candidates) {
            const QString &form = rows.at(candidate.row).simplified;
            const double prior = candidate.prior / priors;
            const double observed =
                links.links(group.term, form) * candidate.prior / formPriors.value(form);
            const double posterior = (observed + kPriorWeight * prior) / (linked + kPriorWeight);
            m_factors.insert({candidate.row, group.term, group.tier}, std::sqrt(posterior / prior));
        }
    }

    // How many sentence links the frequencies' shares count for: a few, so
    // that a handful of sentences can already move a rare word up.
    static constexpr double kPriorWeight = 2.0;
    QHash<RowKey, double> m_factors;
};

// The subtitles' frequencies, checked against how often the example
// sentences use each word. Each score is multiplied by the square root of
// how much more or less often the sentences use the word than the subtitles
// predict, with ten uses added to either side so that a few sentences do not
// decide. The subtitles count 象 "elephant" as often as 大象, because they
// write it for 像 "like"; the sentences use it on its own hardly ever.
// A word without counts takes its uses in the sentences (see below).
QList<double> checkedAgainstSentences(const QList<WordRow> &rows, const QList<double> &scores,
                                      const TranslationLinks &links)
{
    if (links.isEmpty())
        return scores;
    constexpr double added = 10;
    QHash<QString, double> byForm;
    double all = 0;
    for (int i = 0; i < rows.size(); ++i) {
        byForm[rows.at(i).simplified] += scores.at(i);
        all += scores.at(i);
    }
    QList<double> checked = scores;
    for (int i = 0; i < rows.size(); ++i) {
        const WordRow &row = rows.at(i);
        const double expected = links.words() * byForm.value(row.simplified) / all;
        double observed = links.occurrences(row.simplified);
        if (row.traditional != row.simplified)
            observed += links.occurrences(row.traditional);
        checked[i] *= std::sqrt((observed + added) / (expected + added));
        // Set phrases the subtitles' segmenter cut up (早上好 "Good morning!"
        // as 早上 + 好) have no count there: the sentences' uses stand in,
        // at a discount, since example sentences favour what textbooks teach.
        if (scores.at(i) <= 0 && observed >= kFewestSentenceUses)
            checked[i] = kSentenceUseShare * all * observed / double(links.words());
    }
    return checked;
}

// What all entries' English says, for weighing one entry's keys.
struct SenseIndex
{
    QSet<QString> wholeSenses;  // every whole sense ("puppy", "dog")
    QSet<QString> solePhrases;  // phrases some entry means and only means
};

SenseIndex indexSenses(const QList<WordRow> &rows, const WordNet *wordNet, const QList<quint8> &boundUses)
{
    SenseIndex index;
    for (int i = 0; i < rows.size(); ++i) {
        for (const FittedKey &key : fittedKeys(rows.at(i), wordNet, boundUses.value(i))) {
            if (key.tier == KeyTier::WholeSense)
                index.wholeSenses.insert(key.term);
            if (key.solePhrase)
                index.solePhrases.insert(key.term);
        }
    }
    return index;
}

// How much commoner a word the learners' lists teach counts, for English
// keys: the frequencies count every use of a word, the lists how much a
// learner needs it (爱好 "hobby" before 嗜好, 出租车 "taxi" before 的 dī).
constexpr double kTaughtWordFactor = 2.0;

QList<double> withTaughtWords(QList<double> scores, const QList<bool> &taught)
{
    for (int i = 0; i < scores.size() && i < taught.size(); ++i) {
        if (taught.at(i))
            scores[i] *= kTaughtWordFactor;
    }
    return scores;
}

// A sense in the plural (蔬菜 "vegetables") also names one of them: the
// singular fits it this much less. Only where WordNet knows the singular
// and not the plural as a word of its own ("glasses", "goods", "news" are).
constexpr double kPluralSenseFit = 1.0 / 2;

QString singularSense(const QString &term, const WordNet &wordNet)
{
    if (isPhrase(term) || wordNet.knows(term))
        return QString();
    for (const QString &singular : singularForms(term)) {
        if (wordNet.knows(singular))
            return singular;
    }
    return QString();
}

// A narrower word fits the broader sense less still ("fridge" for 冰箱
// "refrigerator"): any sense worded so, or through a synonym, comes first.
constexpr double kNarrowerFit = 1.0 / 32;

// The same phrase worded another way, each with how well it still fits:
// without its articles ("take photograph" for 照相 "to take a photograph"),
// and that with one word replaced by a WordNet synonym ("take photo", "see
// doctor" for 看病 "to visit a doctor"), as loosely as a one-word synonym.
// Only short phrases: a long one is never typed word for word.
struct PhraseVariant
{
    QString term;
    double fit;
};

QList<PhraseVariant> phraseVariants(const QString &phrase, bool verb, const WordNet *wordNet)
{
    constexpr int kLongestPhrase = 4;
    QList<PhraseVariant> variants;
    const QString bare = withoutArticles(phrase);
    QStringList words = bare.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2 || words.size() > kLongestPhrase)
        return variants;
    if (bare != phrase)
        variants.append({bare, 1.0});
    if (!wordNet)
        return variants;
    for (int i = 0; i < words.size(); ++i) {
        const QString word = words.at(i);
        if (isFunctionWord(word))
            continue;
        for (const QString &synonym : wordNet->synonyms(word, verb && i == 0)) {
            if (synonym.contains(QLatin1Char(' ')))
                continue;
            words[i] = synonym;
            variants.append({words.join(QLatin1Char(' ')), kSynonymFit});
        }
        words[i] = word;
    }
    return variants;
}

// The highest scores some keys count with (see kFarMeaningRank, kGrammaticalUseRank).
struct ScoreCaps
{
    double far;
    double grammaticalUse;
};

// One entry's keys, each with its best weight.
QHash<Key, qint64> keysOf(int index, const WordRow &row, int rank, double spokenScore,
                          const RankScale &scale, const ScoreCaps &caps, const SentenceEvidence &evidence,
                          const WordNet *wordNet, const SenseIndex &senses, quint8 boundUses)
{
    const auto minorPhrase = [&senses](const QString &term, bool minor) {
        return minor && senses.solePhrases.contains(term);
    };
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
    // A far meaning's score: the entry's, at most that of the far meanings' cap.
    const double farScore = std::min(spokenScore, caps.far);
    const double verbScore =
        boundUses & GrammaticalCounts ? std::min(spokenScore, caps.grammaticalUse) : spokenScore;
    for (const FittedKey &key : fittedKeys(row, wordNet, boundUses)) {
        const double fit = key.fit * evidence.factorOf(index, key.term, key.tier);
        // A key that is itself a function word (在 "to be at" -> "at") names
        // the grammatical use, and keeps the counts.
        const double ownScore = key.verb && !isFunctionWord(key.term) ? verbScore : spokenScore;
        const double keyFarScore = std::min(farScore, ownScore);
        const double keyScore = key.far ? keyFarScore : ownScore;
        add(KeyKind::English, key.term,
            weightOf(key.tier, fit, keyScore, rank, scale, minorPhrase(key.term, key.minorPhrase)));
        if (key.verb && key.tier == KeyTier::WholeSense)
            add(KeyKind::English, verbSenseKey(key.term),
                weightOf(key.tier, fit / kVerbForBareWord, keyScore, rank, scale,
                         minorPhrase(key.term, key.minorPhrase)));
        if (key.tier == KeyTier::WholeSense && isPhrase(key.term)) {
            for (const PhraseVariant &variant : phraseVariants(key.term, key.verb, wordNet)) {
                const bool minor = minorPhrase(variant.term, key.minorPhrase || variant.fit < 1.0);
                const double variantScore = variant.fit < 1.0 ? keyFarScore : keyScore;
                add(KeyKind::English, variant.term,
                    weightOf(key.tier, fit * variant.fit, variantScore, rank, scale, minor));
                if (key.verb)
                    add(KeyKind::English, verbSenseKey(variant.term),
                        weightOf(key.tier, fit * variant.fit / kVerbForBareWord, variantScore, rank, scale, minor));
            }
        }
        if (wordNet && key.tier == KeyTier::WholeSense && !key.verb) {
            const QString singular = singularSense(key.term, *wordNet);
            if (!singular.isEmpty())
                add(KeyKind::English, singular,
                    weightOf(key.tier, fit * kPluralSenseFit, keyScore, rank, scale));
        }
        if (wordNet && key.tier == KeyTier::WholeSense && !key.example) {
            // A phrase found through a synonym ("of course" for 自 "naturally")
            // is no meaning of the entry's own.
            for (const QString &synonym : wordNet->synonyms(key.term, key.verb)) {
                // A verb's synonym that is mostly a noun ("mouth" for 说 "to
                // speak") answers only a query with "to".
                if (!key.verb || wordNet->isMostlyVerb(synonym))
                    add(KeyKind::English, synonym,
                        weightOf(key.tier, fit * kSynonymFit, keyFarScore, rank, scale,
                                 minorPhrase(synonym, isPhrase(synonym))));
                if (key.verb)
                    add(KeyKind::English, verbSenseKey(synonym),
                        weightOf(key.tier, fit * kSynonymFit / kVerbForBareWord, keyFarScore, rank, scale,
                                 minorPhrase(synonym, isPhrase(synonym))));
            }
            if (!key.verb) {
                for (const QString &narrower : wordNet->narrowerWords(key.term)) {
                    // "puppy" has 小狗 of its own: no 狗 "dog" for it.
                    if (senses.wholeSenses.contains(narrower))
                        continue;
                    add(KeyKind::English, narrower,
                        weightOf(key.tier, fit * kNarrowerFit, keyFarScore, rank, scale, minorPhrase(narrower, isPhrase(narrower))));
                }
            }
        }
    }
    add(KeyKind::TonelessPinyin, row.pinyinToneless, rank);
    add(KeyKind::MarkedPinyin, row.pinyinSpaceless, rank);
    for (const QString &form : QStringList{row.simplified, row.traditional} + row.mergedForms) {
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

bool writeSearchTerms(sqlite3 *db, const QList<WordRow> &rows, const WordRanking &ranking,
                      const TranslationLinks &links, const WordNet *wordNet, const LearnerFacts &learner)
{
    const QList<double> spokenScores =
        withTaughtWords(checkedAgainstSentences(rows, ranking.spokenScores, links), learner.taught);
    const RankScale scale(spokenScores);
    const ScoreCaps caps{scale.scoreAt(kFarMeaningRank), scale.scoreAt(kGrammaticalUseRank)};
    const SentenceEvidence evidence(rows, spokenScores, links, wordNet, learner.boundUses);
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO search_terms VALUES (?,?,?,?)", -1, &insert,
                              nullptr) != SQLITE_OK) {
        QTextStream(stderr) << "search_terms: " << sqlite3_errmsg(db) << Qt::endl;
        return false;
    }
    const SenseIndex senses = indexSenses(rows, wordNet, learner.boundUses);
    bool ok = true;
    for (int i = 0; ok && i < rows.size(); ++i) {
        const QHash<Key, qint64> keys = keysOf(i, rows.at(i), ranking.ranks.at(i), spokenScores.at(i), scale,
                                               caps, evidence, wordNet, senses, learner.boundUses.value(i));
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
