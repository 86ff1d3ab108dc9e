// Burying, suspending, resetting, deleting and restoring cards, the card
// browser's search, tone cards and their answers, and a settings file made
// before these tables existed, all in real settings files.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include "study.h"
#include "studystore.h"
#include "studytesthelpers.h"
#include "tonedrill.h"

namespace {

// Times are milliseconds since the Unix epoch, and the tests pass them in as arguments or through
// setClock rather than read the machine's clock. Due dates and burial ends can therefore be
// checked to the exact millisecond, whatever day the tests run.
constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kNoon = 1704110400000LL; // 2024-01-01T12:00Z

// The fields run words key, traditional, simplified, pinyin, tone numbers, English. The keys 1 to
// 4 matter: the search test lists its expected results by these numbers.
const StudyWord kNiHao{1, QStringLiteral("你好"), QStringLiteral("你好"), QStringLiteral("nǐ hǎo"),
                       QStringLiteral("3,3"), QStringLiteral("hello/hi")};
// The two written forms differ here, so a search for 書 can only match through the traditional
// field.
const StudyWord kShu{2, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                     QStringLiteral("1"), QStringLiteral("book")};
// The ü in the reading is what the searches for "lv" and "lü xing" have to find.
const StudyWord kLu{3, QStringLiteral("旅行"), QStringLiteral("旅行"), QStringLiteral("lǚ xíng"),
                    QStringLiteral("3,2"), QStringLiteral("to travel")};
// The tone numbers are empty although the reading has syllables, so this word gets its two word
// cards but no tone card.
const StudyWord kEllipsis{4, QStringLiteral("…分之…"), QStringLiteral("…分之…"),
                          QStringLiteral("… fēn zhī …"), QStringLiteral(""), QStringLiteral("fraction")};

// Changes the file through a connection of its own, behind the store's back. It returns void
// because a failing ASSERT leaves the function with a plain return; such a failure ends this
// helper only, and the calling test runs on.
void execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Works out the next schedule from the card's present one and saves both together. The caller's
// card is not changed, so rating it again needs a freshly read card or the new schedule copied
// into it. A buryUntil of 0 means that no sibling is buried.
bool rate(StudyStore &store, const StudyCard &card, fsrs::Rating rating, std::int64_t at,
          std::int64_t buryUntil = 0)
{
    const fsrs::Scheduler scheduler;
    return store.saveReview(card, scheduler.review(card.schedule, at, rating), rating, at, buryUntil);
}

// Keeps the order of the cards, so comparing the result with a list checks the queue's order as
// well as its members.
QVector<std::int64_t> ids(const QVector<StudyCard> &cards)
{
    QVector<std::int64_t> result;
    for (const StudyCard &card : cards)
        result.append(card.id);
    return result;
}

TEST(StudyCards, RatedCardBuriesItsSiblingsUntilTheStudyDayEnds)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kNiHao, kNoon);
    store.addWord(kShu, kNoon);
    const StudyCard first = store.dueCards(kNoon, 10).front();
    // Both words were added at the same moment, so the test makes sure which one came first before
    // it relies on it.
    ASSERT_EQ(first.word.wordsKey, kNiHao.wordsKey);
    // Noon plus 16 hours is 04:00 UTC on the next day, the hour at which a study day ends.
    const std::int64_t dayEnd = kNoon + 16 * kHour;
    ASSERT_TRUE(rate(store, first, fsrs::Rating::Again, kNoon, dayEnd));

    // 你好's recall card is gone for the day; 书's two cards are untouched,
    // and the rated card itself comes back at its learning step.
    const QVector<StudyCard> soon = store.dueCards(kNoon + 2 * kMinute, 10);
    // Two words give four cards. One is buried, and the one rated Again is due once more within
    // the two minutes, which leaves three.
    ASSERT_EQ(soon.size(), 3);
    for (const StudyCard &card : soon)
        EXPECT_TRUE(card.word.wordsKey == kShu.wordsKey || card.id == first.id);
    StudyCounts counts = store.counts(kNoon + 2 * kMinute);
    EXPECT_EQ(counts.buried, 1);
    EXPECT_EQ(counts.due, 3);

    // The burial time is exclusive: at dayEnd itself the sibling is back in the queue and no
    // longer counted as buried.
    const QVector<StudyCard> tomorrow = store.dueCards(dayEnd, 10);
    EXPECT_EQ(tomorrow.size(), 4);
    EXPECT_EQ(store.counts(dayEnd).buried, 0);

    // Rating without a burial time buries nothing.
    const StudyCard shu = store.dueCards(kNoon, 10).at(1);
    ASSERT_EQ(shu.word.wordsKey, kShu.wordsKey);
    ASSERT_TRUE(rate(store, shu, fsrs::Rating::Good, kNoon + kMinute));
    // The one buried card is still 你好's. Had the second rating buried 书's other card as well, this
    // would be 2.
    EXPECT_EQ(store.counts(kNoon + 2 * kMinute).buried, 1);
}

