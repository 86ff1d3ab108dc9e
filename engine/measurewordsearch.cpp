// The measure-word paths of the ranked search: "CL:" and a measure word in
// characters or pinyin, and a measure word asked for in English.
#include "rankedsearch.h"

#include <QDebug>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include "countednouns.h"
#include "englishforms.h"
#include "pinyinsearch.h"
#include "rankedcollector.h"
#include "searchtext.h"
#include "sqlitetext.h"

namespace {

// Nouns read for a measure word, to order by where they list it.
constexpr int kMeasureWordCandidates = 400;
// Entries of one reading looked at for its measure words.
constexpr int kMeasureWordReadings = 60;
// How much commoner a noun counts when it means what the measure word's own
// definition says it counts (间 "classifier for rooms": 房间 "room").
constexpr double kNamedNounFactor = 8;
// Nouns meaning the thing a "measure word for" query names, and the
// measure words each gives.
constexpr int kNounsOfThing = 5;
constexpr int kMeasureWordsPerNoun = 3;
constexpr qint64 kNounsAlike = 4;
// 个, as entries list it (traditional).
const QString kGeneralMeasureWord = QStringLiteral("個");
const QString kGeneralMeasureWordSimplified = QStringLiteral("个");
// How much commoner a noun counts for each example sentence that counts it
// with the measure word (一场比赛: 比赛 under 场 before 病 "illness"): the
// nouns used with it are the ones a teacher names first.
constexpr double kPerUseFactor = 16;
// A noun the sentences count with a measure word nearly as often as with 个
// (three times in four or more) takes that one as its own.
constexpr int kUsesAlikeOf = 4;
constexpr int kUsesAlikeAtLeast = 3;
// Nouns the sentences count with a measure word that no list gives it for,
// read at most.
constexpr int kUsedNounsAdded = 20;
// Nouns that name it after 个 come after every noun that names it first.
constexpr qint64 kAfterOwnNouns = kKeyTierSpan;
// Entries read for the readings of one character.
constexpr int kReadingsOfCharacter = 8;
// Measure words of one reading searched together: those taken by at least
// half as many nouns as the best.
constexpr int kReadingsAlike = 2;
// Nouns counted for a measure word: enough to tell a common one.
constexpr int kNounsCounted = 100;
// How much commoner a noun counts for the learners' level it is taught at
// (HSK 1 eightfold, 2 fourfold, 3 twice): the nouns a teacher names first
// (学校 under 所 before 机构 "institution", which 所's definition names).
double taughtFactor(int level)
{
    return level >= 1 && level <= 3 ? double(1 << (4 - level)) : 1.0;
}

// How much a measure word's noun is pushed down the list (besides where the
// entry lists it): by how many
// measure words it takes (a tree takes 棵 alone, a vegetable several), and
// by the verb senses the entry also has, whose uses its frequency counts
// too: most when it is first a verb (报道 "to report"), and by each verb
// sense after the noun (带 "belt", then "to wear", "to carry", "to bring"…).
double measureWordFit(qsizetype listed, const QString &english)
{
    constexpr double perVerbSense = 0.25;
    double fit = std::sqrt(double(std::max<qsizetype>(listed, 1)));
    if (english.startsWith(QLatin1String("to "))) {
        fit *= 8;
    } else {
        const QStringList definitions = english.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        fit *= 1 + perVerbSense * double(std::count_if(definitions.cbegin(), definitions.cend(), [](const QString &d) {
                   return d.startsWith(QLatin1String("to "));
               }));
    }
    return fit;
}

// A noun that names a measure word after 个, the measure word of any noun
// (人: 个, then 位), usually takes 个: it comes after every noun that names
// this one first or after a measure word of its own (牛: 条, 头); unless the
// sentences count it with this one nearly as often as with 个 (一份工作).
bool takesGeneralFirst(const QStringList &listed, int place, int used, int usedWithGeneral)
{
    const bool namedAfterGeneral = place > 0
                                   && (listed.constFirst() == kGeneralMeasureWord
                                       || listed.constFirst() == kGeneralMeasureWordSimplified);
    return namedAfterGeneral && used * kUsesAlikeOf < std::max(usedWithGeneral, 1) * kUsesAlikeAtLeast;
}

} // namespace

