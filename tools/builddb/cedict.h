#ifndef CEDICT_H
#define CEDICT_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One CC-CEDICT line: TRADITIONAL SIMPLIFIED [pin1 yin1] /definition/.../
struct CedictEntry
{
    QString traditional;
    QString simplified;
    QString pinyinNumbered;
    QStringList definitions;
};

// The data files ship as JavaScript template strings; this strips the
// wrapper ("module.exports = `", "let data = `", the closing "`;") from a line.
QString stripTemplateWrapper(const QString &line);

// False for comments, blank lines and anything that is not an entry.
bool parseCedictLine(const QString &line, CedictEntry *entry);

// The columns of one row of the `words` table, word_rank apart.
struct WordRow
{
    QString traditional;
    QString simplified;
    QString pinyin;          // tone marks, single spaces
    QString pinyinSpaceless; // tone marks, lowercase, no spaces
    QString pinyinToneless;  // no marks, lowercase, no spaces, "u" for "ü"
    QString english;         // definitions joined by "/"
    QString alsoWritten;     // other written forms, ", "-separated
    QString alsoPronounced;  // other readings (tone marks), ", "-separated
    QString classifiers;     // traditional measure words, ","-separated
    QString toneNums;        // one tone per syllable, ","-separated
    int definitionCount = 0;
    bool properNoun = false;  // reading starts with a capital (names, places)
    bool onlyReferences = false; // every definition points elsewhere (variant of, used in, ...)
    int untonedSyllables = 0; // reading syllables that are not pinyin (numbers, Latin letters)
    QStringList mergedForms;  // traditional forms of entries folded into this one (still searchable)
};

WordRow makeWordRow(const CedictEntry &entry);

// "word<TAB>count..." lines; counts of a word listed twice are added.
QHash<QString, double> parseWordFrequencies(const QString &text);

// Lines like  "好hǎo": "1234",  keyed by character + tone-marked reading.
QHash<QString, double> parseReadingFrequencies(const QString &text);

struct RankInputs
{
    QHash<QString, double> movie;
    QHash<QString, double> book;
    QHash<QString, double> readings;
};

// Each row's word_rank (1 for the most common entry, rising from there, by
// relative frequency adjusted for variants, readings and names), and its
// frequency weighted to speech, which English look-ups order by.
struct WordRanking
{
    QList<int> ranks;
    QList<double> spokenScores;
};

WordRanking rankWords(const QList<WordRow> &rows, const RankInputs &inputs);

inline QList<int> computeWordRanks(const QList<WordRow> &rows, const RankInputs &inputs)
{
    return rankWords(rows, inputs).ranks;
}

#endif // CEDICT_H
