/*
 * Computes when a flashcard is next due from its memory values and a rating. review() works on a
 * copy of the card: nextMemory updates difficulty and stability, then applyLearningSteps or
 * scheduleReviewRecall turns the result into a state and a due time. The scheduler reads no clock
 * and changes nothing in itself after construction, so the same card, time and rating give the
 * same answer.
 */
#include "fsrs.h"

#include <algorithm>
#include <cmath>

namespace fsrs {

namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
// The 64-bit type matters: 36500 days in milliseconds is about 3.15e12, far beyond a 32-bit int,
// and the day counts multiplied by it are ints.
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;
constexpr double kMinStability = 1e-3;
constexpr double kMaxStability = 36500;

// FSRS-6 defaults as published with ts-fsrs 5.4.2.
constexpr std::array<double, 21> kDefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};

// JavaScript's Math.round: halves go up, also for negative numbers. The
// reference rounds every intermediate value to 8 decimals this way, so the
// port must too to land on the same days.
double jsRound(double x)
{
    // For -2.5, floor gives -3 and the remainder is 0.5, so the result is -2; std::round would
    // give -3.
    const double down = std::floor(x);
    return x - down >= 0.5 ? down + 1 : down;
}

double roundTo8(double x)
{
    return jsRound(x * 1e8) / 1e8;
}