void RankedSearch::searchMeasureWord(const QString &measureWord, Collector *out)
{
    if (measureWord.isEmpty())
        return;
    // Entries list their measure words in traditional form: take the forms
    // of every entry written so in either script.
    QStringList forms{measureWord};
    QStringList simplifiedForms{measureWord};
    QStringList things;
    Collector entries;
    lookUpExact(int(KeyKind::Headword), measureWord, 0, MatchKind::Characters, 20, &entries);
    for (const SearchHit &hit : std::as_const(entries.hits)) {
        const QString traditional = headwordOf(hit.wordsKey, true);
        if (!forms.contains(traditional))
            forms.append(traditional);
        const QString simplified = headwordOf(hit.wordsKey, false);
        if (!simplifiedForms.contains(simplified))
            simplifiedForms.append(simplified);
        if (traditional == measureWord || simplified == measureWord)
            things += thingsCounted(englishOf(hit.wordsKey));
    }
    QList<std::pair<int, int>> usedNouns;
    const QHash<QString, int> uses = usesOf(simplifiedForms, &usedNouns);
    const QHash<QString, int> &generalUses = usesOfGeneral();
    // Reads the nouns a statement gives, each with the measure words it lists.
    const auto addNouns = [&](sqlite3_stmt *stmt, const QStringList &names, const QString &separator,
                              bool listedElsewhere = false) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const QStringList listed = columnText(stmt, 2).split(separator);
            int place = int(listed.size());
            for (const QString &form : names) {
                const int at = int(listed.indexOf(form));
                if (at >= 0)
                    place = std::min(place, at);
            }
            const QString noun = columnText(stmt, 5);
            const int used = uses.value(noun);
            const bool takesGeFirst = takesGeneralFirst(listed, place, used, generalUses.value(noun));
            const qint64 tier = takesGeFirst || listedElsewhere ? kAfterOwnNouns : 0;
            const QString english = columnText(stmt, 3);
            double fit = (1 + 2 * place) * measureWordFit(listed.size(), english);
            if (meansOneOf(english, things))
                fit /= kNamedNounFactor;
            fit /= taughtFactor(sqlite3_column_int(stmt, 4));
            fit /= 1 + kPerUseFactor * used;
            const qint64 weight = qint64(std::ceil(double(sqlite3_column_int64(stmt, 1)) * fit));
            out->add({sqlite3_column_int(stmt, 0), MatchKind::MeasureWord,
                      tier + std::min(weight, kKeyTierSpan - 1)});
        }
        if (rc != SQLITE_DONE)
            qDebug() << "search error, got " << rc << sqlite3_errmsg(m_db) << "for" << measureWord;
        sqlite3_reset(stmt);
    };
    QStringList quoted;
    for (const QString &form : std::as_const(forms))
        quoted.append(QLatin1Char('"') + QString(form).remove(QLatin1Char('"')) + QLatin1Char('"'));
    // The nouns that name this measure word first are the ones it is for
    // (棵 trees before vegetables that may also take it).
    bindText(m_classifiers, 1, quoted.join(QStringLiteral(" OR ")));
    sqlite3_bind_int(m_classifiers, 2, kMeasureWordCandidates);
    addNouns(m_classifiers, forms, QStringLiteral(","));
    // The nouns the HSK list gives it for, weighed alike; a noun the
    // dictionary lists it for keeps the dictionary's place.
    if (m_taughtClassifiers) {
        for (const QString &form : std::as_const(simplifiedForms)) {
            for (int rowid : nounsTaughtWith(form)) {
                if (out->index.contains(rowid))
                    continue;
                sqlite3_bind_int(m_taughtClassifiers, 1, rowid);
                addNouns(m_taughtClassifiers, simplifiedForms, QStringLiteral(", "));
            }
        }
    }
    // The nouns the sentences count with it though neither list names it
    // for them (一根头发), the most used first, after every noun a list
    // gives it for: a few uses are too few to put them before those.
    if (m_usedNoun) {
        std::stable_sort(usedNouns.begin(), usedNouns.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        int added = 0;
        for (const auto &[rowid, used] : std::as_const(usedNouns)) {
            if (added == kUsedNounsAdded)
                break;
            if (out->index.contains(rowid))
                continue;
            ++added;
            sqlite3_bind_int(m_usedNoun, 1, rowid);
            addNouns(m_usedNoun, forms + simplifiedForms, QStringLiteral(","), true);
        }
    }
}

