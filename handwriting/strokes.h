#ifndef STROKES_H
#define STROKES_H

#include <QByteArray>
#include <QJsonArray>
#include <QPoint>
#include <QString>
#include <QVariant>

#include <vector>

// A character as drawn: its strokes in writing order, each the points the
// pen passed through, in a square box of kStrokeBox units with y down.
using Stroke = std::vector<QPoint>;
using Strokes = std::vector<Stroke>;

constexpr int kStrokeBox = 1000;
// The most complex characters have about 36 strokes; a pad thins its
// points, so a real character stays far below both limits.
constexpr int kMaxStrokes = 64;
constexpr int kMaxPointsPerStroke = 1000;
constexpr int kMaxPoints = 8000;

// Strokes read from outside, or the reason they could not be.
struct StrokesOrError
{
    Strokes strokes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads [[[x,y],...],...]: at least one stroke, each with at least one
// point, coordinates numbers within 0..kStrokeBox (fractions are rounded).
// Anything else gives a message saying what and where, never a crash.
StrokesOrError readStrokesJson(const QByteArray &json);
StrokesOrError readStrokes(const QJsonArray &strokes);
// The same from QML's arrays (a list of lists of [x, y] pairs).
StrokesOrError readStrokes(const QVariant &strokes);

#endif // STROKES_H
