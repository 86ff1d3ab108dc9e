#include "strokematch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace strokematch {

namespace {

// Costs are distances in the unit square. Measured on characters drawn by
// hand and on jittered stroke data (plumblossom-bench-handwriting).
constexpr float kReversed = 0.06f;     // a stroke drawn the other way
constexpr float kJoined = 0.02f;       // two model strokes in one...
constexpr float kJoinedOutOfOrder = 0.08f; // ...not written one after the other
constexpr float kUnmatched = 0.12f;    // a stroke without a partner...
constexpr float kUnmatchedPerLength = 0.25f; // ...and more for a long one
constexpr int kMostJoins = 3;
constexpr float kNearEnds = 0.15f;     // strokes this close may be joined in any order
constexpr float kChainGap = 0.08f;     // a stroke begun this near the last one's end goes on...
constexpr float kTurnSpan = 0.1f;      // ...if its direction there, over this span,
constexpr float kLeastTurnCosine = 0.5f;   // turns by 60 degrees or more
constexpr float kMostTurnCosine = -0.8f;   // but does not double back (145 degrees)
constexpr float kLeastScale = 0.67f;   // refitting stops at these proportions
constexpr float kMostScale = 1.5f;
constexpr float kRefitPenalty = 0.05f; // per unit of log-scale change

// Not std::hypot: its care for overflow costs several times more, and
// points here lie within a few units of the unit square.
float distance(Point a, Point b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

float lengthOf(const std::vector<Point> &points)
{
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += distance(points[i - 1], points[i]);
    return length;
}

Path resampled(const std::vector<Point> &points)
{
    Path path;
    const float total = lengthOf(points);
    if (points.size() < 2 || total <= 1e-6f) {
        path.fill(points.front());
        return path;
    }
    size_t segment = 1;
    float before = 0; // path length up to points[segment - 1]
    for (int k = 0; k < kSamples; ++k) {
        const float at = total * float(k) / float(kSamples - 1);
        float piece = distance(points[segment - 1], points[segment]);
        while (segment + 1 < points.size() && before + piece < at) {
            before += piece;
            ++segment;
            piece = distance(points[segment - 1], points[segment]);
        }
        const float t = piece > 0 ? std::clamp((at - before) / piece, 0.0f, 1.0f) : 0.0f;
        const Point a = points[segment - 1];
        const Point b = points[segment];
        path[size_t(k)] = Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    return path;
}

float pathLength(const Path &path)
{
    float length = 0;
    for (int k = 1; k < kSamples; ++k)
        length += distance(path[size_t(k - 1)], path[size_t(k)]);
    return length;
}

float unmatched(float length)
{
    return kUnmatched + kUnmatchedPerLength * length;
}

// The mean distance of corresponding points, either way round.
float strokeCost(const Path &drawn, const Path &model, bool *reversed = nullptr)
{
    float forward = 0;
    float backward = 0;
    for (int k = 0; k < kSamples; ++k) {
        forward += distance(drawn[size_t(k)], model[size_t(k)]);
        backward += distance(drawn[size_t(k)], model[size_t(kSamples - 1 - k)]);
    }
    forward /= kSamples;
    backward = backward / kSamples + kReversed;
    if (reversed)
        *reversed = backward < forward;
    return std::min(forward, backward);
}

// What a drawn stroke may be matched with: one model stroke, or two drawn
// without lifting the pen (in one or more ways, the cheapest counts).
struct Target
{
    int first = 0;
    int second = -1; // the other model stroke of a join, or -1
    std::vector<Path> paths;
    float missing = 0; // the cost when no drawn stroke matches it
};

Target single(const Shape &model, int stroke)
{
    return Target{stroke, -1, {model.strokes[size_t(stroke)]}, unmatched(model.lengths[size_t(stroke)])};
}

Path joinedPath(const Path &a, bool reverseA, const Path &b, bool reverseB)
{
    std::vector<Point> points;
    points.reserve(2 * kSamples);
    auto append = [&points](const Path &path, bool reversed) {
        if (reversed)
            points.insert(points.end(), path.rbegin(), path.rend());
        else
            points.insert(points.end(), path.begin(), path.end());
    };
    append(a, reverseA);
    append(b, reverseB);
    return resampled(points);
}

// The ways a hurried hand joins two model strokes: the pen goes on from
// where one ends to where the other begins. Strokes written one after the
// other are joined in that order however far apart (大's two falling
// strokes); in either order where the pen hardly moves between them (田's
// left side and its bottom as one L). A stroke drawn backwards within a
// join is not tried: it let a model with one stroke more swallow a short
// stroke (西 read as 酉). None: not joinable.
std::vector<Path> joinedPaths(const Shape &model, int first, int second)
{
    const Path &a = model.strokes[size_t(first)];
    const Path &b = model.strokes[size_t(second)];
    const bool inOrder = second == first + 1;
    std::vector<Path> paths;
    auto near = [](Point p, Point q) { return distance(p, q) <= kNearEnds; };
    if (inOrder || near(a.back(), b.front()))
        paths.push_back(joinedPath(a, false, b, false));
    if (near(b.back(), a.front()))
        paths.push_back(joinedPath(b, false, a, false));
    return paths;
}

Target joined(const Shape &model, int first, int second, std::vector<Path> paths)
{
    return Target{first, second, std::move(paths),
                  unmatched(model.lengths[size_t(first)]) + unmatched(model.lengths[size_t(second)])};
}

// The joined targets of one model, each made when first asked for.
class Joins
{
public:
    explicit Joins(const Shape &model)
        : m_model(model), m_count(model.strokes.size()), m_made(m_count * m_count, 0), m_targets(m_count * m_count)
    {
    }

    // Null when the two cannot be joined.
    const Target *of(int first, int second)
    {
        const size_t k = size_t(first) * m_count + size_t(second);
        if (!m_made[k]) {
            m_made[k] = 1;
            std::vector<Path> paths = joinedPaths(m_model, first, second);
            if (!paths.empty())
                m_targets[k] = std::make_unique<Target>(joined(m_model, first, second, std::move(paths)));
        }
        return m_targets[k].get();
    }

private:
    const Shape &m_model;
    size_t m_count;
    std::vector<char> m_made;
    std::vector<std::unique_ptr<Target>> m_targets;
};

using Targets = std::vector<const Target *>;

struct Solution
{
    float cost = std::numeric_limits<float>::max();
    std::vector<int> targetOfStroke; // -1: unmatched
};

// The costs of pairing each drawn stroke with each model stroke, and with
// each joined pair (computed when first asked for).
class Pairing
{
public:
    Pairing(const Shape &drawn, const Shape &model) : m_drawn(drawn), m_model(model)
    {
        const size_t n = drawn.strokes.size();
        const size_t m = model.strokes.size();
        m_single.resize(n * m);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < m; ++j)
                m_single[i * m + j] = strokeCost(drawn.strokes[i], model.strokes[j]);
        m_joined.resize(m * m);
    }

    const Shape &drawn() const { return m_drawn; }
    const Shape &model() const { return m_model; }

    float cost(size_t stroke, const Target &target)
    {
        const size_t m = m_model.strokes.size();
        if (target.second < 0)
            return m_single[stroke * m + size_t(target.first)];
        std::vector<float> &costs = m_joined[size_t(target.first) * m + size_t(target.second)];
        if (costs.empty()) {
            const float extra = target.second == target.first + 1 ? kJoined : kJoinedOutOfOrder;
            for (const Path &drawnStroke : m_drawn.strokes) {
                float least = std::numeric_limits<float>::max();
                for (const Path &path : target.paths)
                    least = std::min(least, strokeCost(drawnStroke, path));
                costs.push_back(least + extra);
            }
        }
        return costs[stroke];
    }

    // The path of the target that a drawn stroke is nearest to.
    static size_t bestPath(const Path &drawnStroke, const Target &target)
    {
        size_t best = 0;
        float least = std::numeric_limits<float>::max();
        for (size_t p = 0; p < target.paths.size(); ++p) {
            const float c = strokeCost(drawnStroke, target.paths[p]);
            if (c < least) {
                least = c;
                best = p;
            }
        }
        return best;
    }

private:
    const Shape &m_drawn;
    const Shape &m_model;
    std::vector<float> m_single;
    std::vector<std::vector<float>> m_joined;
};

Solution solve(Pairing &pairing, const Targets &targets)
{
    const Shape &drawn = pairing.drawn();
    const int n = int(drawn.strokes.size());
    const int c = int(targets.size());
    Solution solution;
    solution.targetOfStroke.assign(size_t(n), -1);
    std::vector<float> cost(size_t(n) * size_t(c));
    // The smaller side is matched completely; each partner found on the
    // larger side saves that partner's unmatched cost.
    if (n <= c) {
        float left = 0;
        for (int j = 0; j < c; ++j)
            left += targets[size_t(j)]->missing;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < c; ++j)
                cost[size_t(i * c + j)] = pairing.cost(size_t(i), *targets[size_t(j)]) - targets[size_t(j)]->missing;
        solution.cost = left + assignmentCost(cost, n, c, &solution.targetOfStroke);
    } else {
        float left = 0;
        for (int i = 0; i < n; ++i)
            left += unmatched(drawn.lengths[size_t(i)]);
        for (int j = 0; j < c; ++j)
            for (int i = 0; i < n; ++i)
                cost[size_t(j * n + i)] = pairing.cost(size_t(i), *targets[size_t(j)]) - unmatched(drawn.lengths[size_t(i)]);
        std::vector<int> strokeOfTarget;
        solution.cost = left + assignmentCost(cost, c, n, &strokeOfTarget);
        for (int j = 0; j < c; ++j)
            solution.targetOfStroke[size_t(strokeOfTarget[size_t(j)])] = j;
    }
    return solution;
}

// Joins pairs of model strokes while that lowers the cost, best first.
Solution solveWithJoins(Pairing &pairing, Joins &joins, Targets *targets)
{
    Solution best = solve(pairing, *targets);
    for (int join = 0; join < kMostJoins && targets->size() > pairing.drawn().strokes.size(); ++join) {
        Targets bestTargets;
        Solution improved = best;
        for (size_t t = 0; t < targets->size(); ++t) {
            for (size_t u = t + 1; u < targets->size(); ++u) {
                const Target &a = *(*targets)[t];
                const Target &b = *(*targets)[u];
                if (a.second >= 0 || b.second >= 0)
                    continue;
                const Target *pair = joins.of(a.first, b.first);
                if (!pair)
                    continue;
                Targets trial = *targets;
                trial[t] = pair;
                trial.erase(trial.begin() + long(u));
                Solution solution = solve(pairing, trial);
                if (solution.cost < improved.cost) {
                    improved = std::move(solution);
                    bestTargets = std::move(trial);
                }
            }
        }
        if (bestTargets.empty())
            break;
        best = std::move(improved);
        *targets = std::move(bestTargets);
    }
    return best;
}

struct AxisFit
{
    double n = 0, s = 0, t = 0, ss = 0, st = 0;
    void add(double from, double to) { n += 1; s += from; t += to; ss += from * from; st += from * to; }
    // to = scale * from + shift, least squares, the scale kept within bounds.
    void solve(float *scale, float *shift) const
    {
        const double variance = ss - s * s / n;
        double a = variance > 1e-6 ? (st - s * t / n) / variance : 1.0;
        a = std::clamp(a, double(kLeastScale), double(kMostScale));
        *scale = float(a);
        *shift = float((t - a * s) / n);
    }
};

// The drawn shape moved and scaled per axis onto the model strokes it was
// matched with; the penalty says how far it had to be changed.
Shape refitted(const Shape &drawn, const Targets &targets, const Solution &solution,
               float *penalty)
{
    AxisFit fx;
    AxisFit fy;
    for (size_t i = 0; i < drawn.strokes.size(); ++i) {
        const int t = solution.targetOfStroke[i];
        if (t < 0)
            continue;
        const Path &from = drawn.strokes[i];
        const Target &target = *targets[size_t(t)];
        const Path &to = target.paths[Pairing::bestPath(from, target)];
        bool reversed = false;
        strokeCost(from, to, &reversed);
        for (int k = 0; k < kSamples; ++k) {
            const Point p = from[size_t(k)];
            const Point q = to[size_t(reversed ? kSamples - 1 - k : k)];
            fx.add(p.x, q.x);
            fy.add(p.y, q.y);
        }
    }
    Shape result = drawn;
    if (fx.n == 0) {
        *penalty = 0;
        return result;
    }
    float sx, tx, sy, ty;
    fx.solve(&sx, &tx);
    fy.solve(&sy, &ty);
    for (size_t i = 0; i < result.strokes.size(); ++i) {
        for (Point &p : result.strokes[i])
            p = Point{p.x * sx + tx, p.y * sy + ty};
        result.lengths[i] = pathLength(result.strokes[i]);
    }
    *penalty = kRefitPenalty * (std::fabs(std::log(sx)) + std::fabs(std::log(sy)));
    return result;
}

} // namespace

