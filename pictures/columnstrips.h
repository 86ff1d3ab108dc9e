#ifndef COLUMNSTRIPS_H
#define COLUMNSTRIPS_H

#include <QImage>
#include <QList>
#include <QRect>

// The columns of vertical text in a prepared picture (dark text on light),
// each as the strip of the picture it fills, right to left as they are read.
// The engine, given a page of columns as one block, often reads the first
// column and stops; given one strip at a time it reads each.
// Empty when the ink does not stand in two or more columns.
QList<QRect> columnStrips(const QImage &grey, int threshold);

#endif // COLUMNSTRIPS_H