TEST(StudyCards, SuspendedCardsLeaveTheQueueUntilResumed)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kNiHao, kNoon);
    const QVector<StudyCard> due = store.dueCards(kNoon, 10);
    ASSERT_EQ(due.size(), 2);
    ASSERT_TRUE(store.setSuspended(due[0].id, true));
    EXPECT_EQ(ids(store.dueCards(kNoon, 10)), QVector<std::int64_t>{due[1].id});
    EXPECT_EQ(store.counts(kNoon).suspended, 1);
    // A suspended card leaves the due count but stays in the total: one due and one suspended make
    // two.
    EXPECT_EQ(store.counts(kNoon).due, 1);
    EXPECT_EQ(store.counts(kNoon).total, 2);
    ASSERT_TRUE(store.setSuspended(due[0].id, false));
    EXPECT_EQ(store.dueCards(kNoon, 10).size(), 2);
    // An unknown id must give false and leave no flag behind, which the count after it confirms.
    EXPECT_FALSE(store.setSuspended(9999, true)); // no such card: nothing written
    EXPECT_EQ(store.counts(kNoon).suspended, 0);
}

TEST(StudyCards, ResetMakesANewCardAndKeepsItsLog)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kShu, kNoon);
    StudyCard card = store.dueCards(kNoon, 1).front();
    ASSERT_TRUE(rate(store, card, fsrs::Rating::Easy, kNoon, kNoon + kDay));
    ASSERT_TRUE(store.resetCard(card.id, kNoon + kHour));
    // With -1 as the row limit the list is not cut short, so both cards of the word are in it.
    const QVector<BrowsedCard> all = store.browse(QString(), BrowseOrder::Due, -1);
    ASSERT_EQ(all.size(), 2);
    // The reset changes the card's due time and with it its place in a list ordered by due time,
    // so the card is found by its id.
    const BrowsedCard &reset = all[0].card.id == card.id ? all[0] : all[1];
    EXPECT_EQ(reset.card.schedule.state, fsrs::State::New);
    EXPECT_EQ(reset.card.schedule.reps, 0);
    // A reset card is due at the moment given to resetCard, an hour after noon, and not at the
    // time the word was added.
    EXPECT_EQ(reset.card.schedule.due, kNoon + kHour);
    // The log keeps its one row while the card's reps go back to 0. After a reset the sum of reps
    // therefore no longer equals the number of logged reviews.
    EXPECT_EQ(store.reviewCount(), 1);
    EXPECT_FALSE(store.resetCard(9999, kNoon));
}

