#ifndef CHARACTERBOXES_H
#define CHARACTERBOXES_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <vector>

// The engine places each character of a line only roughly (its boxes drift
// by up to a character on a long line). Chinese characters are square cells
// of ink side by side, so the line's own ink tells where each one is: its
// runs of inked columns (rows, in a column of text) are joined into cells
// about as wide as the line is high, and where there are as many cells as
// characters, each character takes its cell. Elsewhere characters and cells
// are aligned in reading order, the engine's rough places as the guide.
//
// `boxes` (one per UTF-16 unit of `text`, empty for a space) and `line` are
// in the pixels of `grey`, whose ink is darker than `threshold`.
void refineCharacterBoxes(const QImage &grey, int threshold, const QString &text, const QRect &line,
                          bool vertical, QList<QRect> *boxes);

// A character's extent along a line: from and to, inclusive.
struct CellSpan
{
    int from = 0;
    int to = 0;
};

// The cells along `strip` (rows of a column when `vertical`): its runs of
// inked columns (rows) joined while they stay within a little over `size`,
// the line's breadth.
std::vector<CellSpan> characterCells(const QImage &grey, int threshold, const QRect &strip, bool vertical,
                                     int size);

#endif // CHARACTERBOXES_H
