#include "rankedsearch.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

#include "pinyinsearch.h"
#include "rankedcollector.h"
#include "rankedresult.h"
#include "scriptmix.h"
#include "searchtext.h"
#include "segmenter.h"
#include "sqlitetext.h"

namespace {

// Offsets on top of the stored weights (tier * span + rank).
constexpr qint64 kStartsWith = 1 * kKeyTierSpan; // characters: words that start with the text
constexpr qint64 kContains = 2 * kKeyTierSpan;   // characters: words that contain it
// How much less a short toneless reading (one or two syllables) counts
// beside an English meaning.
constexpr qint64 kShortReadingFactor = 3;
constexpr int kShortReadingSyllables = 2;
// Spellings of a text mixing both scripts tried, and entries per character
// read for its simplified forms.
constexpr int kMixedScriptSpellings = 8;
constexpr int kCharacterEntries = 8;
// The smallest text greater than every text that starts with `prefix`.
QString prefixEnd(const QString &prefix)
{
    return prefix + QChar(0xffff);
}

} // namespace

QString matchKindName(MatchKind kind)
{
    switch (kind) {
    case MatchKind::English: return QStringLiteral("english");
    case MatchKind::Pinyin: return QStringLiteral("pinyin");
    case MatchKind::Characters: return QStringLiteral("characters");
    case MatchKind::MeasureWord: return QStringLiteral("measure word");
    case MatchKind::SentenceWord: return QStringLiteral("sentence");
    }
    return QString();
}

RankedSearch::RankedSearch(sqlite3 *db) : m_db(db), m_spelling(db)
{
    m_available =
        prepare("SELECT word_id, weight FROM search_terms WHERE kind = ?1 AND term = ?2 "
                "ORDER BY weight LIMIT ?3", &m_exact)
        && prepare("SELECT word_id, weight FROM search_terms WHERE kind = ?1 AND term > ?2 "
                   "AND term < ?3 ORDER BY weight LIMIT ?4", &m_prefix)
        && prepare("SELECT rowid, word_rank FROM words WHERE english MATCH ?1 "
                   "ORDER BY word_rank LIMIT ?2", &m_englishText)
        && prepareClassifiers()
        // Only what a result row shows: the long columns it skips cost time per row.
        && prepare("SELECT rowid, traditional, simplified, pinyin, tone_nums, english FROM words "
                   "WHERE rowid = ?1", &m_row);
    if (m_available) {
        m_pinyin = std::make_unique<PinyinSearch>(db);
        m_available = m_pinyin->available();
    }
    if (!m_available)
        m_unavailableReason = QString::fromUtf8(sqlite3_errmsg(m_db));
    // Made by a builder with WordNet; without it, spelling rules alone.
    if (!prepare("SELECT lemma FROM english_forms WHERE form = ?1 ORDER BY place", &m_forms))
        m_forms = nullptr;
    // A noun's measure words: CC-CEDICT's (traditional), else the HSK list's
    // (simplified), when the database has that list.
    if (!prepare("SELECT w.classifiers, coalesce(i.measure_words, '') FROM words w LEFT JOIN hsk_word_info i "
                 "ON i.word_rowid = w.rowid WHERE w.rowid = ?1", &m_measureWordsOf)
        && !prepare("SELECT classifiers, '' FROM words WHERE rowid = ?1", &m_measureWordsOf))
        m_measureWordsOf = nullptr;
    // A noun the HSK list gives measure words for (simplified, ", " between),
    // some of which CC-CEDICT lists none for (米 "rice": 粒).
    if (!prepare("SELECT w.rowid, w.word_rank, i.measure_words, w.english, "
                 "coalesce(min(coalesce(h.hsk2, 99), coalesce(h.hsk3, 99)), 99), w.simplified "
                 "FROM hsk_word_info i CROSS JOIN words w ON w.rowid = i.word_rowid "
                 "LEFT JOIN hsk_entries h ON h.word_rowid = i.word_rowid WHERE i.word_rowid = ?1",
                 &m_taughtClassifiers))
        m_taughtClassifiers = nullptr;
    if (!prepare("SELECT noun, uses, noun_rowid FROM measure_word_uses WHERE measure_word = ?1",
                 &m_measureWordUses))
        m_measureWordUses = nullptr;
    // A noun's measure words: CC-CEDICT's (traditional), else the HSK list's.
    if (!prepare("SELECT w.rowid, w.word_rank, CASE WHEN w.classifiers <> '' THEN w.classifiers "
                 "ELSE replace(coalesce(i.measure_words, ''), ', ', ',') END, w.english, "
                 "coalesce(min(coalesce(h.hsk2, 99), coalesce(h.hsk3, 99)), 99), w.simplified "
                 "FROM words w LEFT JOIN hsk_word_info i ON i.word_rowid = w.rowid "
                 "LEFT JOIN hsk_entries h ON h.word_rowid = w.rowid WHERE w.rowid = ?1", &m_usedNoun)
        && !prepare("SELECT rowid, word_rank, classifiers, english, 99, simplified FROM words WHERE rowid = ?1",
                    &m_usedNoun))
        m_usedNoun = nullptr;
    if (!prepare("SELECT 1 FROM english_forms WHERE lemma = ?1 LIMIT 1", &m_lemmaForms))
        m_lemmaForms = nullptr;
    if (!prepare("SELECT 1 FROM hsk_entries WHERE word_rowid = ?1", &m_learnersWord))
        m_learnersWord = nullptr;
    if (!prepare("SELECT parts_of_speech FROM hsk_word_info WHERE word_rowid = ?1", &m_partsOfSpeech))
        m_partsOfSpeech = nullptr;
    // Sentences are ordered shortest Chinese first.
    if (!prepare("SELECT s.chinese FROM sentence_english e JOIN sentences s ON s.id = e.sentence_id "
                 "WHERE e.text = ?1 ORDER BY e.sentence_id LIMIT 1", &m_sentenceEnglish))
        m_sentenceEnglish = nullptr;
}

