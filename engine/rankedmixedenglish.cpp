// The ranked search's side for words a learner writes twice or in another
// language among Chinese: a word checked by its English ("茶 tea") or its
// pinyin ("ni hao 你好"), or the English for a word they do not know
// ("我 love 你"). The search itself (rankedsearch.cpp) asks.
#include "rankedsearch.h"

#include <algorithm>

#include "pinyinsearch.h"
#include "rankedcollector.h"
#include "searchtext.h"

namespace {

// How many English matches may name the entry a checked word stands beside.
constexpr int kCheckedWordMatches = 20;

bool isLatinWord(const QString &token)
{
    return token.size() >= 2 && std::all_of(token.cbegin(), token.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
}

bool hasChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x2e80 || c.isSurrogate(); });
}

bool isLatin(QChar c)
{
    return c.unicode() < 0x250 || c.category() == QChar::Mark_NonSpacing;
}

} // namespace

bool RankedSearch::isEnglishAmongChinese(const QString &word)
{
    if (!isLatinWord(word) || !m_spelling.available())
        return false;
    const QString lower = word.toLower();
    const int englishRank = vocabularyRank(lower);
    if (englishRank <= 0)
        return false;
    // A syllable is pinyin ("he", "ma"): a learner writes the sound they know.
    const PinyinReading reading = readPinyin(lower);
    if (reading.valid && !reading.lastIsPartial && reading.syllables.size() == 1)
        return false;
    const QList<SearchHit> english = searchAsTyped(lower, SearchMode::English, 1);
    if (english.isEmpty() || english.first().weight >= kAllWords)
        return false;
    if (!reading.valid || reading.lastIsPartial)
        return true;
    // Syllables that are one word ("women": 我们) stay pinyin unless the
    // English word is commoner; read only piece by piece ("tea": te a), never.
    const QList<SearchHit> pinyin = searchAsTyped(lower, SearchMode::Chinese, 1);
    if (pinyin.isEmpty() || pinyin.first().kind == MatchKind::SentenceWord)
        return true;
    const int pinyinRank = headwordRank(headwordOf(pinyin.first().wordsKey, false));
    return pinyinRank <= 0 || englishRank < pinyinRank;
}

QList<SearchHit> RankedSearch::searchEnglishAmongChinese(const QString &text, int limit)
{
    const QString query = boundedQuery(text).normalized(QString::NormalizationForm_KC).simplified();
    if (!hasChinese(query) || !query.contains(QLatin1Char(' ')))
        return {};
    // The text in pieces: English words, and the Chinese (with its pinyin) between them.
    struct Piece
    {
        QString text;
        bool english;
    };
    const QStringList tokens = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<bool> english;
    for (const QString &token : tokens)
        english.append(isEnglishAmongChinese(token));
    // An English word takes in the English words beside it that it makes a
    // sense with, syllables too ("thank you", "go to", "a book").
    for (int i = 0; i < tokens.size(); ++i) {
        if (!english.at(i))
            continue;
        int from = i;
        int to = i + 1;
        while (from > 0 && !english.at(from - 1) && isEnglishPhrase(tokens.mid(from - 1, to - from + 1)))
            english[--from] = true;
        while (to < tokens.size() && !english.at(to) && isEnglishPhrase(tokens.mid(from, to - from + 1)))
            english[to++] = true;
        i = to - 1;
    }
    QList<Piece> pieces;
    for (int i = 0; i < tokens.size(); ++i) {
        const bool joins = !pieces.isEmpty() && pieces.last().english == english.at(i);
        if (joins)
            pieces.last().text += QLatin1Char(' ') + tokens.at(i);
        else
            pieces.append({tokens.at(i), english.at(i)});
    }
    const bool someEnglish = std::any_of(pieces.cbegin(), pieces.cend(), [](const Piece &p) { return p.english; });
    if (!someEnglish || std::all_of(pieces.cbegin(), pieces.cend(), [](const Piece &p) { return p.english; }))
        return {};

    // One word beside its English: the word checked, its entry that means so first.
    if (pieces.size() == 2) {
        const Piece &chinese = pieces.at(0).english ? pieces.at(1) : pieces.at(0);
        const Piece &english = pieces.at(0).english ? pieces.at(0) : pieces.at(1);
        QList<SearchHit> hits = searchAsTyped(chinese.text, SearchMode::Chinese, limit);
        if (!hits.isEmpty() && hits.first().kind != MatchKind::SentenceWord)
            return withEntryMeaning(hits, english.text.toLower());
    }

    QList<SearchHit> words;
    const auto add = [&](const SearchHit &hit) {
        // The same word twice running is a word checked inside a sentence.
        if (words.isEmpty() || words.last().wordsKey != hit.wordsKey)
            words.append({hit.wordsKey, MatchKind::SentenceWord, qint64(words.size())});
    };
    for (const Piece &piece : std::as_const(pieces)) {
        const SearchMode mode = piece.english ? SearchMode::English : SearchMode::Chinese;
        const QList<SearchHit> hits = searchAsTyped(piece.english ? piece.text.toLower() : piece.text, mode, limit);
        if (hits.isEmpty())
            return {};
        if (piece.english || hits.first().kind != MatchKind::SentenceWord) {
            add(hits.first());
            continue;
        }
        for (const SearchHit &hit : hits) {
            if (hit.kind == MatchKind::SentenceWord)
                add(hit);
        }
    }
    if (words.size() > limit)
        words.resize(limit);
    return words;
}