std::vector<std::vector<Point>> pointsOf(const std::vector<std::vector<QPoint>> &strokes)
{
    std::vector<std::vector<Point>> points;
    points.reserve(strokes.size());
    for (const auto &stroke : strokes) {
        std::vector<Point> converted;
        converted.reserve(stroke.size());
        for (const QPoint &p : stroke)
            converted.push_back(Point{float(p.x()), float(p.y())});
        points.push_back(std::move(converted));
    }
    return points;
}

namespace {

struct Bounds
{
    float left, top, right, bottom; // left > right: no points
};

Bounds boundsOf(const std::vector<std::vector<Point>> &strokes)
{
    Bounds b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (const auto &stroke : strokes) {
        for (const Point &p : stroke) {
            b.left = std::min(b.left, p.x);
            b.right = std::max(b.right, p.x);
            b.top = std::min(b.top, p.y);
            b.bottom = std::max(b.bottom, p.y);
        }
    }
    return b;
}

} // namespace

Shape shapeOf(const std::vector<std::vector<Point>> &strokes)
{
    const Bounds bounds = boundsOf(strokes);
    const float left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
    Shape shape;
    if (left > right)
        return shape;
    const float side = std::max({right - left, bottom - top, 1e-3f});
    const float cx = (left + right) / 2;
    const float cy = (top + bottom) / 2;
    for (const auto &stroke : strokes) {
        if (stroke.empty())
            continue;
        std::vector<Point> unit;
        unit.reserve(stroke.size());
        for (const Point &p : stroke)
            unit.push_back(Point{(p.x - cx) / side + 0.5f, (p.y - cy) / side + 0.5f});
        shape.strokes.push_back(resampled(unit));
        shape.lengths.push_back(pathLength(shape.strokes.back()));
    }
    return shape;
}