// The nouns that take a measure word, with the lowest HSK level of either
// list (99: not taught) where the database has the lists.
bool RankedSearch::prepareClassifiers()
{
    return prepare("SELECT w.rowid, w.word_rank, w.classifiers, w.english, "
                   "coalesce(min(coalesce(h.hsk2, 99), coalesce(h.hsk3, 99)), 99), w.simplified "
                   "FROM words w LEFT JOIN hsk_entries h ON h.word_rowid = w.rowid "
                   "WHERE w.classifiers MATCH ?1 ORDER BY w.word_rank LIMIT ?2", &m_classifiers)
        || prepare("SELECT rowid, word_rank, classifiers, english, 99, simplified FROM words WHERE classifiers MATCH ?1 "
                   "ORDER BY word_rank LIMIT ?2", &m_classifiers);
}

RankedSearch::~RankedSearch()
{
    for (sqlite3_stmt *stmt : {m_exact, m_prefix, m_englishText, m_classifiers, m_taughtClassifiers,
                               m_measureWordUses, m_usedNoun, m_row, m_measureWordsOf, m_forms,
                               m_lemmaForms, m_learnersWord, m_sentenceEnglish, m_partsOfSpeech})
        sqlite3_finalize(stmt);
}

bool RankedSearch::prepare(const char *sql, sqlite3_stmt **stmt)
{
    return sqlite3_prepare_v2(m_db, sql, -1, stmt, nullptr) == SQLITE_OK;
}

void RankedSearch::collect(sqlite3_stmt *stmt, const QString &term, qint64 offset,
                           MatchKind matchKind, Collector *out)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out->add({sqlite3_column_int(stmt, 0), matchKind, offset + sqlite3_column_int64(stmt, 1)});
    // Never an empty list without a word: say why the rows ended.
    if (rc != SQLITE_DONE)
        qDebug() << "search error, got " << rc << sqlite3_errmsg(m_db) << "for" << term;
    sqlite3_reset(stmt);
}

void RankedSearch::lookUpExact(int kind, const QString &term, qint64 offset, MatchKind matchKind,
                               int limit, Collector *out)
{
    sqlite3_bind_int(m_exact, 1, kind);
    bindText(m_exact, 2, term);
    sqlite3_bind_int(m_exact, 3, limit);
    collect(m_exact, term, offset, matchKind, out);
}

void RankedSearch::lookUpPrefix(int kind, const QString &prefix, qint64 offset,
                                MatchKind matchKind, int limit, Collector *out)
{
    sqlite3_bind_int(m_prefix, 1, kind);
    bindText(m_prefix, 2, prefix);
    bindText(m_prefix, 3, prefixEnd(prefix));
    sqlite3_bind_int(m_prefix, 4, limit);
    collect(m_prefix, prefix, offset, matchKind, out);
}