const QList<int> &RankedSearch::nounsTaughtWith(const QString &measureWord)
{
    if (!m_taughtNounsRead) {
        m_taughtNounsRead = true;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT word_rowid, measure_words FROM hsk_word_info WHERE measure_words <> ''",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const QStringList listed = columnText(stmt, 1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
                for (const QString &word : listed)
                    m_taughtNouns[word].append(sqlite3_column_int(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
    }
    static const QList<int> none;
    const auto it = m_taughtNouns.constFind(measureWord);
    return it == m_taughtNouns.constEnd() ? none : *it;
}

const QHash<QString, int> &RankedSearch::usesOfGeneral()
{
    if (!m_generalUsesRead) {
        m_generalUsesRead = true;
        m_generalUses = usesOf({kGeneralMeasureWordSimplified});
    }
    return m_generalUses;
}

QHash<QString, int> RankedSearch::usesOf(const QStringList &measureWords, QList<std::pair<int, int>> *nounRows)
{
    QHash<QString, int> uses;
    if (!m_measureWordUses)
        return uses;
    for (const QString &measureWord : measureWords) {
        bindText(m_measureWordUses, 1, measureWord);
        while (sqlite3_step(m_measureWordUses) == SQLITE_ROW) {
            const int used = sqlite3_column_int(m_measureWordUses, 1);
            uses[columnText(m_measureWordUses, 0)] += used;
            if (nounRows && sqlite3_column_type(m_measureWordUses, 2) != SQLITE_NULL)
                nounRows->append({sqlite3_column_int(m_measureWordUses, 2), used});
        }
        sqlite3_reset(m_measureWordUses);
    }
    return uses;
}

QStringList RankedSearch::measureWordsRead(const QString &reading)
{
    QStringList words = measureWordsNounsTake(measureWordsReadAs(reading));
    // A tone that names no measure word nouns take was a slip: read it without.
    QString toneless = tonelessPinyin(reading);
    toneless.remove(QRegularExpression(QStringLiteral("[0-9]")));
    if (words.isEmpty() && toneless != reading)
        words = measureWordsNounsTake(measureWordsReadAs(toneless));
    return words;
}

QStringList RankedSearch::measureWordsNounsTake(const QList<std::pair<QString, QString>> &read)
{
    QList<std::pair<QString, int>> taken;
    for (const auto &[simplified, traditional] : read) {
        const int nouns = nounsTaking(traditional);
        if (nouns > 0)
            taken.append({simplified, nouns});
    }
    std::stable_sort(taken.begin(), taken.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList words;
    for (const auto &[word, nouns] : std::as_const(taken)) {
        // Readings about as well taken as the best stand beside it (jiàn 件
        // and jiān 间 for a toneless "jian").
        if (nouns * kReadingsAlike < taken.constFirst().second)
            break;
        words.append(word);
    }
    return words;
}

int RankedSearch::nounsTaking(const QString &traditional)
{
    bindText(m_classifiers, 1, QLatin1Char('"') + QString(traditional).remove(QLatin1Char('"')) + QLatin1Char('"'));
    sqlite3_bind_int(m_classifiers, 2, kNounsCounted);
    int nouns = 0;
    while (sqlite3_step(m_classifiers) == SQLITE_ROW)
        ++nouns;
    sqlite3_reset(m_classifiers);
    return nouns;
}

QList<std::pair<QString, QString>> RankedSearch::measureWordsReadAs(const QString &reading)
{
    Collector found;
    searchPinyin(planQuery(reading, SearchMode::Chinese), kMeasureWordReadings, &found, false);
    QStringList seen;
    QList<std::pair<QString, QString>> words;
    for (const SearchHit &hit : found.best(kMeasureWordReadings)) {
        // Only entries read as typed; a fuzzy or half-typed reading is another word.
        if (hit.weight >= kKeyTierSpan)
            break;
        const QString simplified = headwordOf(hit.wordsKey, false);
        if (simplified.size() == 1 && !seen.contains(simplified)
            && isMeasureWordReading(hit.wordsKey, simplified)) {
            seen.append(simplified);
            words.append({simplified, headwordOf(hit.wordsKey, true)});
        }
    }
    return words;
}

// 件 jiàn is one, 间 jiàn ("gap") is not, though 间 jiān is: the reading
// itself is called a classifier; a character none of whose readings is
// (双 "pair") is one when nouns name it as theirs.
bool RankedSearch::isMeasureWordReading(int wordsKey, const QString &character)
{
    const auto calledClassifier = [this](int key) { return englishOf(key).contains(QLatin1String("classifier")); };
    if (calledClassifier(wordsKey))
        return true;
    Collector readings;
    lookUpExact(int(KeyKind::Headword), character, 0, MatchKind::Characters, kReadingsOfCharacter, &readings);
    for (const SearchHit &hit : std::as_const(readings.hits)) {
        if (headwordOf(hit.wordsKey, false) == character && calledClassifier(hit.wordsKey))
            return false;
    }
    return someNounTakes(headwordOf(wordsKey, true));
}

bool RankedSearch::someNounTakes(const QString &traditional)
{
    bindText(m_classifiers, 1, QLatin1Char('"') + QString(traditional).remove(QLatin1Char('"')) + QLatin1Char('"'));
    sqlite3_bind_int(m_classifiers, 2, 1);
    const bool listed = sqlite3_step(m_classifiers) == SQLITE_ROW;
    sqlite3_reset(m_classifiers);
    return listed;
}

QStringList RankedSearch::measureWordsOf(int wordsKey, bool *traditional)
{
    QStringList listed;
    *traditional = true;
    if (!m_measureWordsOf)
        return listed;
    sqlite3_bind_int(m_measureWordsOf, 1, wordsKey);
    if (sqlite3_step(m_measureWordsOf) == SQLITE_ROW) {
        listed = columnText(m_measureWordsOf, 0).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (listed.isEmpty()) {
            *traditional = false;
            for (const QString &word : columnText(m_measureWordsOf, 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                listed.append(word.trimmed());
        }
    }
    sqlite3_reset(m_measureWordsOf);
    return listed;
}

bool RankedSearch::searchMeasureWordFor(const QueryPlan &plan, Collector *out)
{
    static const QRegularExpression asked(QStringLiteral(
        "^(?:the )?(?:measure words?|classifiers?|mw|cl) (?:for|of) (?:an? |the )?(.+)$"));
    const QRegularExpressionMatch m = asked.match(plan.english);
    if (!m.hasMatch())
        return false;
    // The nouns whose sense is the thing, in its form or its dictionary form ("horses").
    const QString thing = m.captured(1);
    Collector nouns;
    for (const QString &form : QStringList{thing} + dictionaryForms(thing, irregularForms(thing)))
        lookUpExact(int(KeyKind::English), form, 0, MatchKind::English, kNounsOfThing, &nouns);
    const QList<SearchHit> commonest = nouns.best(kNounsOfThing);
    // Each noun's measure words in the order it lists them, the commonest
    // noun's first. Only nouns about as common as the commonest speak for the
    // thing: 动物 "animal" names none, and 生命 "life; animal" is no animal's.
    qint64 order = 0;
    for (const SearchHit &noun : commonest) {
        if (noun.weight >= kKeyTierSpan || noun.weight > kNounsAlike * std::max<qint64>(commonest.first().weight, 1))
            break;
        bool traditional = true;
        const QStringList listed = measureWordsOf(noun.wordsKey, &traditional);
        for (int place = 0; place < std::min<int>(int(listed.size()), kMeasureWordsPerNoun); ++place) {
            Collector entries;
            lookUpExact(int(KeyKind::Headword), listed.at(place), 0, MatchKind::MeasureWord, 8, &entries);
            for (const SearchHit &entry : std::as_const(entries.hits)) {
                if (headwordOf(entry.wordsKey, traditional) == listed.at(place)
                    && isMeasureWordReading(entry.wordsKey, headwordOf(entry.wordsKey, false))) {
                    out->add({entry.wordsKey, MatchKind::MeasureWord, order++});
                    break;
                }
            }
        }
    }
    return true;
}
