#ifndef PINYINSEARCH_H
#define PINYINSEARCH_H

#include <QHash>
#include <QList>
#include <QString>

#include "pairbonus.h"
#include "pinyinphrase.h"
#include "rankedsearch.h"
#include "searchtext.h"
#include "typedpinyin.h"

struct sqlite3;
struct sqlite3_stmt;

// Tiers the pinyin search adds to the ranked search's weights, each
// confusion counting as if the entry were that much rarer. A reading with
// confusions always comes after the entries that read as typed ("laosi":
// 老死, then 老师, the commonest of them placed right after the last exact
// one by the ranked search): beside the words still being typed when some
// entry reads as typed, else before English words that merely mention the text
// ("xuesen": 学生 before 钱学森 "Qian Xuesen"). An entry whose letters match
// but not the syllables or tones the learner typed ("xi'an": 先) comes last.
constexpr qint64 kFuzzyBesideExactTier = 4 * kKeyTierSpan;
constexpr qint64 kFuzzyAloneTier = 2 * kKeyTierSpan;
constexpr qint64 kMisreadTier = 5 * kKeyTierSpan;

// The pinyin side of the ranked search: entries weighed by how they read
// against what was typed, readings with the confusions input methods forgive,
// and phrases split into words. On the caller's connection and thread, inside
// its read transaction.
class PinyinSearch
{
public:
    explicit PinyinSearch(sqlite3 *db);
    ~PinyinSearch();
    PinyinSearch(const PinyinSearch &) = delete;
    PinyinSearch &operator=(const PinyinSearch &) = delete;

    bool available() const { return m_available; }

    // Entries found by the typed text's toneless key, reweighed by their
    // reading: one that does not read as typed (syllables, tones, ü) moves to
    // kMisreadTier; a name, when the text is capitalised ("Yan'an"), counts
    // as a commoner word.
    void weighByReading(QList<SearchHit> *hits, const TypedPinyin &typed);

    // Entries that read as the text with confusions ("zhonguo": 中国),
    // weighed in kFuzzyBesideExactTier (or among the exact readings, when
    // far commoner) or kFuzzyAloneTier; none that also
    // misreads the syllables or tones typed.
    QList<SearchHit> fuzzyMatches(const TypedPinyin &typed, bool exactFound);

    // The text split into the words it reads as (MatchKind::SentenceWord), in
    // order; empty when it does not split into known words.
    QList<SearchHit> phraseWords(const TypedPinyin &typed);

    // The same for a text whose letters are no syllables as typed but are
    // with confusions ("wo ai zhonguo": 我 爱 中国), read with the fewest
    // confusions that split it into words; empty when none does.
    QList<SearchHit> fuzzyPhraseWords(const TypedPinyin &typed);

    // Characters mixed with pinyin ("中guo", "xue习": the learner knows one
    // character, not the other): entries written with those characters where
    // they stand and read as the pinyin elsewhere, best first. When no entry
    // is, the words it splits into ("ni好ma": 你好 吗, MatchKind::SentenceWord).
    // Empty when the text is not such a mix.
    QList<SearchHit> mixedMatches(const QString &text, int limit);

private:
    struct Found
    {
        int wordsKey;
        qint64 weight;
    };
    QList<Found> lookUp(KeyKind kind, const QString &key, int limit);
    bool startsSomeKey(const QString &prefix);
    const EntryReading &readingOf(int wordsKey);
    bool fits(int wordsKey, const TypedPinyin &typed);
    QList<SearchHit> splitPhrase(const TypedPinyin &typed, bool withTones);
    // The commonest of `limit` entries keyed as the part's letters that read
    // as typed (the letters from..to of a phrase), cheapest first.
    QList<PhraseWord> wordsReadingAsTyped(const TypedPinyin &part, int from, int to, int limit);
    // Whether the letters from..to are one space-parted piece of several
    // syllables: a word as the learner wrote it.
    static bool isTypedWord(const TypedPinyin &text, int from, int to);
    // The entries such a piece that no entry reads as typed reads as with
    // confusions ("jintien": 今天), each confusion counting the entry as
    // kConfusionFactor times rarer; cheapest first.
    QList<PhraseWord> fuzzyPieceWords(const TypedPinyin &part, int from, int to);
    // Whether the entry is on an HSK list (every entry is, without the lists).
    bool isTaught(int wordsKey);
    QStringList readingsOfCharacter(const QString &character);
    // The syllables letters of a mix read as with the fewest confusions
    // ("睡jao": jiao), when they are no syllables as typed; empty when none.
    QStringList fuzzySyllables(const QString &letters);
    bool writtenWith(int wordsKey, const QStringList &characters);
    // Entries written with the characters (empty: any) and read as one of
    // the keys at each place, best first.
    QList<SearchHit> entriesWrittenAndRead(const QStringList &characters, const QList<QStringList> &keys,
                                           int limit);
    QList<SearchHit> mixedPhraseWords(const QStringList &characters, const QList<QStringList> &keys);

    sqlite3 *m_db;
    bool m_available = false;
    sqlite3_stmt *m_exact = nullptr;
    sqlite3_stmt *m_startsWith = nullptr;
    sqlite3_stmt *m_reading = nullptr;
    sqlite3_stmt *m_forms = nullptr;
    sqlite3_stmt *m_taught = nullptr;
    QHash<int, EntryReading> m_readings; // cleared as it grows; readings never change
    WordPairBonus m_pairs;
};

#endif // PINYINSEARCH_H
