#ifndef WORDLOOKUP_H
#define WORDLOOKUP_H

#include <QHash>
#include <QString>
#include <QVector>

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

    // False when the file is missing or is no word database (error() says why).
    bool isOpen() const { return m_db != nullptr; }
    // Why the database did not open, or the first question it could not
    // answer (a damaged page); empty while every answer was real.
    QString error() const { return m_error; }

    // The entry a learner most likely means by one line of a word list:
    // characters (simplified or traditional, whole word) or pinyin in any
    // notation; the most common entry when several match.
    std::optional<StudyWord> bestMatch(const QString &text);

    // The entry with exactly these characters and tone-mark reading.
    std::optional<StudyWord> entry(const QString &simplified, const QString &traditional,
                                   const QString &pinyin);

    // The word's measure words as a learner reads them: "本 běn, 册|冊 cè".
    QString measureWords(int wordsKey);
    // The word's HSK level (1-6), or empty when it is on no HSK list.
    QString hskLevel(int wordsKey);

    // The words of one level of an HSK list, most common first: `list` 2
    // (HSK 2.0, levels 1-6) or 3 (HSK 3.0, levels 1-6 and 7 for its 7-9
    // band), as the settings choose it. An unknown list or level has no words.
    QVector<StudyWord> hskWords(int list, int level);
    // The words keys of every level of an HSK list, level by level (1-7),
    // for counting without reading the words.
    QHash<int, QVector<int>> hskLevelKeys(int list);

private:
    std::optional<StudyWord> firstMatch(const char *column, const QString &term);
    void noteError();

    sqlite3 *m_db = nullptr;
    QString m_error;
};

#endif // WORDLOOKUP_H