// Undo of a reset: the card as it was, schedule, flags and all, in place.
TEST(StudyCards, ResetCardComesBackAsItWas)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kShu, kNoon);
    StudyCard card = store.dueCards(kNoon, 1).front();
    // Easy takes a new card straight to the Review state, so the snapshot differs clearly from the
    // New card that the reset leaves.
    ASSERT_TRUE(rate(store, card, fsrs::Rating::Easy, kNoon, kNoon + kDay));
    ASSERT_TRUE(store.setSuspended(card.id, true));
    // The snapshot must be taken before the reset. It carries the added time and the suspended
    // flag along with the schedule, none of which could be worked out again afterwards.
    const std::optional<RemovedCard> before = store.card(card.id);
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(store.card(9999).has_value());
    ASSERT_TRUE(store.resetCard(card.id, kNoon + kHour));
    // The reset card still has its row in the file, so the restore has to write over it; the true
    // asks for that. Without it, restoreCards is meant for cards that are gone, and it refuses
    // when the word's cards exist again.
    ASSERT_TRUE(store.restoreCards({*before}, true));
    const std::optional<RemovedCard> after = store.card(card.id);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->card.schedule.state, fsrs::State::Review);
    EXPECT_EQ(after->card.schedule.due, before->card.schedule.due);
    EXPECT_EQ(after->card.schedule.stability, before->card.schedule.stability);
    EXPECT_EQ(after->card.schedule.reps, 1);
    EXPECT_EQ(after->added, before->added);
    EXPECT_TRUE(after->suspended);
    // Still two cards: the restore replaced the reset one and did not add a third beside it.
    EXPECT_EQ(store.counts(kNoon + 2 * kHour).total, 2);
}

TEST(StudyCards, DeletedCardsComeBackExactlyAsTheyWere)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    StudyStore store(path);
    store.addWord(kNiHao, kNoon);
    const QVector<StudyCard> due = store.dueCards(kNoon, 10);
    ASSERT_TRUE(rate(store, due[0], fsrs::Rating::Good, kNoon, kNoon + kDay));
    // Together with the rating above, this gives the word one suspended card and one buried
    // sibling, so the comparison below covers both kinds of flag.
    ASSERT_TRUE(store.setSuspended(due[0].id, true));
    const QVector<BrowsedCard> before = store.browse(QString(), BrowseOrder::Due, -1);

    const QVector<RemovedCard> removed = store.takeWord(kNiHao.wordsKey);
    ASSERT_EQ(removed.size(), 2);
    EXPECT_FALSE(store.hasWord(kNiHao.wordsKey));
    EXPECT_EQ(store.counts(kNoon).total, 0);
    ASSERT_TRUE(store.restoreCards(removed));

    // A second store opened on the same path reads what is really in the file, not something the
    // first store might remember.
    const QVector<BrowsedCard> after = StudyStore(path).browse(QString(), BrowseOrder::Due, -1);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].card.id, before[i].card.id);
        EXPECT_EQ(after[i].card.kind, before[i].card.kind);
        EXPECT_EQ(after[i].card.word.english, before[i].card.word.english);
        EXPECT_EQ(after[i].card.schedule.due, before[i].card.schedule.due);
        EXPECT_EQ(after[i].card.schedule.stability, before[i].card.schedule.stability);
        EXPECT_EQ(after[i].card.schedule.reps, before[i].card.schedule.reps);
        EXPECT_EQ(after[i].suspended, before[i].suspended);
        EXPECT_EQ(after[i].buriedUntil, before[i].buriedUntil);
    }

    // One card alone; put back after the word was added again, nothing is
    // half restored and the new cards stand.
    const QVector<RemovedCard> one = store.takeCards({due[1].id});
    ASSERT_EQ(one.size(), 1);
    store.takeWord(kNiHao.wordsKey);
    // At this point the word has no cards left, so adding it makes two new ones. The card held in
    // `one` now clashes with the new card of the same word and kind, and the restore must fail as
    // a whole: two fresh cards, not three and not one overwritten.
    store.addWord(kNiHao, kNoon + kDay);
    EXPECT_FALSE(store.restoreCards(one));
    EXPECT_EQ(store.counts(kNoon + kDay).fresh, 2);
    EXPECT_TRUE(store.takeCards({9999}).isEmpty());
}

