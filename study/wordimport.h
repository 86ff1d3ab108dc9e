#ifndef WORDIMPORT_H
#define WORDIMPORT_H

#include <QString>
#include <QVector>

#include <functional>

#include "studystore.h"

class WordLookup;

struct UnmatchedLine
{
    int number = 0; // 1-based
    QString text;
};

enum class AddOutcome { Added, AlreadyThere, Failed };

// What StudyStore::addWord's count means for an import.
inline AddOutcome cardsOutcome(int added)
{
    return added < 0 ? AddOutcome::Failed : added > 0 ? AddOutcome::Added : AddOutcome::AlreadyThere;
}

struct ImportResult
{
    int added = 0;
    int alreadyThere = 0;
    int failed = 0; // matched, but could not be stored
    // Lines that named no word, in file order, so the user can fix them.
    QVector<UnmatchedLine> unmatched;
};

// Called after each line of the list with how many of how many lines are
// done; returning false stops the import there.
using ProgressFn = std::function<bool(int done, int total)>;

// Reads a word list: one word per line, in characters or pinyin. Blank
// lines and lines starting with '#' are skipped. Each other line's best
// match goes to `add`. A file writeAnkiFile() wrote reads back as the very
// entries it lists; of other tab-separated lines the first field is the word.
ImportResult importWordList(const QString &text, WordLookup &lookup,
                            const std::function<AddOutcome(const StudyWord &)> &add,
                            const ProgressFn &progress = nullptr);

// The file as UTF-8 text, or false with the reason.
bool readWordListFile(const QString &path, QString *text, QString *error);

#endif // WORDIMPORT_H