void RankedSearch::lookUpFullText(sqlite3_stmt *stmt, const QString &expression, qint64 offset,
                                  MatchKind matchKind, int limit, Collector *out)
{
    bindText(stmt, 1, expression);
    sqlite3_bind_int(stmt, 2, limit);
    collect(stmt, expression, offset, matchKind, out);
}

QString RankedSearch::headwordOf(int wordsKey, bool traditional)
{
    sqlite3_bind_int(m_row, 1, wordsKey);
    QString form;
    if (sqlite3_step(m_row) == SQLITE_ROW)
        form = columnText(m_row, traditional ? 1 : 2);
    sqlite3_reset(m_row);
    return form;
}

QString RankedSearch::englishOf(int wordsKey)
{
    sqlite3_bind_int(m_row, 1, wordsKey);
    QString english;
    if (sqlite3_step(m_row) == SQLITE_ROW)
        english = columnText(m_row, 5);
    sqlite3_reset(m_row);
    return english;
}

int RankedSearch::headwordRank(const QString &word)
{
    Collector found;
    lookUpExact(int(KeyKind::Headword), word, 0, MatchKind::Characters, 1, &found);
    return found.hits.isEmpty() ? 0 : int(found.hits.first().weight);
}

void RankedSearch::searchCharacters(const QString &characters, int limit, Collector *out)
{
    const int headword = int(KeyKind::Headword);
    lookUpExact(headword, characters, 0, MatchKind::Characters, limit, out);
    lookUpPrefix(headword, characters, kStartsWith, MatchKind::Characters, limit, out);

    // Words that contain the text: candidates by its first character.
    const int first = characters.at(0).isHighSurrogate() && characters.size() > 1 ? 2 : 1;
    Collector containing;
    lookUpExact(int(KeyKind::HeadwordCharacter), characters.left(first), kContains,
                MatchKind::Characters, limit, &containing);
    for (const SearchHit &hit : std::as_const(containing.hits)) {
        if (characters.size() == first || headwordOf(hit.wordsKey, false).contains(characters)
            || headwordOf(hit.wordsKey, true).contains(characters))
            out->add(hit);
    }
}

QStringList RankedSearch::simplifiedFormsOf(const QString &character)
{
    Collector entries;
    lookUpExact(int(KeyKind::Headword), character, 0, MatchKind::Characters, kCharacterEntries, &entries);
    QStringList forms;
    for (const SearchHit &hit : std::as_const(entries.hits)) {
        const QString simplified = headwordOf(hit.wordsKey, false);
        if ((simplified == character || headwordOf(hit.wordsKey, true) == character)
            && !forms.contains(simplified))
            forms.append(simplified);
    }
    return forms;
}

bool RankedSearch::searchMixedScripts(const QString &characters, int limit, Collector *out)
{
    const int known = int(out->hits.size());
    const auto formsOf = [this](const QString &character) { return simplifiedFormsOf(character); };
    for (const QString &spelling : simplifiedSpellings(characters, formsOf, kMixedScriptSpellings)) {
        if (spelling != characters)
            lookUpExact(int(KeyKind::Headword), spelling, 0, MatchKind::Characters, limit, out);
    }
    return out->hits.size() > known;
}

// The English writes a place or person by its pinyin ("Pingyin, a county"):
// text that reads as that name's syllables found the name by its reading,
// not by a meaning, so it ranks as a reading still being typed.
void RankedSearch::weighNamesAsReadings(const QueryPlan &plan, Collector *out)
{
    for (SearchHit &hit : out->hits) {
        if (hit.kind == MatchKind::English && hit.weight < kKeyTierSpan && isNameReadAs(hit.wordsKey, plan))
            hit.weight += kPrefixOnly;
    }
}

bool RankedSearch::isNameReadAs(int wordsKey, const QueryPlan &plan)
{
    sqlite3_bind_int(m_row, 1, wordsKey);
    const QString reading = sqlite3_step(m_row) == SQLITE_ROW ? columnText(m_row, 3) : QString();
    sqlite3_reset(m_row);
    if (reading.isEmpty() || !reading.at(0).isUpper())
        return false;
    // The toneless key: marks and the dots of ü dropped.
    QString key;
    for (const QChar c : reading.toLower().normalized(QString::NormalizationForm_D)) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            key.append(c);
    }
    return key.startsWith(plan.tonelessPinyin);
}

