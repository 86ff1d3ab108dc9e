#ifndef WRITINGS_H
#define WRITINGS_H

#include <QList>
#include <QString>

#include "strokes.h"

// A character as one person wrote it, and how: "taught" (the school's
// stroke order), "learner" (another order) or "joined" (strokes drawn
// without lifting the pen).
struct Writing
{
    QString character;
    QString kind;
    Strokes strokes;
};

// Reads the text format of tests/fixtures/handwriting/learners.txt (a
// writing's strokes as points, or another way of writing as the taught
// strokes by number) and second-hand.txt (points only); a line that cannot
// be read is reported on stderr and skipped.
QList<Writing> readWritings(const QString &path);

#endif // WRITINGS_H
