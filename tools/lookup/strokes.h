#ifndef LOOKUP_STROKES_H
#define LOOKUP_STROKES_H

#include <QString>
#include <QTextStream>

// For --details: one "strokes<TAB>CHARACTER<TAB>COUNT" line per distinct
// character of `word` (COUNT 0 when the database has no stroke data for it).
void printStrokeCounts(QTextStream &out, const QString &databasePath, const QString &word);

#endif // LOOKUP_STROKES_H