TEST(StudyCards, BrowserSearchAndOrder)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kNiHao, kNoon);
    // The words are added one millisecond apart so that their order is settled: 1, 2, 3 by due
    // time, and 3 first when the newest comes first.
    store.addWord(kShu, kNoon + 1);
    store.addWord(kLu, kNoon + 2);
    // Each word has a recall card and its sibling, so a match shows up as its key twice.
    const struct { const char *query; QVector<int> words; } cases[] = {
        {"", {1, 1, 2, 2, 3, 3}},
        {"你", {1, 1}},
        {"書", {2, 2}},          // traditional
        {"nihao", {1, 1}},      // pinyin without tones or spaces
        {"Nǐ Hǎo", {1, 1}},
        {"shu1", {}},           // tone numbers are not the stored reading
        {"lv", {3, 3}},         // ü typed as v
        {"lü xing", {3, 3}},
        {"BOOK", {2, 2}},       // English, any case
        {"  hello ", {1, 1}},
        {"xyz", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        QVector<int> words;
        for (const BrowsedCard &card : store.browse(QString::fromUtf8(c.query), BrowseOrder::Due, -1))
            words.append(card.card.word.wordsKey);
        EXPECT_EQ(words, c.words);
    }

    // Lapses: the card forgotten twice first; added: newest first.
    StudyCard shu = store.dueCards(kNoon + 10, 10).at(2);
    ASSERT_EQ(shu.word.wordsKey, kShu.wordsKey);
    const fsrs::Scheduler scheduler;
    std::int64_t at = kNoon;
    // Forgetting counts as a lapse only for a card in the Review state. Easy brings the card there
    // before each Again, which makes two lapses out of four ratings.
    for (fsrs::Rating rating : {fsrs::Rating::Easy, fsrs::Rating::Again, fsrs::Rating::Easy,
                                fsrs::Rating::Again}) {
        at += 30 * kDay;
        const fsrs::Card next = scheduler.review(shu.schedule, at, rating);
        ASSERT_TRUE(store.saveReview(shu, next, rating, at));
        // The next round must start from the schedule just saved. With the old one each rating
        // would apply to a new card and the lapses would stay at 0.
        shu.schedule = next;
    }
    const QVector<BrowsedCard> byLapses = store.browse(QString(), BrowseOrder::Lapses, -1);
    EXPECT_EQ(byLapses.front().card.id, shu.id);
    EXPECT_EQ(byLapses.front().card.schedule.lapses, 2);
    EXPECT_EQ(store.browse(QString(), BrowseOrder::Added, 1).front().card.word.wordsKey, kLu.wordsKey);
}

TEST(StudyCards, ToneCardsOnlyForWordsWithTonesAndApartFromTheWordCards)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kNiHao, kNoon);
    store.addWord(kEllipsis, kNoon);
    // Returns the number of cards made: one for 你好, none for the word without tones. The second
    // call finds nothing left to make, so it may be repeated freely.
    EXPECT_EQ(store.addToneCards(kNoon + 1), 1);
    EXPECT_EQ(store.addToneCards(kNoon + 2), 0);
    EXPECT_EQ(store.dueCards(kNoon + 5, 10).size(), 4); // word cards only
    const QVector<StudyCard> tones = store.dueToneCards(kNoon + 5, 10);
    ASSERT_EQ(tones.size(), 1);
    EXPECT_EQ(tones[0].kind, CardKind::Tones);
    EXPECT_EQ(tones[0].word.toneNums, kNiHao.toneNums);
    const StudyCounts counts = store.counts(kNoon + 5);
    // Tone cards are counted apart, so the total stays at two words with two cards each.
    EXPECT_EQ(counts.total, 4);
    EXPECT_EQ(counts.toneCards, 1);
    EXPECT_EQ(counts.toneDue, 1);
    EXPECT_EQ(store.allCards().size(), 4); // export writes words, not drills

    // The pair holds the expected tones first and the answered ones second.
    ASSERT_TRUE(store.saveToneAnswer(1, {QStringLiteral("3,3"), QStringLiteral("2,3")}, kNoon));
    const QVector<ToneAnswer> answers = store.toneAnswers();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].answered, QStringLiteral("2,3"));

    // Removing the word takes its tone card too.
    EXPECT_EQ(store.takeWord(kNiHao.wordsKey).size(), 3);
}

