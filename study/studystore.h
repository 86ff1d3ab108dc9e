#ifndef STUDYSTORE_H
#define STUDYSTORE_H

#include <QSet>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

#include "fsrs.h"
#include "usertable.h"

struct sqlite3;

// A dictionary entry as a card shows it: a copy, like a favourite, so the
// cards never need the word database.
struct StudyWord
{
    int wordsKey = 0;
    QString traditional;
    QString simplified;
    QString pinyin;
    QString toneNums;
    QString english;
};

// Recognition: characters on the front, pinyin and meaning on the back.
// Recall: the meaning on the front, the characters on the back.
// Tones: the word is heard and its tones are picked (the tone drill).
enum class CardKind { Recognition = 0, Recall = 1, Tones = 2 };

struct StudyCard
{
    std::int64_t id = 0;
    CardKind kind = CardKind::Recognition;
    StudyWord word;
    fsrs::Card schedule;
};

struct StudyDay
{
    std::int64_t dayStart = 0; // UTC midnight, ms
    int reviews = 0;
    // Reviews of cards already learned, and how many of those were not "Again".
    int matureReviews = 0;
    int recalled = 0;
};

// The word cards (recognition and recall); tone cards are counted apart.
// `due` leaves out suspended and buried cards, which are counted on their own.
struct StudyCounts
{
    int total = 0;
    int due = 0;
    int fresh = 0;
    int learning = 0;
    int review = 0;
    int suspended = 0;
    int buried = 0;
    int toneCards = 0;
    int toneDue = 0;
    // False when the file could not be read (locked, damaged): the figures are then no answer.
    bool read = false;
};

// A card as the browser lists it.
struct BrowsedCard
{
    StudyCard card;
    bool suspended = false;
    std::int64_t buriedUntil = 0; // 0: not buried
};

// Everything needed to put a deleted card back exactly as it was.
struct RemovedCard
{
    StudyCard card;
    std::int64_t added = 0;
    bool suspended = false;
    std::int64_t buriedUntil = 0;
};

enum class BrowseOrder { Due, Lapses, Added };

// One answer of the tone drill: the word's tones and the ones picked,
// comma-separated tone numbers ("3,3"; 5 is the neutral tone).
struct ToneAnswer
{
    QString expected;
    QString answered;
};

// Cards and their review log in two tables of the user's settings file
// ("study_cards", "study_reviews"), beside the preferences and favourites,
// which it never touches. A rating is one transaction: the card's new
// schedule and its log row are written together or not at all.
//
// Later additions live in tables of their own, so files made before them
// keep working unchanged: "study_card_flags" (suspended, buried until),
// "study_tone_answers" (the tone drill's answers) and "study_settings"
// (key and value, such as whether cards play their sound).
//
// A file whose study tables are not the ones this class creates is never
// written to: the store stays unusable and says why.
class StudyStore
{
public:
    explicit StudyStore(const QString &settingsPath);

    bool isUsable() const { return m_cards.usable(); }
    // From now on no statement waits for another program's lock: it fails
    // at once, and failedOnLock() or lastError() says so.
    void neverWaitForLocks();
    // Why the store is unusable; empty when it is usable.
    QString reason() const { return m_cards.reason(); }

    // Adds the cards of both kinds the word does not have yet; returns how
    // many, or -1 when they could not be stored (lastError() says why).
    int addWord(const StudyWord &word, std::int64_t now);
    // The same for many words in one transaction (a whole HSK level at
    // once): returns how many cards were new, `newWords` how many words
    // gained any, or -1 when none could be stored (lastError() says why).
    int addWords(const QVector<StudyWord> &words, std::int64_t now, int *newWords = nullptr);
    // The file's last error, for a failed write.
    QString lastError() const;
    bool hasWord(int wordsKey);
    // The words keys of every studied word.
    QSet<int> studiedWords();
    // False when the cards could not be deleted (lastError() says why).
    bool removeWord(int wordsKey);
    // Whether the last takeWord() or takeCards() failed (lastError() says why),
    // as opposed to finding nothing to take.
    bool removeFailed() const { return !m_failure.isEmpty(); }
    // The last addWord() or saveReview() failed only because another
    // program held the file: nothing was written, and it may be tried again.
    bool failedOnLock() const { return m_failedOnLock; }

    StudyCounts counts(std::int64_t now);
    // Word cards due by `until` and neither suspended nor buried then,
    // earliest first.
    QVector<StudyCard> dueCards(std::int64_t until, int limit);
    // The same for tone cards.
    QVector<StudyCard> dueToneCards(std::int64_t until, int limit);
    // The word cards (recognition and recall), as export writes them.
    QVector<StudyCard> allCards();
    // Writes the rated card and its log row in one transaction. With
    // `burySiblingsUntil` set, the word's other cards are buried until then
    // in the same transaction.
    bool saveReview(const StudyCard &before, const fsrs::Card &after, fsrs::Rating rating,
                    std::int64_t now, std::int64_t burySiblingsUntil = 0);

    // A tone card for every studied word with tones that has none yet;
    // returns how many were made, or -1 on a failed write.
    int addToneCards(std::int64_t now);
    bool saveToneAnswer(int wordsKey, const ToneAnswer &answer, std::int64_t now);
    QVector<ToneAnswer> toneAnswers();

    // The card browser. `query` matches characters, pinyin (with or
    // without tones and spaces) or English; empty lists every card. The
    // first `limit` (all when negative) in that order; `matched`, when
    // given, is set to how many matched in all.
    QVector<BrowsedCard> browse(const QString &query, BrowseOrder order, int limit, int *matched = nullptr);
    bool setSuspended(std::int64_t cardId, bool suspended);
    // Back to a new card, due at `now`; its past reviews stay in the log.
    bool resetCard(std::int64_t cardId, std::int64_t now);
    // A card as it is now, for putting it back after a reset.
    std::optional<RemovedCard> card(std::int64_t cardId);
    // Deletes the cards and returns them as they were, for restoreCards().
    QVector<RemovedCard> takeCards(const QVector<std::int64_t> &cardIds);
    QVector<RemovedCard> takeWord(int wordsKey);
    // Puts removed cards back with their ids, so their log applies again.
    // `replacing`: the cards are still there (reset since) and are put
    // back as they were, in the same transaction.
    bool restoreCards(const QVector<RemovedCard> &cards, bool replacing = false);

    // study_settings; `fallback` when the key was never set.
    QString setting(const QString &key, const QString &fallback = QString());
    bool setSetting(const QString &key, const QString &value);
    int reviewCount();
    // One entry per UTC day of the last `days` days, oldest first.
    QVector<StudyDay> reviewsPerDay(std::int64_t now, int days);

private:
    bool keepInMemory(const char *table, const char *createSql);
    QVector<StudyCard> dueOfKinds(const char *kinds, std::int64_t until, int limit);
    QVector<BrowsedCard> browseAll(BrowseOrder order, int limit, int *matched);
    QVector<std::int64_t> wordCardIds(int wordsKey);

    // The cards' connection also writes the log, so a rating is one transaction.
    UserTable m_cards;
    sqlite3 *m_db;
    // Why the last rating failed, kept past its ROLLBACK.
    QString m_failure;
    bool m_failedOnLock = false;
};

#endif // STUDYSTORE_H
