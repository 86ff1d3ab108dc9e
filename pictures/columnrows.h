#ifndef COLUMNROWS_H
#define COLUMNROWS_H

#include <QImage>
#include <QList>
#include <QRect>

// A column of vertical text laid out as a row. Chinese characters stand
// upright in a column, so its character slots set side by side make an
// ordinary line, which the horizontal model reads far more surely than the
// vertical model reads the column (that one misses characters, and at
// some sizes whole columns).
struct ColumnAsRow
{
    QImage image;            // Format_Grayscale8, dark on light
    QList<int> slotStarts;   // x in `image` where each slot begins, in reading order
    int slotWidth = 0;
    QList<QRect> characters; // each slot's ink, in the pixels of the column's picture
    // The character (in `characters`) under x of `image`.
    int slotAt(int x) const;
};

// `column` is a strip of `grey` (dark on light, ink below `threshold`) that
// holds one column. Characters are the runs of inked rows joined into cells
// no taller than the column is wide; a run much taller (characters that
// touch) is cut into as many square ones. Each slot reaches halfway to its
// neighbours, so a mark keeps its place in its cell (。 low, 一 in the
// middle). Null image when the column holds no ink.
ColumnAsRow columnAsRow(const QImage &grey, int threshold, const QRect &column);

#endif // COLUMNROWS_H
