#ifndef STROKESHAPE_H
#define STROKESHAPE_H

#include "strokes.h"

// The strokes as the tegaki model was trained on them: its samples have a
// few points per stroke, their corners only. Zinnia cuts each stroke at its
// farthest point from the chord, again and again while a point lies more
// than ~32 units off, and weighs every piece.
// A pen's wobble and a brush's hooked ends add pieces the model never saw,
// so they go first: each stroke is simplified (Douglas-Peucker) with a
// tolerance a little above zinnia's cut. Larger tolerances straighten the
// real bow of a 丿; moving or scaling the character did not help (both
// measured with plumblossom-bench-handwriting).
namespace strokeshape {

// Points within this distance (box units) of the simpler line are dropped.
constexpr double kTolerance = 40;

Stroke simplified(const Stroke &stroke, double tolerance = kTolerance);
Strokes forModel(const Strokes &strokes);

} // namespace strokeshape

#endif // STROKESHAPE_H