double clamp(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division truncates towards zero, so one is taken off when the signs differ and there is
    // a remainder. One millisecond before the epoch thus falls on day -1, not day 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

int utcDaysBetween(std::int64_t from, std::int64_t to)
{
    // Counts UTC midnights crossed, not 24-hour spans: 23:59 to 00:01 is 1 day, while 00:01 to
    // 23:59 on the same date is 0.
    return int(floorDiv(to, kDayMs) - floorDiv(from, kDayMs));
}

Card newCard(std::int64_t now)
{
    Card card;
    card.due = now;
    return card;
}

Scheduler::Scheduler()
    : m_w(kDefaultWeights),
      m_requestRetention(0.9),
      m_maximumInterval(36500),
      m_learningStepsMinutes{1, 10},
      m_relearningStepsMinutes{10}
{
    // These three build on each other, so their order matters. The factor is chosen so that recall
    // is 0.9 when the elapsed days equal the stability.
    m_decay = -m_w[20];
    m_factor = roundTo8(std::exp(std::pow(m_decay, -1) * std::log(0.9)) - 1);
    // Converts stability to the interval at which recall falls to the requested retention. At 0.9
    // this comes to 1, so the interval is the stability in whole days; a higher retention would
    // shorten it.
    m_intervalModifier = roundTo8((std::pow(m_requestRetention, 1 / m_decay) - 1) / m_factor);
}

double Scheduler::retrievability(double elapsedDays, double stability) const
{
    return roundTo8(std::pow(1 + m_factor * elapsedDays / stability, m_decay));
}

double Scheduler::initStability(Rating rating) const
{
    // The first four weights are the starting stabilities for Again to Easy, hence the rating
    // minus one: Good starts at 2.3065 days.
    return std::max(m_w[int(rating) - 1], 0.1);
}

double Scheduler::initDifficulty(int rating) const
{
    // Left unclamped on purpose of its two uses: Easy gives about -4.77, which nextMemory clamps
    // to 1 for a first rating, while nextDifficulty needs the raw value.
    return roundTo8(m_w[4] - std::exp((rating - 1) * m_w[5]) + 1);
}

double Scheduler::nextDifficulty(double difficulty, Rating rating) const
{
    // Good gives 0, Again raises the difficulty and Easy lowers it. From difficulty 5, Again has a
    // delta of 6.0388, damped by 5/9 to about 3.35, giving 8.35.
    const double delta = -m_w[6] * (int(rating) - 3);
    // Linear damping: steps shrink as the difficulty nears its ceiling.
    const double next = difficulty + roundTo8(delta * (10 - difficulty) / 9);
    // Pulls the result slightly towards the starting difficulty of Easy, so 8.35 ends near 8.34.
    const double reverted = roundTo8(m_w[7] * initDifficulty(int(Rating::Easy)) + (1 - m_w[7]) * next);
    return clamp(reverted, 1, 10);
}

double Scheduler::recallStability(double d, double s, double r, Rating rating) const
{
    // The penalty and bonus scale the growth, not the stability itself. With difficulty at most 10
    // and recall at most 1 the growth is not negative, so even Hard does not lower the stability
    // before clamping.
    const double hardPenalty = rating == Rating::Hard ? m_w[15] : 1;
    const double easyBonus = rating == Rating::Easy ? m_w[16] : 1;
    // Same order of operations as the reference, for the same rounding.
    return roundTo8(clamp(s * (1 + std::exp(m_w[8]) * (11 - d) * std::pow(s, -m_w[9])
                                       * (std::exp((1 - r) * m_w[10]) - 1) * hardPenalty * easyBonus),
                          kMinStability, kMaxStability));
}

double Scheduler::forgetStability(double d, double s, double r) const
{
    return roundTo8(clamp(m_w[11] * std::pow(d, -m_w[12]) * (std::pow(s + 1, m_w[13]) - 1)
                              * std::exp((1 - r) * m_w[14]),
                          kMinStability, kMaxStability));
}

double Scheduler::shortTermStability(double s, Rating rating) const
{
    const double increase = std::pow(s, -m_w[19]) * std::exp(m_w[17] * (int(rating) - 3 + m_w[18]));
    // A same-day Hard or better cannot lower the stability. At 2.3065, Hard computes a factor of
    // about 0.58, which is raised to 1, while Again keeps its 0.34.
    const double masked = rating >= Rating::Hard ? std::max(increase, 1.0) : increase;
    return roundTo8(clamp(s * masked, kMinStability, kMaxStability));
}

Scheduler::Memory Scheduler::nextMemory(const Card &card, int elapsedDays, Rating rating) const
{
    const double d = card.difficulty;
    const double s = card.stability;
    // Both values at zero mark a card without memory yet, so the rating alone sets them; the
    // formulas below would divide by zero stability.
    if (d == 0 && s == 0)
        return {clamp(initDifficulty(int(rating)), 1, 10), initStability(rating)};

    double next;
    // Zero means the same UTC date. A ten-minute step that crosses UTC midnight counts as one day
    // and takes the long-term formulas instead.
    if (elapsedDays == 0) {
        next = shortTermStability(s, rating);
    } else {
        const double r = retrievability(elapsedDays, s);
        if (rating == Rating::Again) {
            // A lapse never leaves the card more stable than a same-day Again would.
            const double floorAfterLapse = roundTo8(s / std::exp(m_w[17] * m_w[18]));
            // The smaller value wins, so floorAfterLapse acts as an upper limit: a stability of 10
            // drops to at most about 9.52.
            next = std::min(std::max(floorAfterLapse, kMinStability), forgetStability(d, s, r));
        } else {
            next = recallStability(d, s, r, rating);
        }
    }
    return {nextDifficulty(d, rating), next};
}

int Scheduler::nextInterval(double stability) const
{
    const double days = std::max(1.0, jsRound(stability * m_intervalModifier));
    return int(std::min(days, double(m_maximumInterval)));
}

Scheduler::Step Scheduler::learningStep(const Card &card, Rating rating) const
{
    // A review card that lapses takes its first step from the relearning list.
    const bool relearning = card.state == State::Relearning || card.state == State::Review;
    const std::vector<int> &steps = relearning ? m_relearningStepsMinutes : m_learningStepsMinutes;
    const int count = int(steps.size());
    const int current = card.learningSteps;
    if (count == 0 || current >= count)
        return {};

    if (card.state == State::Review)
        return rating == Rating::Again ? Step{steps[std::max(0, current)], 0} : Step{};
    switch (rating) {
    case Rating::Again:
        return {steps[0], 0};
    case Rating::Hard:
        // Hard repeats the current step index with a longer wait than the first step: steps 1 and
        // 10 give 5.5, rounded to 6 minutes, and the single 10-minute step gives 15.
        return {count == 1 ? int(jsRound(steps[0] * 1.5)) : int(jsRound((steps[0] + steps[1]) / 2.0)),
                current};
    case Rating::Good:
        // Good moves one step on, or graduates the card by returning an empty step when none is
        // left.
        if (current + 1 < count && steps[current + 1] > 0)
            return {steps[current + 1], current + 1};
        return {};
    case Rating::Easy:
        break;
    }
    return {};
}

void Scheduler::applyLearningSteps(Card &next, const Card &current, Rating rating, State toState,
                                   std::int64_t now) const
{
    const Step step = learningStep(current, rating);
    // A step under a day keeps the card in the learning state; a longer one moves it to Review but
    // keeps its step index.
    if (step.minutes > 0 && step.minutes < 1440) {
        next.learningSteps = step.nextStep;
        next.scheduledDays = 0;
        next.state = toState;
        next.due = now + step.minutes * kMinuteMs;
        return;
    }
    next.state = State::Review;
    if (step.minutes >= 1440) {
        next.learningSteps = step.nextStep;
        next.due = now + step.minutes * kMinuteMs;
        next.scheduledDays = step.minutes / 1440;
    } else {
        next.learningSteps = 0;
        // Uses the stability that review() has just stored in next, so the memory update must come
        // first. A new card rated Easy has 8.2956 and is due in 8 days.
        const int interval = nextInterval(next.stability);
        next.scheduledDays = interval;
        next.due = now + interval * kDayMs;
    }
}

// Hard, Good and Easy on a review card: strictly growing intervals.
void Scheduler::scheduleReviewRecall(Card &hard, Card &good, Card &easy, std::int64_t now) const
{
    int hardDays = nextInterval(hard.stability);
    int goodDays = nextInterval(good.stability);
    // Hard is first held down to Good, then Good and Easy are pushed up. Intervals of 7, 5 and 5
    // days become 5, 6 and 7.
    hardDays = std::min(hardDays, goodDays);
    goodDays = std::max(goodDays, hardDays + 1);
    const int easyDays = std::max(nextInterval(easy.stability), goodDays + 1);
    const int days[] = {hardDays, goodDays, easyDays};
    Card *cards[] = {&hard, &good, &easy};
    for (int i = 0; i < 3; ++i) {
        cards[i]->scheduledDays = days[i];
        cards[i]->due = now + days[i] * kDayMs;
        cards[i]->state = State::Review;
        cards[i]->learningSteps = 0;
    }
}

Card Scheduler::review(const Card &card, std::int64_t now, Rating rating) const
{
    Card current = card;
    const int elapsed = (card.state != State::New && card.lastReview != 0)
                            ? utcDaysBetween(card.lastReview, now)
                            : 0;
    current.lastReview = now;
    current.elapsedDays = elapsed;
    current.reps += 1;

    // Starts from current, not card, so each outcome carries the new review time, elapsed days and
    // repetition count.
    auto withMemory = [&](Rating r) {
        Card next = current;
        const Memory memory = nextMemory(current, elapsed, r);
        next.difficulty = memory.difficulty;
        next.stability = memory.stability;
        return next;
    };

    switch (card.state) {
    case State::New:
    case State::Learning:
    case State::Relearning: {
        Card next = withMemory(rating);
        const State learning = card.state == State::New ? State::Learning : card.state;
        applyLearningSteps(next, current, rating, learning, now);
        return next;
    }
    case State::Review:
        break;
    }

    if (rating == Rating::Again) {
        Card next = withMemory(Rating::Again);
        applyLearningSteps(next, current, Rating::Again, State::Relearning, now);
        // Counted here alone, so Again on a learning or relearning card is not a lapse.
        next.lapses += 1;
        return next;
    }
    // The three recall outcomes are scheduled together so their intervals stay ordered.
    Card hard = withMemory(Rating::Hard);
    Card good = withMemory(Rating::Good);
    Card easy = withMemory(Rating::Easy);
    scheduleReviewRecall(hard, good, easy, now);
    return rating == Rating::Hard ? hard : rating == Rating::Good ? good : easy;
}

} // namespace fsrs