// A tone card made the day its word was reviewed waits with the word's
// other cards; a word not reviewed today gets one due at once.
TEST(StudyCards, ToneCardOfAWordReviewedTodayIsBornBuried)
{
    QTemporaryDir dir;
    StudyStore store(makeSettingsFile(dir));
    store.addWord(kNiHao, kNoon);
    store.addWord(kLu, kNoon);
    const StudyCard niHao = store.dueCards(kNoon, 1).front();
    ASSERT_EQ(niHao.word.wordsKey, kNiHao.wordsKey);
    ASSERT_TRUE(rate(store, niHao, fsrs::Rating::Good, kNoon, kNoon + 16 * kHour));
    // Both words get a tone card; only the one for 你好 carries over the burial its rating set.
    EXPECT_EQ(store.addToneCards(kNoon + kHour), 2);
    const QVector<StudyCard> due = store.dueToneCards(kNoon + kHour, 10);
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due[0].word.wordsKey, kLu.wordsKey);
    // Just after the burial ends, both tone cards are due.
    EXPECT_EQ(store.counts(kNoon + 16 * kHour + 1).toneDue, 2);
}

TEST(StudyCards, SettingsKeepTheirValues)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    {
        StudyStore store(path);
        EXPECT_EQ(store.setting(QStringLiteral("cardAudio"), QStringLiteral("0")), QStringLiteral("0"));
        ASSERT_TRUE(store.setSetting(QStringLiteral("cardAudio"), QStringLiteral("1")));
        // Writing a key that exists already must succeed too, as a replacement.
        ASSERT_TRUE(store.setSetting(QStringLiteral("cardAudio"), QStringLiteral("1")));
    }
    EXPECT_EQ(StudyStore(path).setting(QStringLiteral("cardAudio")), QStringLiteral("1"));
}

// A file whose study tables were made before the flags, tone answers and
// settings existed: its cards and log stay, the new tables join it.
TEST(StudyCards, FileFromBeforeTheNewTablesKeepsItsCards)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    std::int64_t cardId = 0;
    {
        // This store is gone before the tables are dropped, so the drop happens between two
        // openings, as with a file from an earlier day.
        StudyStore store(path);
        store.addWord(kNiHao, kNoon);
        const StudyCard card = store.dueCards(kNoon, 1).front();
        cardId = card.id;
        ASSERT_TRUE(rate(store, card, fsrs::Rating::Easy, kNoon));
    }
    execute(path, "DROP TABLE study_card_flags; DROP TABLE study_tone_answers; DROP TABLE study_settings");
    StudyStore store(path);
    ASSERT_TRUE(store.isUsable()) << store.reason().toStdString();
    EXPECT_EQ(store.reviewCount(), 1);
    EXPECT_EQ(store.counts(kNoon).total, 2);
    EXPECT_EQ(store.counts(kNoon).review, 1);
    // These two writes need the flags and settings tables, so they succeed only if opening the old
    // file has made them again.
    EXPECT_TRUE(store.setSuspended(cardId, true));
    EXPECT_TRUE(store.setSetting(QStringLiteral("cardAudio"), QStringLiteral("1")));
}

