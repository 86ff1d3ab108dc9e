#include "pinyinsearch.h"

#include <QDebug>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fuzzypinyin.h"
#include "pairbonus.h"
#include "pinyinphrase.h"
#include "scriptmix.h"
#include "segmenter.h"
#include "sqlitetext.h"

namespace {

// How many readings with confusions one query looks up.
constexpr int kFuzzyReadings = 12;
// Entries looked at per reading with confusions, and per word of a phrase;
// all of a key's when the reading has a ü to check (lü hides among the lu).
constexpr int kFuzzyEntries = 40;
constexpr int kAllEntries = RankedSearch::kListLimit;
// How much rarer each confusion makes an entry count.
constexpr qint64 kConfusionFactor = 4;
constexpr int kPhraseCandidates = 8;
// Readings with confusions a phrase is tried in, fewest confusions first.
constexpr int kFuzzyPhraseReadings = 4;
// Readings tried per character of a mixed text, and keys per text.
constexpr int kCharacterReadings = 4;
constexpr int kMixedKeys = 32;
// The most syllables a mixed text is split into words over, and per word.
constexpr int kMostMixedPhrasePlaces = 16;
constexpr int kMostMixedWordPlaces = 6;
// How much commoner a name counts when the text is capitalised.
constexpr qint64 kNameBoost = 4;
// Readings kept between searches.
constexpr int kCachedReadings = 4096;

// The commonest words a learner meets everywhere, listed or not (about as
// many as HSK 2.0's six levels teach): 这个 and 你好 are on no list.
constexpr qint64 kWordsLearnersKnow = 5000;

// A word's cost in a phrase, as in the character sentences.
double wordCost(qint64 rank)
{
    return costFromRank(rank);
}

// How much rarer an entry counts when read with that many confusions.
qint64 confusionFactor(int confusions)
{
    qint64 factor = 1;
    for (int i = 0; i < confusions; ++i)
        factor *= kConfusionFactor;
    return factor;
}

// Whether a reading of some letters may still be chosen beside the cheapest
// reading of them: not when it costs more than its two pairs could save.
bool mayBeChosen(double cost, double cheapest)
{
    return cost <= cheapest + 2 * kMostPairBonus;
}

} // namespace

PinyinSearch::PinyinSearch(sqlite3 *db) : m_db(db), m_pairs(db)
{
    const auto prepare = [db](const char *sql, sqlite3_stmt **stmt) {
        return sqlite3_prepare_v2(db, sql, -1, stmt, nullptr) == SQLITE_OK;
    };
    const int toneless = int(KeyKind::TonelessPinyin);
    m_available =
        prepare("SELECT word_id, weight FROM search_terms WHERE kind = ?3 AND term = ?1 "
                "ORDER BY weight LIMIT ?2", &m_exact)
        && prepare(QStringLiteral("SELECT 1 FROM search_terms WHERE kind = %1 AND term >= ?1 AND term < ?2 "
                                  "LIMIT 1").arg(toneless).toUtf8().constData(), &m_startsWith)
        && prepare("SELECT pinyin, tone_nums FROM words WHERE rowid = ?1", &m_reading)
        && prepare("SELECT simplified, traditional FROM words WHERE rowid = ?1", &m_forms);
    // Without the HSK lists every word counts as taught.
    if (!prepare("SELECT 1 FROM hsk_entries WHERE word_rowid = ?1", &m_taught))
        m_taught = nullptr;
}

PinyinSearch::~PinyinSearch()
{
    for (sqlite3_stmt *stmt : {m_exact, m_startsWith, m_reading, m_forms, m_taught})
        sqlite3_finalize(stmt);
}

QList<PinyinSearch::Found> PinyinSearch::lookUp(KeyKind kind, const QString &key, int limit)
{
    QList<Found> found;
    bindText(m_exact, 1, key);
    sqlite3_bind_int(m_exact, 2, limit);
    sqlite3_bind_int(m_exact, 3, int(kind));
    int rc;
    while ((rc = sqlite3_step(m_exact)) == SQLITE_ROW)
        found.append({sqlite3_column_int(m_exact, 0), sqlite3_column_int64(m_exact, 1)});
    if (rc != SQLITE_DONE)
        qDebug() << "search error, got " << rc << sqlite3_errmsg(m_db) << "for" << key;
    sqlite3_reset(m_exact);
    return found;
}

