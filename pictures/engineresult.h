#ifndef ENGINERESULT_H
#define ENGINERESULT_H

#include <QImage>
#include <QTransform>

#include "textrecognizer.h"

struct TessIter;

// Whether `c` is written as Chinese is: a Han character, or CJK or
// full-width punctuation. Chinese is written without spaces.
bool isChineseText(QChar c);

// The engine's result read symbol by symbol (`iterator` at its start, may
// be null): blocks and lines as the engine found them, each character
// placed on the line's own ink in `grey` (what the engine saw), and every
// box mapped by `toSource` onto the source picture.
RecognizedPage readEngineResult(TessIter *iterator, const QImage &grey, const QTransform &toSource, bool vertical);

// Blocks of rows read top to bottom. The engine reads a page's blocks
// column by column, right for an article but not for a chat, whose bubbles
// sit left and right in turn: blocks whose heights overlap form a band and
// keep the engine's order; bands go top to bottom.
void orderBlocksTopToBottom(RecognizedPage *page);

// Where the engine read the same ink twice, the line with fewer characters goes.
void dropLinesReadTwice(RecognizedPage *page);

#endif // ENGINERESULT_H