// The scene's object: each undo token puts back its own cards, once.
TEST(StudyCards, UndoPutsBackEachRemovalOnce)
{
    QTemporaryDir dir;
    Study study(makeSettingsFile(dir), QStringLiteral(PB_FIXTURE_DB), nullptr);
    // With a fixed clock, cards added now are due now and stay so through the test.
    study.setClock([] { return kNoon; });
    study.addWord(1, kNiHao.traditional, kNiHao.simplified, kNiHao.pinyin, kNiHao.toneNums, kNiHao.english);
    study.addWord(2, kShu.traditional, kShu.simplified, kShu.pinyin, kShu.toneNums, kShu.english);
    const qint64 shuCard = study.browse(QStringLiteral("book"), QStringLiteral("due"))
                               .at(0).toMap().value(QStringLiteral("id")).toLongLong();

    // Tokens are positive and grow with each removal; 0 says that nothing was removed and there is
    // nothing to undo.
    const int word = study.removeWord(1);
    const int card = study.deleteCard(shuCard);
    EXPECT_GT(word, 0);
    EXPECT_GT(card, word);
    // Four cards, less the word's two and the single one.
    EXPECT_EQ(study.cardCount(), 1);
    EXPECT_EQ(study.removeWord(1), 0); // nothing left to remove
    EXPECT_FALSE(study.undoRemoval(999));
    // The older removal is undone first, which a plain last-in, first-out undo could not do. The
    // count goes from 1 to 3, then to 4 with the other token.
    EXPECT_TRUE(study.undoRemoval(word));
    EXPECT_FALSE(study.undoRemoval(word));
    EXPECT_EQ(study.cardCount(), 3);
    EXPECT_TRUE(study.undoRemoval(card));
    EXPECT_EQ(study.cardCount(), 4);

    // A tone answer outside the drill rates nothing.
    study.startSession();
    // startSession begins an ordinary session, so a tone answer is turned down with ok false and
    // the session's count does not move.
    EXPECT_FALSE(study.answerTones(QStringLiteral("3,3")).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(study.sessionReviewed(), 0);
}

TEST(ToneDrill, AnswersAreRightOnlyWhenEveryToneIs)
{
    // An answer is right when it has the same number of tones as expected, each one equal and from
    // 1 to 5. Spaces around it are ignored, but an empty or unreadable expectation is never right,
    // even if the answer is the same text.
    const struct { const char *expected; const char *answered; bool right; } cases[] = {
        {"3,3", "3,3", true},
        {"3,3", "2,3", false},   // the sandhi heard is not the tone written
        {"3,5", "3,5", true},
        {"3,5", "3", false},     // too few
        {"4", "4,4", false},     // too many
        {"1", " 1 ", true},
        {"", "", false},         // no tones to drill
        {"3,x", "3,x", false},
        {"2", "6", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " / " + c.answered);
        EXPECT_EQ(tones::allRight(QString::fromUtf8(c.expected), QString::fromUtf8(c.answered)), c.right);
    }
}

// The dictionary gives every token of a reading a tone; the drill asks
// only for the syllables one hears.
TEST(ToneDrill, OnlySpokenSyllablesAreAskedFor)
{
    // Tokens of the reading and tone numbers are paired by position, and punctuation, digits and
    // bare capital letters drop out with their tones. In the second row the fourth token is the
    // comma, so the first 5 goes and 1,4,4,4,4,1 remains. If the two counts differ, no tone can be
    // matched to its syllable and the result is empty.
    const struct { const char *pinyin; const char *toneNums; const char *drilled; } cases[] = {
        {"nǐ hǎo", "3,3", "3,3"},
        {"yī bù zuò , èr bù xiū", "1,4,4,5,4,4,1", "1,4,4,4,4,1"}, // 一不做，二不休
        {"Yà dāng · Sī mì", "4,1,5,1,4", "4,1,1,4"},               // 亚当·斯密
        {"kǎ lā O K", "3,1,5,5", "3,1"},                           // 卡拉OK
        {"OK bēng", "5,1", "1"},                                   // OK绷
        {"11 Qū", "5,1", "1"},                                     // 11区
        {"Bo bo mǐ", "5,5,3", "5,5,3"},                            // a capital starts a name
        {"gē bo", "1,5", "1,5"},                                   // the neutral tone is a tone
        {"A quān r", "5,1,5", "1,5"},                              // erhua keeps its r5
        {"Q", "5", ""},                                            // nothing to hear
        {"… fēn zhī …", "", ""},                                   // no tones
        {"nǐ hǎo", "3", ""},                                       // not lined up
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pinyin);
        EXPECT_EQ(tones::drillTones(QString::fromUtf8(c.pinyin), QString::fromUtf8(c.toneNums)),
                  QString::fromUtf8(c.drilled));
    }
}