// Whether the entry's English names the one English word typed: a reading
// that is also a loanword ("lama": 喇嘛 "lama, spiritual teacher").
bool RankedSearch::meansTheWord(int wordsKey, const QueryPlan &plan)
{
    return plan.englishWords.size() == 1 && englishWords(englishOf(wordsKey)).contains(plan.englishWords.first());
}

bool RankedSearch::searchPinyin(const QueryPlan &plan, int limit, Collector *out, bool forgiveEarly)
{
    bool marked = false;
    if (!plan.markedPinyin.isEmpty()) {
        const int before = int(out->hits.size());
        const int kind = int(KeyKind::MarkedPinyin);
        lookUpExact(kind, plan.markedPinyin, 0, MatchKind::Pinyin, limit, out);
        lookUpPrefix(kind, plan.markedPinyin, kPrefixOnly, MatchKind::Pinyin, limit, out);
        marked = out->hits.size() > before;
    }
    if (plan.tonelessPinyin.isEmpty())
        return marked;
    const int toneless = int(KeyKind::TonelessPinyin);
    // One syllable without tones names dozens of words ("he": 和, 喝, 河…),
    // and a word spelt like two ("name": 那么) is as often English; when the
    // text is an English word with a meaning of its own, that meaning is the
    // likelier one, so each such reading weighs less, unless the entry also
    // has that meaning ("lama": 喇嘛, "mama": 妈妈).
    QSet<int> meaningFound;
    for (const SearchHit &hit : std::as_const(out->hits)) {
        if (hit.kind == MatchKind::English && hit.weight < kKeyTierSpan)
            meaningFound.insert(hit.wordsKey);
    }
    const qint64 factor = !meaningFound.isEmpty() && !plan.pinyinLastPartial
            && readPinyin(plan.tonelessPinyin).syllables.size() <= kShortReadingSyllables
        ? kShortReadingFactor
        : 1;
    // The key forgets the syllables and tones typed ("xi'an" is no 先), so
    // each entry is weighed by its reading, and enough of them are read.
    const TypedPinyin &typed = plan.typedPinyin;
    Collector exact;
    lookUpExact(toneless, plan.tonelessPinyin, 0, MatchKind::Pinyin,
                typed.saysMoreThanKey() ? std::max(limit, kListLimit) : limit, &exact);
    for (SearchHit &hit : exact.hits) {
        if (factor > 1 && !meaningFound.contains(hit.wordsKey) && !meansTheWord(hit.wordsKey, plan))
            hit.weight *= factor;
    }
    m_pinyin->weighByReading(&exact.hits, typed);
    bool whole = false;
    qint64 lastExact = -1;
    for (const SearchHit &hit : std::as_const(exact.hits)) {
        const bool fits = hit.weight < kMisreadTier;
        // Beside the tones found as typed, only entries a neutral syllable
        // lets fit ("xie4 xie4": 谢谢 beside 泄泻).
        if (marked && !fits)
            continue;
        whole = whole || fits;
        if (fits)
            lastExact = std::max(lastExact, hit.weight);
        out->add(hit);
    }
    if (marked)
        return true;
    if (plan.tonelessPinyin.size() >= 2 || plan.pinyinLastPartial) {
        const int known = int(out->hits.size());
        lookUpPrefix(toneless, plan.tonelessPinyin, kPrefixOnly, MatchKind::Pinyin, limit, out);
        whole = whole || out->hits.size() > known;
    }
    // Readings with the confusions input methods forgive, after the exact ones.
    if (!plan.pinyinLastPartial && (plan.pinyinIsSyllables || plan.pinyinIsFuzzy)) {
        QList<SearchHit> fuzzy = m_pinyin->fuzzyMatches(typed, whole);
        if (forgiveEarly)
            placeCommonestAfter(lastExact, &fuzzy);
        if (forgiveEarly && whole && lastExact < 0)
            placeCommonestBeforeCompletions(&fuzzy);
        for (const SearchHit &hit : std::as_const(fuzzy)) {
            whole = true;
            out->add(hit);
        }
    }
    return whole;
}

// The commonest forgiven reading comes right after the last exact one,
// before the words that only start as typed: `pingyin` lists the place
// names read so, then 拼音, then 平阴县.
void RankedSearch::placeCommonestAfter(qint64 lastExact, QList<SearchHit> *fuzzy)
{
    if (lastExact < 0 || fuzzy->isEmpty())
        return;
    const auto commonest = std::min_element(fuzzy->begin(), fuzzy->end(), [](const SearchHit &a, const SearchHit &b) {
        return a.weight < b.weight;
    });
    commonest->weight = std::min(commonest->weight, lastExact + 1);
}

