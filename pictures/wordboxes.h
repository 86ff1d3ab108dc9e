#ifndef WORDBOXES_H
#define WORDBOXES_H

#include <QList>
#include <QRect>
#include <QString>

#include "segmenter.h"
#include "textrecognizer.h"

// A dictionary word found in a recognised line, with the box around its
// characters in the picture: what a tap on the picture opens.
struct WordBox
{
    QString word;
    QRect box;
    int block = 0; // which block and line of the page it is in
    int line = 0;
};

// Splits every line of the page into words with `cost` (as the search splits
// a sentence) and boxes each word that holds Chinese.
QList<WordBox> wordBoxes(const RecognizedPage &page, const WordCost &cost);

#endif // WORDBOXES_H