// A word whose reading holds letters gets a tone card for its syllables;
// the answer is judged, and logged, on those alone.
TEST(StudyCards, ToneCardsAskForTheSpokenSyllablesOnly)
{
    QTemporaryDir dir;
    Study study(makeSettingsFile(dir), QStringLiteral(PB_FIXTURE_DB), nullptr);
    study.setClock([] { return kNoon; });
    study.addWord(7, QStringLiteral("卡拉OK"), QStringLiteral("卡拉OK"), QStringLiteral("kǎ lā O K"),
                  QStringLiteral("3,1,5,5"), QStringLiteral("karaoke"));
    study.addWord(8, QStringLiteral("Q"), QStringLiteral("Q"), QStringLiteral("Q"), QStringLiteral("5"),
                  QStringLiteral("cute"));
    study.startToneSession();
    // Two words but one tone card: Q has a tone number, yet no syllable left to ask for.
    EXPECT_EQ(study.toneCardCount(), 1);
    ASSERT_EQ(study.sessionRemaining(), 1);
    EXPECT_EQ(study.currentCard().value(QStringLiteral("drillTones")).toString(), QStringLiteral("3,1"));
    const QVariantMap answer = study.answerTones(QStringLiteral("3,1"));
    EXPECT_TRUE(answer.value(QStringLiteral("right")).toBool());
    EXPECT_EQ(answer.value(QStringLiteral("expected")).toString(), QStringLiteral("3,1"));
    const QVariantList accuracy = study.toneAccuracy();
    // One pair only. Logging all four tones 3,1,5,5 would have given 3-1, 1-5 and 5-5.
    ASSERT_EQ(accuracy.size(), 1);
    EXPECT_EQ(accuracy.at(0).toMap().value(QStringLiteral("pair")).toString(), QStringLiteral("3-1"));
    study.endSession();

    // A tone card of such a word already in the file is never asked.
    QTemporaryDir other;
    const QString path = makeSettingsFile(other);
    {
        StudyStore store(path);
        ASSERT_EQ(store.addWord({8, QStringLiteral("Q"), QStringLiteral("Q"), QStringLiteral("Q"),
                                 QStringLiteral("5"), QStringLiteral("cute")}, kNoon), 2);
    }
    // Copies the word's kind 0 card as a kind 2 card, a tone card, with an empty schedule. It is
    // written by SQL because the store itself makes no tone card for such a word. The WHERE clause
    // picks one of the two cards, so exactly one row is added.
    execute(path, "INSERT INTO study_cards (words_key, kind, traditional, simplified, pinyin, tone_nums, "
                  "english, added, due, stability, difficulty, elapsed_days, scheduled_days, reps, lapses, "
                  "learning_steps, state, last_review) SELECT words_key, 2, traditional, simplified, "
                  "pinyin, tone_nums, english, added, due, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM study_cards "
                  "WHERE kind = 0");
    Study old(path, QStringLiteral(PB_FIXTURE_DB), nullptr);
    // A minute later the inserted card is already due, so it is left out because it has nothing to
    // ask and not because of its date.
    old.setClock([] { return kNoon + kMinute; });
    old.startToneSession();
    EXPECT_EQ(old.sessionRemaining(), 0);
}

