#ifndef STROKEFORMAT_H
#define STROKEFORMAT_H

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// One character's stroke order, in the 1024-unit box of the source data
// (x to the right, y up, baseline at y = -124, top at y = 900).
struct StrokeData
{
    QString character;
    QStringList outlines;         // one SVG path per stroke, in writing order
    QList<QList<QPoint>> medians; // one polyline per stroke: the brush's path

    int strokeCount() const { return int(outlines.size()); }
    bool isEmpty() const { return outlines.isEmpty(); }
};

// The `strokes` table of words.db keeps each character in two text columns:
//   outlines: the SVG paths, one per line, without the spaces around commands
//             ("M350 571Q380 593 449 614Z")
//   medians:  strokes separated by ';', points by ' ', coordinates by ','
//             ("350,571 449,614;179,416 734,497")
// Plain text so any tool (sqlite3, Python) can read it without this code.
QString joinOutlines(const QStringList &outlines);
QString encodeMedians(const QList<QList<QPoint>> &medians);

// Reverses the two encodings. False, with `data` left empty, when the texts
// are malformed or disagree on the number of strokes.
bool decodeStrokeColumns(const QString &outlines, const QString &medians, StrokeData *data);

// An SVG path of the source data without the spaces next to its commands.
QString compactOutline(const QString &path);

// One line of the vendored source: CHARACTER <TAB> the character's JSON
// ({"strokes": [paths], "medians": [[[x, y], ...], ...], ...}). False when
// the line is not exactly that (one character, as many medians as strokes,
// only path commands and numbers in the paths, integer coordinates).
bool parseStrokeSourceLine(const QString &line, StrokeData *data);

#endif // STROKEFORMAT_H