// No entry reads as typed, only words still being typed start so ("senti":
// 森田 Sēn tián, "sentiment"): the commonest whole reading with confusions
// (身体 shēn tǐ) comes before them, the rarer ones stay beside them.
void RankedSearch::placeCommonestBeforeCompletions(QList<SearchHit> *fuzzy)
{
    if (fuzzy->isEmpty())
        return;
    const auto commonest = std::min_element(fuzzy->begin(), fuzzy->end(), [](const SearchHit &a, const SearchHit &b) {
        return a.weight < b.weight;
    });
    if (commonest->weight >= kFuzzyBesideExactTier)
        commonest->weight -= kFuzzyBesideExactTier - kFuzzyAloneTier;
}

// Pinyin that no entry reads as, nor starts with, is read word by word,
// unless it is English with a meaning of its own.
bool RankedSearch::wantsPinyinPhrase(const QueryPlan &plan, const Collector &found) const
{
    // Letters that are syllables only with confusions make a phrase when
    // typed apart or searched as Chinese: one such word in Auto is likelier
    // an English slip ("exersize", not 恶习 饵丝 则).
    const bool fuzzyPhrase = plan.pinyinIsFuzzy && plan.englishWords.size() != 1;
    if (!(plan.pinyinIsSyllables || fuzzyPhrase) || plan.pinyinLastPartial)
        return false;
    return std::none_of(found.hits.cbegin(), found.hits.cend(), [](const SearchHit &hit) {
        return hit.kind == MatchKind::English && hit.weight < kAllWords;
    });
}

QList<SearchHit> RankedSearch::search(const QString &text, SearchMode mode, int limit, Spelling spelling)
{
    m_lastCorrection.clear();
    if (!m_available || limit <= 0)
        return {};
    const ReadTransaction transaction(m_db);
    // Enough rows to tell a good match from completions of a half-typed word.
    const QList<SearchHit> hits = searchAsTyped(text, mode, std::max(limit, kCorrectionWindow));
    if (hits.isEmpty() && mode == SearchMode::Auto) {
        const QList<SearchHit> mixed = searchEnglishAmongPinyin(text, limit);
        if (!mixed.isEmpty())
            return mixed;
    }
    if (spelling == Spelling::Correct && mode != SearchMode::Chinese && m_spelling.available()) {
        const Correction correction = correctedSpelling(text, mode, hits);
        if (!correction.text.isEmpty()) {
            const QList<SearchHit> better = searchAsTyped(correction.text, SearchMode::English, limit);
            // A correction is only taken for a better English match than the words typed had.
            const qint64 typedBest = !correction.typedCounts || hits.isEmpty() || hits.first().kind != MatchKind::English
                ? kAllWords
                : std::min(hits.first().weight, kAllWords);
            if (!better.isEmpty() && better.first().weight < typedBest) {
                m_lastCorrection = correction.text;
                return withRunnerUp(better, correction.runnerUp, limit);
            }
            // Corrected words no sense has together: the words one by one.
            const QList<SearchHit> words = hits.isEmpty() ? englishWordByWord(correction.text, limit) : QList<SearchHit>();
            if (!words.isEmpty()) {
                m_lastCorrection = correction.text;
                return words;
            }
        }
    }
    // Chinese searches only characters and pinyin: English words one by one
    // would read pinyin syllables as names' English ("wo": 沃水 "Wo river").
    if (hits.isEmpty())
        return mode == SearchMode::Chinese ? hits : englishWordByWord(text, limit);
    if (spelling == Spelling::Correct && m_spelling.available())
        return withEnglishSlip(withEnglishNeighbour(hits.mid(0, limit), text, mode, limit), text, mode, limit);
    return hits.mid(0, limit);
}

