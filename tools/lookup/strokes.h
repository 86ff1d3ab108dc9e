#ifndef LOOKUP_STROKES_H
#define LOOKUP_STROKES_H

#include <QString>
#include <QTextStream>

// For --details: one "strokes<TAB>CHARACTER<TAB>COUNT" line per distinct
// character of `word` (COUNT 0 when the database has no stroke data for it),
// or with `json` one {"strokes": {"character": ..., "count": ...}} line each.
void printStrokeCounts(QTextStream &out, const QString &databasePath, const QString &word,
                       bool json = false);

#endif // LOOKUP_STROKES_H
