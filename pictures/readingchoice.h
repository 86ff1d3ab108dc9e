#ifndef READINGCHOICE_H
#define READINGCHOICE_H

#include <QImage>
#include <QTransform>

#include "segmenter.h"
#include "textrecognizer.h"

// How much of what the engine read is worth keeping, for choosing among its
// readings of one picture. The engine is as sure of characters it "reads" in
// a photo's ground as of real text, so its confidence alone picks the
// reading with most marks; real Chinese falls into dictionary words, noise
// does not.
struct ReadingWorth
{
    int characters = 0;   // every character read but spaces
    double sense = 0;     // 0-1: the share of them that makes sense as text
    float confidence = 0; // the engine's mean confidence, 0-100
    double inkRead = 1;   // 0-1: the share of the picture's ink inside the lines read
    // The reading's worth: characters that make sense, weighed by
    // confidence and by how much of the ink they account for.
    double score() const { return characters * sense * confidence * inkRead; }
};

// Without `cost` (no dictionary), every character counts as making sense.
// With it, a character in a word of two or more counts fully, a lone known
// character or a digit half, punctuation is left out of the share, and
// anything else (stray Latin letters, marks read in the ground) counts
// nothing.
ReadingWorth readingWorth(const RecognizedPage &page, const WordCost &cost);

// The share of the dark ink of `grey` (dark text on light, as prepared) that
// lies inside the page's lines, whose boxes `toSource` maps from `grey` onto
// the picture. A reading that leaves a column unread leaves its ink out.
double inkRead(const QImage &grey, const RecognizedPage &page, const QTransform &toSource);

// Both: the reading's worth with the share of `grey`'s ink it accounts for.
ReadingWorth worthOf(const RecognizedPage &page, const QImage &grey, const QTransform &toSource,
                     const WordCost &cost);

#endif // READINGCHOICE_H
