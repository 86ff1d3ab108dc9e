#ifndef STUDYSTORE_H
#define STUDYSTORE_H

#include <QString>
#include <QVector>

#include <cstdint>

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
enum class CardKind { Recognition = 0, Recall = 1 };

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

struct StudyCounts
{
    int total = 0;
    int due = 0;
    int fresh = 0;
    int learning = 0;
    int review = 0;
    // False when the file could not be read (locked, damaged): the figures are then no answer.
    bool read = false;
};

// Cards and their review log in two tables of the user's settings file
// ("study_cards", "study_reviews"), beside the preferences and favourites,
// which it never touches. A rating is one transaction: the card's new
// schedule and its log row are written together or not at all.
//
// A file whose study tables are not the ones this class creates is never
// written to: the store stays unusable and says why.
class StudyStore
{
public:
    explicit StudyStore(const QString &settingsPath);

    bool isUsable() const { return m_cards.usable(); }
    // Why the store is unusable; empty when it is usable.
    QString reason() const { return m_cards.reason(); }

    // Adds the cards of both kinds the word does not have yet; returns how
    // many, or -1 when they could not be stored (lastError() says why).
    int addWord(const StudyWord &word, std::int64_t now);
    // The file's last error, for a failed write.
    QString lastError() const;
    bool hasWord(int wordsKey);
    // False when the cards could not be deleted (lastError() says why).
    bool removeWord(int wordsKey);

    StudyCounts counts(std::int64_t now);
    // Cards due by `until`, earliest first.
    QVector<StudyCard> dueCards(std::int64_t until, int limit);
    QVector<StudyCard> allCards();
    // Writes the rated card and its log row in one transaction.
    bool saveReview(const StudyCard &before, const fsrs::Card &after, fsrs::Rating rating,
                    std::int64_t now);
    int reviewCount();
    // One entry per UTC day of the last `days` days, oldest first.
    QVector<StudyDay> reviewsPerDay(std::int64_t now, int days);

private:
    // The cards' connection also writes the log, so a rating is one transaction.
    UserTable m_cards;
    sqlite3 *m_db;
    // Why the last rating failed, kept past its ROLLBACK.
    QString m_failure;
};

#endif // STUDYSTORE_H