// Where `points` (in that order) have gone `span` along their path from
// the first one; the last point when they are shorter.
Point along(const std::vector<Point> &points, bool fromEnd, float span)
{
    const size_t count = points.size();
    auto at = [&](size_t i) { return points[fromEnd ? count - 1 - i : i]; };
    float gone = 0;
    for (size_t i = 1; i < count; ++i) {
        gone += distance(at(i - 1), at(i));
        if (gone >= span)
            return at(i);
    }
    return at(count - 1);
}

// Whether the pen, going on from `before` into `after`, would turn a
// corner (a 𠃍 lifted at its turn) rather than run on straight or double back.
bool turnsAt(const std::vector<Point> &before, const std::vector<Point> &after, float span)
{
    const Point end = before.back();
    const Point back = along(before, true, span);
    const Point start = after.front();
    const Point ahead = along(after, false, span);
    const float ax = end.x - back.x, ay = end.y - back.y;
    const float bx = ahead.x - start.x, by = ahead.y - start.y;
    const float lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
    if (lengths <= 1e-6f)
        return false;
    const float cosine = (ax * bx + ay * by) / lengths;
    return cosine <= kLeastTurnCosine && cosine >= kMostTurnCosine;
}

std::vector<std::vector<Point>> chainedAtTurns(const std::vector<std::vector<Point>> &strokes)
{
    const Bounds bounds = boundsOf(strokes);
    const float left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
    const float side = std::max(right - left, bottom - top);
    std::vector<std::vector<Point>> chained;
    for (const auto &stroke : strokes) {
        if (stroke.empty())
            continue;
        if (!chained.empty() && distance(chained.back().back(), stroke.front()) <= kChainGap * side
            && turnsAt(chained.back(), stroke, kTurnSpan * side))
            chained.back().insert(chained.back().end(), stroke.begin(), stroke.end());
        else
            chained.push_back(stroke);
    }
    return chained;
}

