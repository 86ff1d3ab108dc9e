#ifndef HSK_H
#define HSK_H

#include <QList>
#include <QString>

#include "cedict.h"

struct sqlite3;

// One word of the HSK 2.0 list: level 1-6, simplified characters and the
// list's own tone-number reading ("ai4 ren5").
struct HskWord
{
    int level = 0;
    QString simplified;
    QString pinyin;
};

// "level<TAB>simplified<TAB>pinyin" lines. Blank lines are ignored; lines
// with a level outside 1-6, no word or too few fields are counted in
// `rejected` and skipped.
QList<HskWord> parseHskWords(const QString &text, int *rejected = nullptr);

// The rows (indices into `rows`) that an HSK word names: every entry with
// its simplified form and reading (traditional variants of one word all
// count), or, when the list's reading matches none, the most common entry
// with its simplified form. Names come last and are used only when nothing
// else matches. The first index is the most common of them.
QList<int> matchHskWord(const HskWord &word, const QList<WordRow> &rows, const QList<int> &ranks,
                        const QHash<QString, QList<int>> &rowsBySimplified);

// Indices of the rows by their simplified form, for matchHskWord.
QHash<QString, QList<int>> indexRowsBySimplified(const QList<WordRow> &rows);

// Adds "hsk_words" (the list as given, with the rowid of the entry the HSK
// page opens, NULL when no entry matches) and "hsk_entries" (every entry
// that carries a badge, with its lowest level) to the open database, whose
// `words` rows are `rows` in order (rowid = index + 1).
bool writeHskTables(sqlite3 *db, const QList<HskWord> &words, const QList<WordRow> &rows,
                    const QList<int> &ranks, QString *error);

#endif // HSK_H
