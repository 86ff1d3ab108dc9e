#ifndef MISSES_H
#define MISSES_H

#include <QList>
#include <QString>
#include <QStringList>

#include "recognizer.h"
#include "strokes.h"

struct Sample
{
    QString character;
    Strokes strokes;
};

// Why characters drawn cleanly are not first: whether one change puts them
// first, a change of writing order (two neighbouring strokes swapped, or the
// last one to four strokes written first, as for 辶) or one stroke drawn the
// other way. Such a character is in the model in another order or direction
// than the one the stroke data (and a school) teaches.
struct MissReport
{
    int characters = 0;
    int misses = 0;
    QStringList otherOrder;
    QStringList otherDirection;
    QStringList unexplained;
};

MissReport explainMisses(Recognizer &recognizer, const QList<Sample> &samples);
void printMisses(const MissReport &report);

#endif // MISSES_H