bool PinyinSearch::startsSomeKey(const QString &prefix)
{
    bindText(m_startsWith, 1, prefix);
    bindText(m_startsWith, 2, prefix + QChar(0xffff));
    const int rc = sqlite3_step(m_startsWith);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        qDebug() << "search error, got " << rc << sqlite3_errmsg(m_db) << "for" << prefix;
    sqlite3_reset(m_startsWith);
    return rc == SQLITE_ROW;
}

const EntryReading &PinyinSearch::readingOf(int wordsKey)
{
    const auto cached = m_readings.constFind(wordsKey);
    if (cached != m_readings.constEnd())
        return *cached;
    if (m_readings.size() >= kCachedReadings)
        m_readings.clear();
    EntryReading reading;
    sqlite3_bind_int(m_reading, 1, wordsKey);
    const int rc = sqlite3_step(m_reading);
    if (rc == SQLITE_ROW)
        reading = readEntryReading(columnText(m_reading, 0), columnText(m_reading, 1));
    else if (rc != SQLITE_DONE)
        qDebug() << "search error, got " << rc << sqlite3_errmsg(m_db) << "for entry" << wordsKey;
    sqlite3_reset(m_reading);
    return *m_readings.insert(wordsKey, reading);
}

bool PinyinSearch::fits(int wordsKey, const TypedPinyin &typed)
{
    return readsAsTyped(readingOf(wordsKey), typed);
}

void PinyinSearch::weighByReading(QList<SearchHit> *hits, const TypedPinyin &typed)
{
    if (!typed.saysMoreThanKey())
        return;
    for (SearchHit &hit : *hits) {
        if (!fits(hit.wordsKey, typed))
            hit.weight += kMisreadTier;
        else if (typed.capitalised && readingOf(hit.wordsKey).properNoun)
            hit.weight = std::max<qint64>(1, hit.weight / kNameBoost);
    }
}

QList<SearchHit> PinyinSearch::fuzzyMatches(const TypedPinyin &typed, bool exactFound)
{
    QList<SearchHit> hits;
    const qint64 tier = exactFound ? kFuzzyBesideExactTier : kFuzzyAloneTier;
    const auto probe = [this](const QString &prefix) { return startsSomeKey(prefix); };
    for (const FuzzyReading &fuzzy : fuzzyReadings(typed, probe, kFuzzyReadings)) {
        const TypedPinyin &reading = fuzzy.reading;
        // Every tone typed: the tone-marked key finds just those entries.
        const QString marked = fuzzy.markedKey();
        const QList<Found> found =
            marked.isEmpty() ? lookUp(KeyKind::TonelessPinyin, reading.key(),
                                      reading.letters.contains(QLatin1Char('v')) ? kAllEntries : kFuzzyEntries)
                             : lookUp(KeyKind::MarkedPinyin, marked, kFuzzyEntries);
        const qint64 factor = confusionFactor(fuzzy.confusions);
        for (const Found &entry : found) {
            // Confused and read otherwise too ("xi'an" as xiang): not what was meant.
            if (reading.saysMoreThanKey() && !fits(entry.wordsKey, reading))
                continue;
            qint64 rank = entry.weight * factor;
            if (reading.capitalised && readingOf(entry.wordsKey).properNoun)
                rank = std::max<qint64>(1, rank / kNameBoost);
            qint64 weight = tier + std::min(rank, kKeyTierSpan - 1);
            hits.append({entry.wordsKey, MatchKind::Pinyin, weight});
        }
    }
    return hits;
}