QList<SearchHit> RankedSearch::searchAsTyped(const QString &text, SearchMode mode, int limit)
{
    const QueryPlan plan = planQuery(text, mode);
    Collector out;
    if (!plan.characters.isEmpty()) {
        const QList<SearchHit> withEnglish = searchEnglishAmongChinese(text, limit);
        if (!withEnglish.isEmpty())
            return withEnglish;
        const QList<SearchHit> checked = searchCharactersWithTheirPinyin(text, limit);
        if (!checked.isEmpty())
            return checked;
        // Characters mixed with pinyin: the words written and read so.
        const QList<SearchHit> mixed = m_pinyin->mixedMatches(plan.characters, limit);
        if (!mixed.isEmpty())
            return mixed;
        searchCharacters(plan.characters, limit, &out);
        // Nothing written so, nor starting so: a sentence, read word by word.
        const bool wholeMatches = std::any_of(out.hits.cbegin(), out.hits.cend(),
                                              [](const SearchHit &hit) { return hit.weight < kContains; });
        if (!wholeMatches && plan.characters.size() > 1
            && !searchMixedScripts(plan.characters, limit, &out)) {
            const QList<SearchHit> words = splitSentence(plan.characters);
            if (!words.isEmpty())
                return words.mid(0, limit);
        }
    }
    searchMeasureWord(plan.measureWord, &out);
    if (!plan.measureWordReading.isEmpty()) {
        for (const QString &measureWord : measureWordsRead(plan.measureWordReading))
            searchMeasureWord(measureWord, &out);
    }
    searchMeasureWordFor(plan, &out);
    searchEnglish(plan, limit, &out);
    if (plan.englishNoun)
        weighNounsFirst(&out);
    if (plan.pinyinIsSyllables && !plan.pinyinLastPartial)
        weighNamesAsReadings(plan, &out);
    // Several English words no sense matches: an example sentence's words.
    if (plan.englishWords.size() > 1
        && std::none_of(out.hits.cbegin(), out.hits.cend(), [](const SearchHit &hit) { return hit.weight < kAllWords; })) {
        const QString sentence = sentenceWithEnglish(plan.englishWords);
        if (!sentence.isEmpty()) {
            const QList<SearchHit> words = splitSentence(planQuery(sentence, SearchMode::Chinese).characters);
            if (!words.isEmpty())
                return words.mid(0, limit);
        }
    }
    if (!searchPinyin(plan, limit, &out) && wantsPinyinPhrase(plan, out)) {
        const QList<SearchHit> words = plan.pinyinIsSyllables ? m_pinyin->phraseWords(plan.typedPinyin)
                                                              : m_pinyin->fuzzyPhraseWords(plan.typedPinyin);
        if (words.size() > 1)
            return words.mid(0, limit);
    }
    return out.best(limit);
}

std::optional<SearchHit> RankedSearch::bestMatch(const QString &text, SearchMode mode)
{
    const QList<SearchHit> hits = search(text, mode, 1);
    if (hits.isEmpty())
        return std::nullopt;
    return hits.first();
}

QList<SearchHit> RankedSearch::splitSentence(const QString &characters)
{
    auto cost = [this](QStringView word) -> double {
        const int rank = headwordRank(word.toString());
        return rank > 0 ? costFromRank(rank) : -1.0;
    };
    QList<SearchHit> words;
    for (const Segment &segment : segmentText(characters, cost)) {
        if (!segment.known)
            continue;
        Collector entry;
        lookUpExact(int(KeyKind::Headword), characters.mid(segment.start, segment.length), 0,
                    MatchKind::SentenceWord, 1, &entry);
        if (!entry.hits.isEmpty())
            words.append(entry.hits.first());
    }
    return words;
}

QString RankedSearch::sentenceWithEnglish(const QStringList &englishWords)
{
    if (!m_sentenceEnglish)
        return QString();
    bindText(m_sentenceEnglish, 1, englishWords.join(QLatin1Char(' ')));
    QString chinese;
    if (sqlite3_step(m_sentenceEnglish) == SQLITE_ROW)
        chinese = columnText(m_sentenceEnglish, 0);
    sqlite3_reset(m_sentenceEnglish);
    return chinese;
}

QObjectList RankedSearch::materialize(const QList<SearchHit> &hits)
{
    const ReadTransaction transaction(m_db);
    QObjectList list;
    list.reserve(hits.size());
    for (const SearchHit &hit : hits) {
        sqlite3_bind_int(m_row, 1, hit.wordsKey);
        const int rc = sqlite3_step(m_row);
        if (rc == SQLITE_ROW) {
            list.append(new RankedResult(hit.wordsKey, columnText(m_row, 1), columnText(m_row, 2),
                                         columnText(m_row, 3), columnText(m_row, 4),
                                         columnText(m_row, 5), matchKindName(hit.kind)));
        } else if (rc != SQLITE_DONE) {
            qDebug() << "search error, got " << rc << sqlite3_errmsg(m_db) << "for entry" << hit.wordsKey;
        }
        sqlite3_reset(m_row);
    }
    return list;
}