Grid gridOf(const Shape &shape)
{
    Grid grid{};
    float total = 0;
    for (size_t s = 0; s < shape.strokes.size(); ++s) {
        const float weight = (shape.lengths[s] + 0.05f) / kSamples;
        for (const Point &p : shape.strokes[s]) {
            // Bilinear, so a point near a cell border counts on both sides.
            const float gx = std::clamp(p.x * kGrid - 0.5f, 0.0f, float(kGrid - 1));
            const float gy = std::clamp(p.y * kGrid - 0.5f, 0.0f, float(kGrid - 1));
            const int x0 = std::min(int(gx), kGrid - 2);
            const int y0 = std::min(int(gy), kGrid - 2);
            const float fx = gx - float(x0);
            const float fy = gy - float(y0);
            grid[size_t(y0 * kGrid + x0)] += weight * (1 - fx) * (1 - fy);
            grid[size_t(y0 * kGrid + x0 + 1)] += weight * fx * (1 - fy);
            grid[size_t((y0 + 1) * kGrid + x0)] += weight * (1 - fx) * fy;
            grid[size_t((y0 + 1) * kGrid + x0 + 1)] += weight * fx * fy;
            total += weight;
        }
    }
    if (total <= 0)
        return grid;
    // Blurred (1-2-1 each way), so a stroke a little higher or lower than
    // the model's still lies mostly in the same cells.
    Grid blurred{};
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            float sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int cx = std::clamp(x + dx, 0, kGrid - 1);
                    const int cy = std::clamp(y + dy, 0, kGrid - 1);
                    sum += grid[size_t(cy * kGrid + cx)] * float((dx ? 1 : 2) * (dy ? 1 : 2));
                }
            }
            blurred[size_t(y * kGrid + x)] = sum / (16 * total);
        }
    }
    return blurred;
}