QList<SearchHit> PinyinSearch::splitPhrase(const TypedPinyin &typed, bool withTones)
{
    TypedPinyin text = typed;
    if (!withTones)
        text.tones.fill(0);
    text.capitalised = false; // a sentence's first word, not a name
    const auto find = [&](int from, int to) {
        // A name capitalised inside the sentence starts a word of its own.
        const QList<int> &names = text.nameStarts;
        if (std::any_of(names.cbegin(), names.cend(), [&](int at) { return at > from && at < to; }))
            return QList<PhraseWord>();
        const TypedPinyin part = text.mid(from, to);
        QList<PhraseWord> words = wordsReadingAsTyped(part, from, to, kPhraseCandidates);
        // The commonest entries of the letters read otherwise ("xi'an": 先, 线…):
        // look further for one that reads as typed (西安).
        if (words.isEmpty() && part.saysMoreThanKey())
            words = wordsReadingAsTyped(part, from, to, kFuzzyEntries);
        // 一 and 不 before another syllable, as textbooks mark them ("yì běn shū").
        const TypedPinyin own = withOwnToneOfYiOrBu(part);
        if (to < text.letters.size() && own.tones != part.tones) {
            words += wordsReadingAsTyped(own, from, to, kPhraseCandidates);
            std::stable_sort(words.begin(), words.end(),
                             [](const PhraseWord &a, const PhraseWord &b) { return a.cost < b.cost; });
        }
        if (words.isEmpty() && isTypedWord(text, from, to))
            return fuzzyPieceWords(part, from, to);
        return words;
    };
    QList<SearchHit> words;
    const QList<PhraseWord> split = splitPinyinPhrase(text, find, m_pairs.asBonus());
    for (const PhraseWord &word : split)
        words.append({word.wordsKey, MatchKind::SentenceWord, qint64(words.size())});
    return words;
}

QList<PhraseWord> PinyinSearch::wordsReadingAsTyped(const TypedPinyin &part, int from, int to, int limit)
{
    QList<PhraseWord> words;
    // A word capitalised inside a sentence is a name where some name reads so
    // ("ta qu Shanghai le": 上海, not 伤害).
    const bool nameOnly = part.capitalised && from > 0;
    for (const Found &found : lookUp(KeyKind::TonelessPinyin, part.key(), limit)) {
        const double cost = wordCost(found.weight);
        if (!words.isEmpty() && !mayBeChosen(cost, words.constFirst().cost))
            break;
        if (nameOnly && !readingOf(found.wordsKey).properNoun)
            continue;
        if (!part.saysMoreThanKey() || fits(found.wordsKey, part))
            words.append(PhraseWord{from, to, found.wordsKey, cost,
                                    found.weight <= kWordsLearnersKnow || isTaught(found.wordsKey)});
    }
    if (nameOnly && words.isEmpty()) {
        TypedPinyin plain = part;
        plain.capitalised = false;
        return wordsReadingAsTyped(plain, from, to, limit);
    }
    return words;
}

bool PinyinSearch::isTypedWord(const TypedPinyin &text, int from, int to)
{
    const QList<int> &spaces = text.spaces;
    if ((from > 0 && !spaces.contains(from)) || (to < text.letters.size() && !spaces.contains(to)))
        return false;
    const bool spaceInside = std::any_of(spaces.cbegin(), spaces.cend(), [&](int at) { return at > from && at < to; });
    return !spaceInside && readPinyin(text.letters.mid(from, to - from)).syllables.size() > 1;
}

QList<PhraseWord> PinyinSearch::fuzzyPieceWords(const TypedPinyin &part, int from, int to)
{
    QList<PhraseWord> words;
    const auto probe = [this](const QString &prefix) { return startsSomeKey(prefix); };
    for (const FuzzyReading &fuzzy : fuzzyReadings(part, probe, kFuzzyReadings)) {
        const qint64 factor = confusionFactor(fuzzy.confusions);
        for (const Found &found : lookUp(KeyKind::TonelessPinyin, fuzzy.reading.key(), kPhraseCandidates)) {
            if (fuzzy.reading.saysMoreThanKey() && !fits(found.wordsKey, fuzzy.reading))
                continue;
            words.append(PhraseWord{from, to, found.wordsKey, wordCost(found.weight * factor),
                                    found.weight <= kWordsLearnersKnow || isTaught(found.wordsKey)});
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const PhraseWord &a, const PhraseWord &b) { return a.cost < b.cost; });
    return words;
}