bool RankedSearch::isPinyinNotEnglish(const QString &word)
{
    const QString lower = word.toLower();
    const PinyinReading reading = readPinyin(lower);
    if (!reading.valid || reading.lastIsPartial)
        return false;
    // "wo", "ta", "cha" are English to the speller, but no sense means them.
    return !m_speller.accepts(lower) || vocabularyRank(lower) <= 0;
}

QList<SearchHit> RankedSearch::searchEnglishAmongPinyin(const QString &text, int limit)
{
    const QString query = boundedQuery(text).normalized(QString::NormalizationForm_KC).simplified();
    const QStringList tokens = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.size() < 2)
        return {};
    // Every word is pinyin English does not have, or English pinyin does not
    // read: "wo love ni". Words both could be ("he", "fan") leave it English.
    QList<SearchHit> words;
    QString pinyin;
    bool someEnglish = false;
    bool somePinyin = false;
    const auto add = [&](const SearchHit &hit) {
        if (words.isEmpty() || words.last().wordsKey != hit.wordsKey)
            words.append({hit.wordsKey, MatchKind::SentenceWord, qint64(words.size())});
    };
    const auto flushPinyin = [&]() {
        if (pinyin.isEmpty())
            return true;
        const QList<SearchHit> hits = searchAsTyped(pinyin, SearchMode::Chinese, limit);
        pinyin.clear();
        if (hits.isEmpty())
            return false;
        if (hits.first().kind != MatchKind::SentenceWord) {
            add(hits.first());
            return true;
        }
        for (const SearchHit &hit : hits) {
            if (hit.kind == MatchKind::SentenceWord)
                add(hit);
        }
        return true;
    };
    for (const QString &token : tokens) {
        if (isPinyinNotEnglish(token)) {
            pinyin += (pinyin.isEmpty() ? QString() : QStringLiteral(" ")) + token;
            somePinyin = true;
            continue;
        }
        const PinyinReading reading = readPinyin(token.toLower());
        if ((reading.valid && !reading.lastIsPartial) || !isEnglishAmongChinese(token) || !flushPinyin())
            return {};
        add(searchAsTyped(token.toLower(), SearchMode::English, 1).constFirst());
        someEnglish = true;
    }
    if (!flushPinyin() || !someEnglish || !somePinyin)
        return {};
    if (words.size() > limit)
        words.resize(limit);
    return words;
}

bool RankedSearch::isEnglishPhrase(const QStringList &words)
{
    const bool allWords = std::all_of(words.cbegin(), words.cend(), [](const QString &word) {
        return isLatinWord(word) || word.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0;
    });
    if (!allWords || !m_speller.available())
        return false;
    for (const QString &word : words) {
        if (!m_speller.accepts(word))
            return false;
    }
    const QList<SearchHit> found = searchAsTyped(words.join(QLatin1Char(' ')).toLower(), SearchMode::English, 1);
    return !found.isEmpty() && found.first().kind != MatchKind::SentenceWord && found.first().weight < kAllWords;
}

QList<SearchHit> RankedSearch::withEntryMeaning(QList<SearchHit> hits, const QString &english)
{
    const QList<SearchHit> meaning = searchAsTyped(english, SearchMode::English, kCheckedWordMatches);
    for (int i = 0; i < hits.size(); ++i) {
        const int key = hits.at(i).wordsKey;
        const bool means = std::any_of(meaning.cbegin(), meaning.cend(), [key](const SearchHit &hit) {
            return hit.wordsKey == key && hit.weight < kAllWords;
        });
        if (means) {
            hits.move(i, 0);
            break;
        }
    }
    return hits;
}

QList<SearchHit> RankedSearch::searchCharactersWithTheirPinyin(const QString &text, int limit)
{
    const QString query = boundedQuery(text).normalized(QString::NormalizationForm_KC).simplified();
    // Two parts a space apart, one Latin and one Chinese: "ni hao 你好", "你好 nǐhǎo".
    const auto firstChinese = std::find_if(query.cbegin(), query.cend(), [](QChar c) { return !isLatin(c); });
    const auto lastChinese = std::find_if(query.crbegin(), query.crend(), [](QChar c) { return !isLatin(c); });
    if (firstChinese == query.cend())
        return {};
    const qsizetype from = firstChinese - query.cbegin();
    const qsizetype to = query.size() - (lastChinese - query.crbegin());
    const QString chinese = query.mid(from, to - from);
    if (std::any_of(chinese.cbegin(), chinese.cend(), isLatin))
        return {};
    const QString before = query.left(from);
    const QString after = query.mid(to);
    if (!before.isEmpty() == !after.isEmpty())
        return {};
    const QString pinyin = (before.isEmpty() ? after : before).trimmed();
    const bool spaced = before.isEmpty() ? after.startsWith(QLatin1Char(' ')) : before.endsWith(QLatin1Char(' '));
    if (!spaced || pinyin.isEmpty())
        return {};
    // The pinyin must read as the characters: then it names their reading.
    const QList<SearchHit> read = searchAsTyped(QString(pinyin).remove(QLatin1Char(' ')), SearchMode::Chinese,
                                                kCheckedWordMatches);
    QList<SearchHit> hits = searchAsTyped(chinese, SearchMode::Chinese, limit);
    for (const SearchHit &hit : read) {
        if (hit.kind == MatchKind::SentenceWord || hit.weight >= kMisreadTier)
            continue;
        const auto same = std::find_if(hits.cbegin(), hits.cend(),
                                       [&](const SearchHit &h) { return h.wordsKey == hit.wordsKey; });
        if (same != hits.cend()) {
            hits.move(same - hits.cbegin(), 0);
            return hits;
        }
    }
    return {};
}
