#ifndef CHARACTERBOXES_H
#define CHARACTERBOXES_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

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

#endif // CHARACTERBOXES_H
