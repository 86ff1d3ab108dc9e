#ifndef TEXTSTRIPS_H
#define TEXTSTRIPS_H

#include <QImage>
#include <QList>
#include <QRect>

// The lines of text in a prepared picture (dark text on light), each as the
// strip of the picture it fills, in reading order: rows top to bottom, or
// columns (Qt::Vertical) right to left. The engine, given a page as one
// block, often reads a part of it and stops, or breaks wide characters in
// two; given one strip at a time, it reads each.
struct TextStrip
{
    QRect rect;
    bool paragraphStart = false; // a wider gap than between lines comes before it
};

// Empty when the ink does not stand in two or more such lines (columns) or
// in one (rows), or the picture is no grey one.
QList<TextStrip> textStrips(const QImage &grey, int threshold, Qt::Orientation lines);

#endif // TEXTSTRIPS_H
