// The scheduler against ts-fsrs 5.4.2 (the published FSRS reference), run
// under Node: the same review sequences through both must give the same
// cards after every review.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cstdint>
#include <vector>

#include "fsrs.h"

namespace {

struct Review
{
    std::int64_t time;
    fsrs::Rating rating;
};
using Sequence = std::vector<Review>;

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;

// Small deterministic generator, so a failure is reproducible.
struct Random
{
    std::uint64_t state;
    std::uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::int64_t below(std::int64_t n) { return std::int64_t(next() % std::uint64_t(n)); }
};

fsrs::Rating randomRating(Random &random)
{
    const int roll = int(random.below(100));
    return roll < 15 ? fsrs::Rating::Again
           : roll < 30 ? fsrs::Rating::Hard
           : roll < 85 ? fsrs::Rating::Good
                       : fsrs::Rating::Easy;
}

// When a learner comes back to a card: early the same day, on time, or late.
std::int64_t nextReviewTime(Random &random, const fsrs::Card &card, std::int64_t previous)
{
    const int roll = int(random.below(10));
    std::int64_t time;
    if (roll < 2)
        time = previous + random.below(90) * kMinute;
    else if (roll < 8)
        time = card.due + random.below(36 * 60) * kMinute - 12 * 60 * kMinute;
    else
        time = card.due + random.below(3 * std::max(1, card.scheduledDays) + 2) * kDay
               + random.below(24 * 60) * kMinute;
    return std::max(time, previous + kMinute);
}

// Sequences made while scheduling them with the port, so reviews fall where
// a learner's would; the oracle then replays the same times and ratings.
std::vector<Sequence> makeSequences(int count, int length)
{
    const fsrs::Scheduler scheduler;
    Random random{0x9e3779b97f4a7c15ull};
    std::vector<Sequence> sequences;
    for (int s = 0; s < count; ++s) {
        // From 2024-01-01T00:00Z, at any minute of a month: day boundaries matter.
        std::int64_t time = 1704067200000LL + random.below(31 * 24 * 60) * kMinute;
        fsrs::Card card = fsrs::newCard(time);
        Sequence sequence;
        for (int i = 0; i < length; ++i) {
            const fsrs::Rating rating = randomRating(random);
            sequence.push_back({time, rating});
            card = scheduler.review(card, time, rating);
            time = nextReviewTime(random, card, time);
        }
        sequences.push_back(sequence);
    }
    return sequences;
}

QByteArray toJson(const std::vector<Sequence> &sequences)
{
    QJsonArray all;
    for (const Sequence &sequence : sequences) {
        QJsonArray reviews;
        for (const Review &review : sequence)
            reviews.append(QJsonObject{{"t", double(review.time)}, {"rating", int(review.rating)}});
        all.append(reviews);
    }
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

// The oracle's cards, or an empty array with the reason in `error`.
QJsonArray runOracle(const QByteArray &input, QString *error)
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(PB_ORACLE_SCRIPT)});
    node.write(input);
    node.closeWriteChannel();
    if (!node.waitForFinished(120000) || node.exitCode() != 0) {
        *error = QString::fromUtf8(node.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).array();
}

TEST(FsrsOracle, SameCardsAsTsFsrsAfterEveryReview)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "node is not installed (package nodejs): the scheduler is not compared "
                        "with ts-fsrs";

    const std::vector<Sequence> sequences = makeSequences(400, 14);
    QString error;
    const QJsonArray expected = runOracle(toJson(sequences), &error);
    ASSERT_EQ(expected.size(), qsizetype(sequences.size())) << error.toStdString();

    const fsrs::Scheduler scheduler;
    int reviews = 0;
    for (size_t s = 0; s < sequences.size(); ++s) {
        fsrs::Card card = fsrs::newCard(sequences[s].front().time);
        const QJsonArray cards = expected.at(qsizetype(s)).toArray();
        for (size_t i = 0; i < sequences[s].size(); ++i, ++reviews) {
            card = scheduler.review(card, sequences[s][i].time, sequences[s][i].rating);
            const QJsonObject want = cards.at(qsizetype(i)).toObject();
            SCOPED_TRACE("sequence " + std::to_string(s) + " review " + std::to_string(i));
            // The reference rounds stability and difficulty to 8 decimals.
            ASSERT_NEAR(card.stability, want["stability"].toDouble(), 1e-8);
            ASSERT_NEAR(card.difficulty, want["difficulty"].toDouble(), 1e-8);
            ASSERT_EQ(card.due, std::int64_t(want["due"].toDouble()));
            ASSERT_EQ(int(card.state), want["state"].toInt());
            ASSERT_EQ(card.scheduledDays, want["scheduledDays"].toInt());
            ASSERT_EQ(card.reps, want["reps"].toInt());
            ASSERT_EQ(card.lapses, want["lapses"].toInt());
            ASSERT_EQ(card.learningSteps, want["learningSteps"].toInt());
        }
    }
    EXPECT_EQ(reviews, 400 * 14);
}

// Fixed points of the default schedule, readable without Node.
TEST(FsrsSchedule, NewCardThroughLearningStepsToReview)
{
    const fsrs::Scheduler scheduler;
    const std::int64_t start = 1704103200000LL; // 2024-01-01T10:00Z
    fsrs::Card card = scheduler.review(fsrs::newCard(start), start, fsrs::Rating::Good);
    EXPECT_EQ(card.state, fsrs::State::Learning);
    EXPECT_EQ(card.due, start + 10 * kMinute); // second learning step
    EXPECT_DOUBLE_EQ(card.stability, 2.3065);

    card = scheduler.review(card, start + 10 * kMinute, fsrs::Rating::Good);
    EXPECT_EQ(card.state, fsrs::State::Review);
    EXPECT_EQ(card.scheduledDays, 2);

    card = scheduler.review(card, card.due + 3 * 60 * kMinute, fsrs::Rating::Again);
    EXPECT_EQ(card.state, fsrs::State::Relearning);
    EXPECT_EQ(card.lapses, 1);
    EXPECT_EQ(card.due - (start + 10 * kMinute + 2 * kDay + 3 * 60 * kMinute), 10 * kMinute);
}

TEST(FsrsSchedule, UtcCalendarDays)
{
    const std::int64_t midnight = 1704067200000LL;
    EXPECT_EQ(fsrs::utcDaysBetween(midnight - 1, midnight), 1);
    EXPECT_EQ(fsrs::utcDaysBetween(midnight, midnight + kDay - 1), 0);
    EXPECT_EQ(fsrs::utcDaysBetween(-1, 0), 1);
}

} // namespace
