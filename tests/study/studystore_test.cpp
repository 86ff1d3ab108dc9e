// The study tables in a real settings file: cards of both kinds, ratings
// written with their log, counts and days, and a file whose tables are not
// ours left exactly as it was.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include "studystore.h"
#include "studytesthelpers.h"

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;
// Times here are milliseconds since the epoch. Midday puts the start of its UTC day exactly 12
// hours earlier, which the per-day test subtracts.
constexpr std::int64_t kNoon = 1704110400000LL; // 2024-01-01T12:00Z

const StudyWord kNiHao{1, QStringLiteral("你好"), QStringLiteral("你好"), QStringLiteral("nǐ hǎo"),
                       QStringLiteral("3,3"), QStringLiteral("hello/hi")};
// Its two written forms differ and its meaning holds double quotes, so a swapped column or badly
// quoted SQL shows when the card is read back.
const StudyWord kShu{2, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                     QStringLiteral("1"), QStringLiteral("book \"quoted\"")};

// A failed ASSERT leaves only this helper, not the test that called it, so the test goes on after
// the failure is recorded.
void execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(StudyStore, CardsOfBothKindsOncePerWord)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    ASSERT_TRUE(store.isUsable()) << store.reason().toStdString();
    // addWord returns how many cards it made: 2 for a new word, one of each kind, and 0 when the
    // word already has its cards.
    EXPECT_EQ(store.addWord(kNiHao, kNoon), 2);
    EXPECT_EQ(store.addWord(kNiHao, kNoon), 0);
    EXPECT_EQ(store.addWord(kShu, kNoon + 1), 2);
    EXPECT_TRUE(store.hasWord(1));
    EXPECT_FALSE(store.hasWord(3));

    const StudyCounts counts = store.counts(kNoon);
    EXPECT_EQ(counts.total, 4);
    EXPECT_EQ(counts.due, 2); // kShu was added a millisecond later
    EXPECT_EQ(counts.fresh, 4);

    const QVector<StudyCard> all = store.allCards();
    ASSERT_EQ(all.size(), 4);
    // The cards come back word by word, recognition before recall, so index 2 is the first card of
    // kShu.
    EXPECT_EQ(all[0].kind, CardKind::Recognition);
    EXPECT_EQ(all[1].kind, CardKind::Recall);
    EXPECT_EQ(all[2].word.english, kShu.english);
    EXPECT_EQ(all[2].word.traditional, kShu.traditional);

    store.removeWord(1);
    EXPECT_EQ(store.counts(kNoon + 1).total, 2);
}

TEST(StudyStore, RatingSavesCardAndLogTogetherAndSurvivesReopening)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    const fsrs::Scheduler scheduler;
    {
        // The inner scope destroys this store before the file is opened again, so the later checks
        // read what was written and not something kept in memory.
        StudyStore store(path);
        store.addWord(kNiHao, kNoon);
        StudyCard card = store.dueCards(kNoon, 10).front();
        const fsrs::Card next = scheduler.review(card.schedule, kNoon, fsrs::Rating::Good);
        ASSERT_TRUE(store.saveReview(card, next, fsrs::Rating::Good, kNoon));
    }
    StudyStore reopened(path);
    EXPECT_EQ(reopened.reviewCount(), 1);
    // The rated card falls due 10 minutes after kNoon, so asking at 11 minutes returns both cards;
    // at kNoon itself it would be missing.
    const QVector<StudyCard> due = reopened.dueCards(kNoon + 11 * 60 * 1000, 10);
    ASSERT_EQ(due.size(), 2);
    // The unrated recall card first: it has been due longest.
    EXPECT_EQ(due[0].kind, CardKind::Recall);
    EXPECT_EQ(due[1].schedule.state, fsrs::State::Learning);
    EXPECT_EQ(due[1].schedule.due, kNoon + 10 * 60 * 1000);
    EXPECT_EQ(due[1].schedule.reps, 1);
    EXPECT_DOUBLE_EQ(due[1].schedule.stability, 2.3065);
}

TEST(StudyStore, RatingOfACardThatIsGoneSavesNothing)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kNiHao, kNoon);
    const StudyCard card = store.dueCards(kNoon, 1).front();
    store.removeWord(kNiHao.wordsKey);
    // saveReview has to report the missing card and write no log row either, since card and log
    // are saved together or not at all.
    EXPECT_FALSE(store.saveReview(card, card.schedule, fsrs::Rating::Good, kNoon));
    EXPECT_EQ(store.reviewCount(), 0);
}

