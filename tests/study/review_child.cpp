// Rates cards as fast as it can and says after each commit which rating was
// committed, until it is killed. Used by study_review_kill_test.
#include <QDateTime>

#include <cstdint>
#include <cstdio>
#include <limits>

#include "studystore.h"

int main(int argc, char **argv)
{
    // Status 2 means wrong arguments, 1 a store that failed; the loop has no successful end.
    if (argc != 2)
        return 2;
    StudyStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.isUsable())
        return 1;
    // Only the first run fills the file; later runs go on with the same 50 words.
    if (store.counts(0).total == 0) {
        for (int key = 1; key <= 50; ++key)
            store.addWord({key, QStringLiteral("字"), QStringLiteral("字"), QStringLiteral("zì"),
                           QStringLiteral("4"), QStringLiteral("character")},
                          QDateTime::currentMSecsSinceEpoch());
    }
    const fsrs::Scheduler scheduler;
    for (unsigned n = 0;; ++n) {
        // With the largest possible time every card is due, so rating never has to wait.
        const QVector<StudyCard> due = store.dueCards(std::numeric_limits<std::int64_t>::max(), 1);
        if (due.isEmpty())
            return 1;
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        const fsrs::Rating rating = n % 3 == 0 ? fsrs::Rating::Again : fsrs::Rating::Good;
        if (!store.saveReview(due.front(), scheduler.review(due.front().schedule, now, rating),
                              rating, now))
            return 1;
        // Printed only after the save succeeded, and flushed at once: a line still in the buffer
        // would be lost with the process.
        std::printf("saved %u\n", n);
        std::fflush(stdout);
    }
}
