#ifndef ANKIEXPORT_H
#define ANKIEXPORT_H

#include <QString>
#include <QStringList>
#include <QVector>

#include "studystore.h"

class WordLookup;

// Tone-mark pinyin with the tone as a digit after each syllable instead
// ("nǐ hǎo" -> "ni3 hao3", "lǜ" -> "lü4"); unmarked syllables get 5.
QString toneNumberPinyin(const QString &toneMarked);

// The header lines that tell Anki's importer how to read the file.
QString ankiHeader();
// One note per word: simplified, traditional, pinyin with marks, pinyin with
// numbers, meaning, HSK level, measure words. `lookup` may be null or
// closed: the last two columns are then empty.
QStringList ankiFields(const StudyWord &word, WordLookup *lookup);
// A field a spreadsheet opening the file reads as text, never as a formula:
// one starting with = + - @ or ' gets a leading apostrophe.
QString spreadsheetSafe(const QString &field);
// The field spreadsheetSafe() was given.
QString fromSpreadsheetSafe(const QString &field);
// A field as it can stand in a tab-separated line: quoted, with its quotes
// doubled, when it holds a quote, tab or line break.
QString ankiQuoted(const QString &field);

// Writes the header and one line per word (a word listed twice is written
// once). Returns the number of words written, or -1 with the reason in
// `error`; the file is replaced only when every line was written and every
// answer of `lookup` was real. Anything but a regular file is never replaced.
int writeAnkiFile(const QString &path, const QVector<StudyWord> &words, WordLookup *lookup,
                  QString *error);

#endif // ANKIEXPORT_H
