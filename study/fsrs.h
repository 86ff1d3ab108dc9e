#ifndef FSRS_H
#define FSRS_H

#include <array>
#include <cstdint>
#include <vector>

// The Free Spaced Repetition Scheduler (FSRS-6) with its published default
// parameters, short-term learning steps on and no interval fuzz: the same
// schedule as ts-fsrs 5.4.2 configured that way, which the tests check.
//
// Times are milliseconds since the Unix epoch; "days" are UTC calendar days,
// as the reference counts them.
namespace fsrs {

enum class State { New = 0, Learning = 1, Review = 2, Relearning = 3 };
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct Card
{
    std::int64_t due = 0;
    double stability = 0;
    double difficulty = 0;
    int elapsedDays = 0;
    int scheduledDays = 0;
    int reps = 0;
    int lapses = 0;
    // Index of the current learning or relearning step.
    int learningSteps = 0;
    State state = State::New;
    // 0 until the first review.
    std::int64_t lastReview = 0;
};

// A card never reviewed, due at once.
Card newCard(std::int64_t now);

class Scheduler
{
public:
    Scheduler();

    // The card after being rated at `now`.
    Card review(const Card &card, std::int64_t now, Rating rating) const;

    // Probability of recall `elapsedDays` after a review that left `stability`.
    double retrievability(double elapsedDays, double stability) const;

private:
    struct Memory
    {
        double difficulty;
        double stability;
    };
    struct Step
    {
        int minutes = 0; // 0: no step for this rating, the card graduates
        int nextStep = 0;
    };

    Memory nextMemory(const Card &card, int elapsedDays, Rating rating) const;
    double initStability(Rating rating) const;
    double initDifficulty(int rating) const;
    double nextDifficulty(double difficulty, Rating rating) const;
    double recallStability(double difficulty, double stability, double recall, Rating rating) const;
    double forgetStability(double difficulty, double stability, double recall) const;
    double shortTermStability(double stability, Rating rating) const;
    int nextInterval(double stability) const;
    Step learningStep(const Card &card, Rating rating) const;
    void applyLearningSteps(Card &next, const Card &current, Rating rating, State toState,
                            std::int64_t now) const;
    void scheduleReviewRecall(Card &hard, Card &good, Card &easy, std::int64_t now) const;

    std::array<double, 21> m_w;
    double m_requestRetention;
    int m_maximumInterval;
    std::vector<int> m_learningStepsMinutes;
    std::vector<int> m_relearningStepsMinutes;
    double m_decay;
    double m_factor;
    double m_intervalModifier;
};

// Whole UTC days from the calendar day of `from` to that of `to`.
int utcDaysBetween(std::int64_t from, std::int64_t to);

} // namespace fsrs

#endif // FSRS_H