TEST(StudyStore, ReviewsPerUtcDayWithRetentionOfLearnedCards)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kNiHao, kNoon - 3 * kDay);
    StudyCard card = store.dueCards(kNoon, 1).front();
    const fsrs::Scheduler scheduler;
    // Two days ago: learned; yesterday: recalled once, forgotten once; today: nothing.
    const struct { std::int64_t at; fsrs::Rating rating; } reviews[] = {
        {kNoon - 2 * kDay, fsrs::Rating::Easy},
        {kNoon - kDay, fsrs::Rating::Good},
        {kNoon - kDay + 60000, fsrs::Rating::Again},
    };
    // A review counts as mature by the state the card had before it. Easy takes the new card
    // straight out of learning, so that first rating is not mature while both of yesterday's are:
    // Again, a minute after Good, still starts from a learned card.
    for (const auto &review : reviews) {
        const fsrs::Card next = scheduler.review(card.schedule, review.at, review.rating);
        ASSERT_TRUE(store.saveReview(card, next, review.rating, review.at));
        // Each rating builds on the schedule the last one left; without this every rating would be
        // worked out as the first of a new card.
        card.schedule = next;
    }
    const QVector<StudyDay> days = store.reviewsPerDay(kNoon, 3);
    ASSERT_EQ(days.size(), 3);
    // Two days and twelve hours before kNoon is 2023-12-30T00:00Z.
    EXPECT_EQ(days[0].dayStart, kNoon - 2 * kDay - 12 * 60 * 60 * 1000);
    EXPECT_EQ(days[0].reviews, 1);
    EXPECT_EQ(days[0].matureReviews, 0);
    EXPECT_EQ(days[1].reviews, 2);
    EXPECT_EQ(days[1].matureReviews, 2);
    EXPECT_EQ(days[1].recalled, 1);
    EXPECT_EQ(days[2].reviews, 0);
}

// Every schema entry and every row of the file, as text.
QStringList contents(const QString &path)
{
    QStringList lines;
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    // Sorting by name keeps the text independent of creation order. Indexes SQLite makes by itself
    // have a null sql, which fromUtf8 turns into an empty string.
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master ORDER BY name", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))
                     + QLatin1Char('|')
                     + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    // Rows are read from these two tables only, so the study tables show up just through their
    // schema entries.
    for (const char *sql : {"SELECT * FROM preferences", "SELECT * FROM favourites"}) {
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QString row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))) + QLatin1Char('|');
            lines << row;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return lines;
}

// Tables of another shape (an older or newer version, or someone else's)
// are never written to; the preferences and favourites stay as they were.
// Only a study table that was missing may have been made.
TEST(StudyStore, ForeignTablesTurnStudyOffAndLeaveTheFileAlone)
{
    const struct { const char *name; const char *sql; const char *reason; } cases[] = {
        {"other columns", "CREATE TABLE study_cards (id integer, front text)", "study_cards"},
        {"other log", "CREATE TABLE study_reviews (x)", "study_reviews"},
        {"a view", "CREATE VIEW study_cards AS SELECT 1", "study_cards"},
        {"other flags", "CREATE TABLE study_card_flags (card_id integer)", "study_card_flags"},
        {"other tone log", "CREATE TABLE study_tone_answers (x, y)", "study_tone_answers"},
        {"other settings", "CREATE TABLE study_settings (name text, value text, extra)", "study_settings"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = makeSettingsFile(dir);
        execute(path, c.sql);
        execute(path, "INSERT INTO favourites VALUES (7, 'a', 'b', 'c', '1', 'd')");
        // Taken before the store is opened, since opening it may already create missing study
        // tables.
        const QStringList before = contents(path);
        StudyStore store(path);
        EXPECT_FALSE(store.isUsable());
        EXPECT_TRUE(store.reason().contains(QLatin1String(c.reason))) << store.reason().toStdString();
        EXPECT_EQ(store.addWord(kNiHao, kNoon), -1); // refused, never "already there"
        const QStringList after = contents(path);
        // The comparison runs both ways: a line missing afterwards means something was dropped or
        // altered, the planted table included, and a new line is allowed only if it mentions a
        // study_ name.
        for (const QString &line : before)
            EXPECT_TRUE(after.contains(line)) << line.toStdString();
        for (const QString &line : after)
            EXPECT_TRUE(before.contains(line) || line.contains(QLatin1String("study_")))
                << line.toStdString();
    }
}

TEST(StudyStore, FileThatIsNotADatabaseTurnsStudyOff)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // SQLite opens such a file without complaint and notices the bad header only when it first
    // reads it, so a successful open alone proves nothing.
    file.write(QByteArray(4096, 'x'));
    file.close();
    StudyStore store(path);
    EXPECT_FALSE(store.isUsable());
    EXPECT_FALSE(store.reason().isEmpty());
    EXPECT_EQ(fileBytes(path), QByteArray(4096, 'x'));
}

} // namespace