float gridDistance(const Grid &a, const Grid &b)
{
    float sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::fabs(a[i] - b[i]);
    return sum;
}

namespace {

// Each stroke of the model as a target of its own.
std::vector<Target> singleTargets(const Shape &model)
{
    std::vector<Target> singles;
    for (int j = 0; j < int(model.strokes.size()); ++j)
        singles.push_back(single(model, j));
    return singles;
}

Targets pointersTo(const std::vector<Target> &targets)
{
    Targets pointers;
    for (const Target &target : targets)
        pointers.push_back(&target);
    return pointers;
}

} // namespace

float quickCost(const Shape &drawn, const Shape &model)
{
    if (drawn.strokes.empty() || model.strokes.empty())
        return std::numeric_limits<float>::max();
    const std::vector<Target> singles = singleTargets(model);
    Targets targets = pointersTo(singles);
    Pairing pairing(drawn, model);
    return solve(pairing, targets).cost;
}

float matchCost(const Shape &drawn, const Shape &model)
{
    if (drawn.strokes.empty() || model.strokes.empty())
        return std::numeric_limits<float>::max();
    const std::vector<Target> singles = singleTargets(model);
    Targets targets = pointersTo(singles);
    Joins joins(model);
    Pairing pairing(drawn, model);
    const Solution first = solveWithJoins(pairing, joins, &targets);
    float penalty = 0;
    const Shape fitted = refitted(drawn, targets, first, &penalty);
    Pairing refit(fitted, model);
    const Solution second = solve(refit, targets);
    return std::min(first.cost, second.cost + penalty);
}

// Kuhn-Munkres with potentials, O(rows^2 * columns).
float assignmentCost(const std::vector<float> &cost, int rows, int columns, std::vector<int> *columnOfRow)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> u(size_t(rows) + 1, 0), v(size_t(columns) + 1, 0);
    std::vector<int> rowOfColumn(size_t(columns) + 1, 0), way(size_t(columns) + 1, 0);
    for (int i = 1; i <= rows; ++i) {
        rowOfColumn[0] = i;
        int j0 = 0;
        std::vector<double> least(size_t(columns) + 1, inf);
        std::vector<char> used(size_t(columns) + 1, 0);
        do {
            used[size_t(j0)] = 1;
            const int i0 = rowOfColumn[size_t(j0)];
            double delta = inf;
            int j1 = 0;
            for (int j = 1; j <= columns; ++j) {
                if (used[size_t(j)])
                    continue;
                const double reduced = cost[size_t((i0 - 1) * columns + j - 1)] - u[size_t(i0)] - v[size_t(j)];
                if (reduced < least[size_t(j)]) {
                    least[size_t(j)] = reduced;
                    way[size_t(j)] = j0;
                }
                if (least[size_t(j)] < delta) {
                    delta = least[size_t(j)];
                    j1 = j;
                }
            }
            for (int j = 0; j <= columns; ++j) {
                if (used[size_t(j)]) {
                    u[size_t(rowOfColumn[size_t(j)])] += delta;
                    v[size_t(j)] -= delta;
                } else {
                    least[size_t(j)] -= delta;
                }
            }
            j0 = j1;
        } while (rowOfColumn[size_t(j0)] != 0);
        do {
            const int j1 = way[size_t(j0)];
            rowOfColumn[size_t(j0)] = rowOfColumn[size_t(j1)];
            j0 = j1;
        } while (j0 != 0);
    }
    double total = 0;
    if (columnOfRow)
        columnOfRow->assign(size_t(rows), -1);
    for (int j = 1; j <= columns; ++j) {
        const int i = rowOfColumn[size_t(j)];
        if (i == 0)
            continue;
        total += cost[size_t((i - 1) * columns + j - 1)];
        if (columnOfRow)
            (*columnOfRow)[size_t(i - 1)] = j - 1;
    }
    return float(total);
}

} // namespace strokematch