bool PinyinSearch::isTaught(int wordsKey)
{
    if (!m_taught)
        return true;
    sqlite3_bind_int(m_taught, 1, wordsKey);
    const bool taught = sqlite3_step(m_taught) == SQLITE_ROW;
    sqlite3_reset(m_taught);
    return taught;
}

QList<SearchHit> PinyinSearch::phraseWords(const TypedPinyin &typed)
{
    QList<SearchHit> words = splitPhrase(typed, true);
    // A tone no word of that reading has ("wo3 ai1 ni3"): read it without tones.
    if (words.isEmpty() && typed.hasTones())
        words = splitPhrase(typed, false);
    return words;
}

QList<SearchHit> PinyinSearch::fuzzyPhraseWords(const TypedPinyin &typed)
{
    // Any reading the syllables allow: a phrase's words are looked up by the split.
    const auto anyKey = [](const QString &) { return true; };
    for (const FuzzyReading &fuzzy : fuzzyReadings(typed, anyKey, kFuzzyPhraseReadings)) {
        const QList<SearchHit> words = phraseWords(fuzzy.reading);
        if (words.size() > 1)
            return words;
    }
    return {};
}

QStringList PinyinSearch::readingsOfCharacter(const QString &character)
{
    QStringList keys;
    for (const Found &found : lookUp(KeyKind::Headword, character, 2 * kCharacterReadings)) {
        const EntryReading &reading = readingOf(found.wordsKey);
        QString key = reading.letters;
        key.replace(QLatin1Char('v'), QLatin1Char('u'));
        if (reading.syllableEnds.size() == 1 && !keys.contains(key))
            keys.append(key);
        if (keys.size() == kCharacterReadings)
            break;
    }
    return keys;
}

// Whether the entry is written, in either script, with each given character
// in its place (an empty one: any character there).
bool PinyinSearch::writtenWith(int wordsKey, const QStringList &characters)
{
    sqlite3_bind_int(m_forms, 1, wordsKey);
    QStringList forms;
    if (sqlite3_step(m_forms) == SQLITE_ROW)
        forms = {columnText(m_forms, 0), columnText(m_forms, 1)};
    sqlite3_reset(m_forms);
    return std::any_of(forms.cbegin(), forms.cend(), [&](const QString &form) {
        const QList<uint> points = form.toUcs4();
        if (points.size() != characters.size())
            return false;
        for (int i = 0; i < characters.size(); ++i) {
            if (!characters.at(i).isEmpty() && characters.at(i).toUcs4().value(0) != points.at(i))
                return false;
        }
        return true;
    });
}

QList<SearchHit> PinyinSearch::mixedMatches(const QString &text, int limit)
{
    // Most Chinese queries have no letters: no reading needs looking up then.
    const bool hasLetters = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x250 && c.isLetter(); });
    if (!hasLetters)
        return {};
    // One place per syllable: a character (and its readings) or a typed syllable.
    QStringList characters;
    QList<QStringList> keys;
    QString letters;
    bool typedSome = false;
    const auto flushLetters = [&]() {
        if (letters.isEmpty())
            return true;
        QString toneless = tonelessPinyin(letters);
        toneless.remove(QRegularExpression(QStringLiteral("[0-9]")));
        const PinyinReading reading = readPinyin(toneless);
        letters.clear();
        const QStringList syllables =
            reading.valid && !reading.lastIsPartial ? reading.syllables : fuzzySyllables(toneless);
        if (syllables.isEmpty())
            return false;
        for (const QString &syllable : syllables) {
            characters.append(QString());
            keys.append({syllable});
        }
        typedSome = true;
        return true;
    };
    const QList<uint> points = text.toUcs4();
    for (uint point : points) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1);
        const bool latin = point < 0x250;
        if (latin) {
            letters += character;
            continue;
        }
        if (!flushLetters())
            return {};
        const QStringList readings = readingsOfCharacter(character);
        if (readings.isEmpty())
            return {};
        characters.append(character);
        keys.append(readings);
    }
    // All pinyin, or all characters: not a mix, the other searches answer.
    const bool noCharacters =
        std::all_of(characters.cbegin(), characters.cend(), [](const QString &c) { return c.isEmpty(); });
    if (!flushLetters() || !typedSome || noCharacters)
        return {};
    QList<SearchHit> hits = entriesWrittenAndRead(characters, keys, std::max(limit, kFuzzyEntries));
    if (hits.isEmpty())
        return mixedPhraseWords(characters, keys);
    if (hits.size() > limit)
        hits.resize(limit);
    return hits;
}

