#include "strokeshape.h"

#include <QLineF>

#include <algorithm>

namespace {

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    if (lengthSquared == 0)
        return QLineF(p, a).length();
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
    return QLineF(p, a + t * ab).length();
}

// Marks the points of stroke[first..last] that stay: the farthest from the
// chord when it lies beyond the tolerance, then the same on either side.
// The depth is bounded by the stroke's length (kMaxPointsPerStroke).
void keepCorners(const Stroke &stroke, size_t first, size_t last, double tolerance,
                 std::vector<bool> *keep)
{
    double farthest = 0;
    size_t corner = first;
    for (size_t i = first + 1; i < last; ++i) {
        const double d = distanceToSegment(stroke[i], stroke[first], stroke[last]);
        if (d > farthest) {
            farthest = d;
            corner = i;
        }
    }
    if (farthest <= tolerance)
        return;
    (*keep)[corner] = true;
    keepCorners(stroke, first, corner, tolerance, keep);
    keepCorners(stroke, corner, last, tolerance, keep);
}

} // namespace

namespace strokeshape {

Stroke simplified(const Stroke &stroke, double tolerance)
{
    if (stroke.size() < 3)
        return stroke;
    std::vector<bool> keep(stroke.size(), false);
    keep.front() = keep.back() = true;
    keepCorners(stroke, 0, stroke.size() - 1, tolerance, &keep);
    Stroke result;
    for (size_t i = 0; i < stroke.size(); ++i) {
        if (keep[i])
            result.push_back(stroke[i]);
    }
    return result;
}

Strokes forModel(const Strokes &strokes)
{
    Strokes shaped;
    shaped.reserve(strokes.size());
    for (const Stroke &stroke : strokes)
        shaped.push_back(simplified(stroke));
    return shaped;
}

} // namespace strokeshape
