#ifndef WORDLOOKUP_H
#define WORDLOOKUP_H

#include <QString>

#include <optional>

#include "studystore.h"

struct sqlite3;

// Read-only questions to the word database that export and import ask, on
// the caller's thread (the engine's own connection stays on its worker).
class WordLookup
{
public:
    explicit WordLookup(const QString &wordsDbPath);
    ~WordLookup();
    WordLookup(const WordLookup &) = delete;
    WordLookup &operator=(const WordLookup &) = delete;

    bool isOpen() const { return m_db != nullptr; }

    // The entry a learner most likely means by one line of a word list:
    // characters (simplified or traditional, whole word) or pinyin in any
    // notation; the most common entry when several match.
    std::optional<StudyWord> bestMatch(const QString &text);

    // The word's measure words as a learner reads them: "本 běn, 册|冊 cè".
    QString measureWords(int wordsKey);
    // The word's HSK level (1-6), or empty when it is on no HSK list.
    QString hskLevel(int wordsKey);

private:
    std::optional<StudyWord> firstMatch(const char *column, const QString &term);

    sqlite3 *m_db = nullptr;
};

#endif // WORDLOOKUP_H