// Each HSK list has its own levels: 苹果 is HSK 5 on HSK 2.0 and HSK 6 on
// HSK 3.0 in the fixture, and …分之…, on both lists, is no entry.
TEST(StudyCards, HskDecksFollowTheChosenList)
{
    QTemporaryDir dir;
    Study study(makeSettingsFile(dir), QStringLiteral(PB_FIXTURE_DB), nullptr);
    study.setClock([] { return kNoon; });
    // Puts the decks of one list into a single line as level:studying/words, so that one
    // comparison checks the levels, their order and both counts.
    const auto levels = [&](int list) {
        QString shown;
        for (const QVariant &deck : study.hskDecks(list)) {
            const QVariantMap d = deck.toMap();
            shown += QStringLiteral("%1:%2/%3 ").arg(d.value(QStringLiteral("level")).toInt())
                         .arg(d.value(QStringLiteral("studying")).toInt())
                         .arg(d.value(QStringLiteral("words")).toInt());
        }
        return shown.trimmed();
    };
    EXPECT_EQ(levels(3), QStringLiteral("1:0/5 2:0/2 3:0/1 6:0/1"));
    EXPECT_EQ(levels(2), QStringLiteral("1:0/5 2:0/2 3:0/1 5:0/1"));
    // A list number that does not exist gives no decks at all.
    EXPECT_EQ(levels(4), QString());

    // The arguments are the level and then the list, and the result counts words, not cards: one
    // word, two cards.
    EXPECT_EQ(study.addHskLevel(5, 2), 1);
    EXPECT_EQ(study.cardCount(), 2);
    EXPECT_EQ(study.browse(QString(), QStringLiteral("due")).at(0).toMap().value(QStringLiteral("simplified")),
              QStringLiteral("苹果"));
    // The word was added through level 5 of the other list and still counts as studied here.
    // Progress belongs to the word, whichever list it came from.
    EXPECT_EQ(levels(3), QStringLiteral("1:0/5 2:0/2 3:0/1 6:1/1"));
    EXPECT_EQ(study.addHskLevel(6, 3), 0); // there already
    EXPECT_EQ(study.addHskLevel(5, 3), 0); // no such level on HSK 3.0 here
    EXPECT_EQ(study.addHskLevel(1, 3), 5);
    // Five more words add ten cards to the two already there.
    EXPECT_EQ(study.cardCount(), 12);
}

TEST(ToneDrill, AccuracyByTonePair)
{
    // A reading of several syllables is split into neighbouring pairs, so 1,2,4 counts for 1-2 and
    // for 2-4. A pair is right only if both of its tones are. A single syllable has no neighbour
    // and is counted under its own tone.
    const QVector<ToneAnswer> answers = {
        {"3,3", "3,3"},     // 3-3 right
        {"3,3", "2,3"},     // 3-3 wrong
        {"1,2,4", "1,2,1"}, // 1-2 right, 2-4 wrong
        {"1,2", "1,2"},     // 1-2 right
        {"4", "4"},         // tone 4 alone
        {"4", "1"},
        {"2,5", "2"},       // a syllable missing: the pair is wrong
    };
    const QVector<tones::PairAccuracy> stats = tones::pairAccuracy(answers);
    // The results come sorted by pair name. For 1-2, the two right answers come from the rows
    // 1,2,4 and 1,2.
    const struct { const char *pair; int right; int total; } expected[] = {
        {"1-2", 2, 2}, {"2-4", 0, 1}, {"2-5", 0, 1}, {"3-3", 1, 2}, {"4", 1, 2},
    };
    ASSERT_EQ(stats.size(), int(std::size(expected)));
    for (int i = 0; i < stats.size(); ++i) {
        SCOPED_TRACE(expected[i].pair);
        EXPECT_EQ(stats[i].pair, QLatin1String(expected[i].pair));
        EXPECT_EQ(stats[i].right, expected[i].right);
        EXPECT_EQ(stats[i].total, expected[i].total);
    }
}

TEST(ToneDrill, StudyDayEndsAtFourInTheMorning)
{
    // A fixed offset of eight hours has no daylight saving and does not depend on the time zone of
    // the machine.
    const QTimeZone beijing = QTimeZone(8 * 3600);
    const auto at = [&](int day, int hour, int minute) {
        return QDateTime(QDate(2024, 1, day), QTime(hour, minute), beijing).toMSecsSinceEpoch();
    };
    // The end lies strictly after the given time. At 01:30 it is 04:00 the same morning, while at
    // 04:00 exactly it is already the next day's.
    const struct { std::int64_t now; std::int64_t end; const char *why; } cases[] = {
        {at(1, 12, 0), at(2, 4, 0), "midday: the next morning"},
        {at(1, 23, 50), at(2, 4, 0), "late evening belongs to the evening"},
        {at(2, 1, 30), at(2, 4, 0), "after midnight: still the same study day"},
        {at(2, 4, 0), at(3, 4, 0), "at four: a new day has begun"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(studyDayEnd(c.now, beijing), c.end);
    }
}

} // namespace