QStringList PinyinSearch::fuzzySyllables(const QString &letters)
{
    QStringList syllables;
    for (const QString &piece : letters.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const PinyinReading reading = readPinyin(piece);
        if (reading.valid && !reading.lastIsPartial) {
            syllables += reading.syllables;
            continue;
        }
        // A word some entry starts with, else any syllables (several words run together).
        const TypedPinyin typed = readTypedPinyin(piece);
        const auto probe = [this](const QString &prefix) { return startsSomeKey(prefix); };
        QList<FuzzyReading> readings = fuzzyReadings(typed, probe, 1);
        if (readings.isEmpty())
            readings = fuzzyReadings(typed, [](const QString &) { return true; }, 1);
        if (readings.isEmpty())
            return {};
        const FuzzyReading &fuzzy = readings.constFirst();
        int start = 0;
        for (int end : fuzzy.syllableEnds) {
            // The keys write ü as u, as the characters' readings do.
            syllables.append(fuzzy.reading.letters.mid(start, end - start).replace(QLatin1Char('v'), QLatin1Char('u')));
            start = end;
        }
    }
    return syllables;
}

QList<SearchHit> PinyinSearch::entriesWrittenAndRead(const QStringList &characters,
                                                     const QList<QStringList> &keys, int limit)
{
    // Every way to read the characters, joined with the typed syllables.
    const QStringList whole = joinedChoices(keys, kMixedKeys);
    QList<SearchHit> hits;
    for (const QString &key : std::as_const(whole)) {
        for (const Found &found : lookUp(KeyKind::TonelessPinyin, key, limit)) {
            if (writtenWith(found.wordsKey, characters))
                hits.append({found.wordsKey, MatchKind::Characters, found.weight});
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit &a, const SearchHit &b) { return a.weight < b.weight; });
    return hits;
}

QList<SearchHit> PinyinSearch::mixedPhraseWords(const QStringList &characters, const QList<QStringList> &keys)
{
    const int places = int(keys.size());
    if (places > kMostMixedPhrasePlaces)
        return {};
    // The cheapest split into words over the places (one per syllable), as
    // for a phrase of pinyin alone.
    const LatticeWordsFrom wordsFrom = [&](int start) {
        QList<LatticeWord> words;
        for (int end = start + 1; end <= std::min(places, start + kMostMixedWordPlaces); ++end) {
            const QList<SearchHit> found =
                entriesWrittenAndRead(characters.mid(start, end - start), keys.mid(start, end - start), kPhraseCandidates);
            for (const SearchHit &hit : found) {
                const double cost = wordCost(hit.weight);
                if (!mayBeChosen(cost, wordCost(found.constFirst().weight)))
                    break;
                words.append({start, end, hit.wordsKey, cost});
            }
        }
        return words;
    };
    QList<int> words;
    for (const LatticeWord &word : cheapestWords(places, wordsFrom, m_pairs.asBonus()))
        words.append(word.key);
    if (words.size() < 2)
        return {};
    QList<SearchHit> hits;
    for (int wordsKey : std::as_const(words))
        hits.append({wordsKey, MatchKind::SentenceWord, qint64(hits.size())});
    return hits;
}
