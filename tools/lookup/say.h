#ifndef LOOKUP_SAY_H
#define LOOKUP_SAY_H

#include <QString>
#include <QTextStream>

class SearchResult;

// For --say QUERY --wav FILE: writes the entry's pronunciation (espeak-ng,
// Mandarin pinyin voice) to FILE and prints "characters<TAB>pinyin".
// Returns the exit status: 0 written, 1 when it could not be (reason on stderr).
int writePronunciation(QTextStream &out, const SearchResult &entry, const QString &wavPath);

#endif // LOOKUP_SAY_H
