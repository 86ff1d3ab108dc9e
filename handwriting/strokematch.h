#ifndef STROKEMATCH_H
#define STROKEMATCH_H

#include <QPoint>

#include <array>
#include <vector>

// Order-free comparison of a drawn character with a model character.
// Both are reduced to the same form first: the character's bounding box
// scaled to a unit square (aspect kept, centred), each stroke resampled to
// kSamples points evenly spaced along its path. However many points the
// pen reported, the work that follows depends on stroke counts only.
namespace strokematch {

struct Point
{
    float x = 0;
    float y = 0;
};

constexpr int kSamples = 12;
using Path = std::array<Point, kSamples>;

// A character in the reduced form, strokes in the order written.
struct Shape
{
    std::vector<Path> strokes;
    std::vector<float> lengths; // path length of each stroke, unit square
};

// Points in any box with y down; empty strokes are dropped.
Shape shapeOf(const std::vector<std::vector<Point>> &strokes);
std::vector<std::vector<Point>> pointsOf(const std::vector<std::vector<QPoint>> &strokes);

// The strokes with each one that begins where the one before it ended
// (within a small part of the character's size) joined to it: a beginner
// lifts the pen at a turn and draws 口's 𠃍 as two strokes.
std::vector<std::vector<Point>> chainedAtTurns(const std::vector<std::vector<Point>> &strokes);

// A coarse picture of where the ink lies (a kGrid x kGrid occupancy grid,
// summing to 1), to shortlist models before the full comparison.
constexpr int kGrid = 8;
using Grid = std::array<float, kGrid * kGrid>;
Grid gridOf(const Shape &shape);
float gridDistance(const Grid &a, const Grid &b);

// How well `model` explains `drawn`, as a cost (0 is a perfect match):
// each drawn stroke is paired with one model stroke, in whatever order
// they were written (an assignment of least total cost), a stroke drawn
// backwards costs a little more, two model strokes may be matched by one
// drawn stroke (a hurried hand joins them: those written one after the
// other, or in any order those that nearly touch end to end), and every
// stroke left without a partner costs according to its length. The
// drawn character is then refitted to the model (scale and shift per
// axis, from the paired strokes) and compared again, so a learner's
// proportions count less than the strokes themselves.
float matchCost(const Shape &drawn, const Shape &model);
// The first step of matchCost alone (one stroke for one stroke, no
// refitting): a few times cheaper, to choose the models worth the rest.
float quickCost(const Shape &drawn, const Shape &model);

// The least total cost of a rectangular assignment: every row gets a
// different column (rows <= columns). `cost` is row-major.
float assignmentCost(const std::vector<float> &cost, int rows, int columns,
                     std::vector<int> *columnOfRow = nullptr);

} // namespace strokematch

#endif // STROKEMATCH_H
