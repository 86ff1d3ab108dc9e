#include "pictureprep.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The tilt search works on a copy no larger than this on its longer side.
constexpr int kTiltSampleSide = 900;
constexpr double kTiltStep = 0.25;
// A tilt below this is left alone: turning costs sharpness for nothing.
constexpr double kMinTiltToLevel = 0.4;
// Columns are few and short, so a small tilt found in them is as often
// noise; the engine reads columns a degree off as well.
constexpr double kMinColumnTiltToLevel = 1.5;
// Large text is shrunk only in a large picture, to save time; in a small one
// the height found may be a photo's shapes rather than letters.
constexpr qint64 kShrinkAbovePixels = 4'000'000;

QImage toGrey(const QImage &picture)
{
    if (picture.format() == QImage::Format_Grayscale8)
        return picture;
    // Transparent parts read as white, as a viewer shows them.
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        return flat.convertToFormat(QImage::Format_Grayscale8);
    }
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

std::array<qint64, 256> histogram(const QImage &grey)
{
    std::array<qint64, 256> counts{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++counts[row[x]];
    }
    return counts;
}

void invert(QImage *grey)
{
    for (int y = 0; y < grey->height(); ++y) {
        uchar *row = grey->scanLine(y);
        for (int x = 0; x < grey->width(); ++x)
            row[x] = 255 - row[x];
    }
}

// The text is the smaller side of the threshold: most of a page is ground.
bool isLightOnDark(const QImage &grey, int threshold)
{
    const auto counts = histogram(grey);
    qint64 dark = 0, all = 0;
    for (int v = 0; v < 256; ++v) {
        all += counts[v];
        if (v < threshold)
            dark += counts[v];
    }
    return all > 0 && dark * 2 > all;
}

// A page, a screen or a plain caption has one ground colour that covers much
// of it; a photo has none.
constexpr double kMinGroundShare = 0.3;

bool hasBusyGround(const QImage &grey)
{
    const auto counts = histogram(grey);
    const int mode = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    qint64 near = 0, all = 0;
    for (int v = 0; v < 256; ++v) {
        all += counts[v];
        if (std::abs(v - mode) <= 8)
            near += counts[v];
    }
    return all > 0 && near < kMinGroundShare * all;
}

QImage sampleForTilt(const QImage &grey)
{
    const int side = std::max(grey.width(), grey.height());
    if (side <= kTiltSampleSide)
        return grey;
    return grey.scaled(grey.size() * (double(kTiltSampleSide) / side), Qt::KeepAspectRatio,
                       Qt::SmoothTransformation);
}

double profileSharpness(const std::vector<QPointF> &ink, double angle, bool columns, int bins)
{
    const double s = std::sin(qDegreesToRadians(angle)), c = std::cos(qDegreesToRadians(angle));
    std::vector<int> profile(bins, 0);
    const double offset = bins / 2.0;
    for (const QPointF &p : ink) {
        const double v = columns ? p.x() * c + p.y() * s : -p.x() * s + p.y() * c;
        const int bin = int(v + offset);
        if (bin >= 0 && bin < bins)
            ++profile[bin];
    }
    double sum = 0;
    for (int n : profile)
        sum += double(n) * n;
    return sum;
}

QImage level(const QImage &grey, double angle, QTransform *toSource)
{
    QTransform turn;
    turn.rotate(-angle);
    const QRect bounds = turn.mapRect(grey.rect());
    QImage turned(bounds.size(), QImage::Format_Grayscale8);
    turned.fill(Qt::white);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-bounds.topLeft());
    painter.setTransform(turn, true);
    painter.drawImage(0, 0, grey);
    painter.end();
    // turned = translate(-topLeft) * rotate(-angle) * source
    QTransform forward = turn * QTransform::fromTranslate(-bounds.left(), -bounds.top());
    *toSource = forward.inverted() * *toSource;
    return turned;
}

} // namespace

namespace {

// Otsu's threshold over the grey levels [0, end) of a histogram: the level
// that best parts them into two classes; `fallback` when no level parts them.
int otsuWithin(const std::array<qint64, 256> &counts, int end, int fallback)
{
    qint64 total = 0;
    double sumAll = 0;
    for (int v = 0; v < end; ++v) {
        total += counts[v];
        sumAll += double(v) * counts[v];
    }
    double sumBelow = 0, best = -1;
    qint64 below = 0;
    int threshold = fallback;
    for (int v = 0; v < end; ++v) {
        below += counts[v];
        sumBelow += double(v) * counts[v];
        const qint64 above = total - below;
        if (below == 0 || above == 0)
            continue;
        const double meanBelow = sumBelow / below, meanAbove = (sumAll - sumBelow) / above;
        const double between = double(below) * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            threshold = v + 1;
        }
    }
    return threshold;
}

} // namespace

int otsuThreshold(const QImage &grey)
{
    return otsuWithin(histogram(grey), 256, 128);
}

int medianRunLength(const QImage &grey, int threshold, Qt::Orientation along)
{
    const bool rows = along == Qt::Horizontal;
    const int lines = rows ? grey.height() : grey.width();
    std::vector<int> inkPerLine(lines, 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < threshold)
                ++inkPerLine[rows ? y : x];
        }
    }
    // A line counts as inked when it holds a little more than specks.
    const int breadth = rows ? grey.width() : grey.height();
    const int minInk = std::max(1, breadth / 400);
    std::vector<int> runs;
    int run = 0;
    for (int n : inkPerLine) {
        if (n >= minInk) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        runs.push_back(run);
    // Runs of a pixel or two are rules and noise, not text.
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](int r) { return r < 4; }), runs.end());
    if (runs.empty())
        return 0;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

double estimateTilt(const QImage &grey, int threshold, bool *columns)
{
    const QImage sample = sampleForTilt(grey);
    std::vector<QPointF> ink;
    const QPointF centre(sample.width() / 2.0, sample.height() / 2.0);
    for (int y = 0; y < sample.height(); ++y) {
        const uchar *row = sample.constScanLine(y);
        for (int x = 0; x < sample.width(); ++x) {
            if (row[x] < threshold)
                ink.emplace_back(QPointF(x, y) - centre);
        }
    }
    *columns = false;
    if (ink.size() < 50)
        return 0;
    const int bins = int(std::hypot(sample.width(), sample.height())) + 2;
    double bestRows = 0, bestColumns = 0, rowsAngle = 0, columnsAngle = 0;
    double levelRows = 0, levelColumns = 0;
    for (double angle = -kMaxTilt; angle <= kMaxTilt + 1e-9; angle += kTiltStep) {
        const double r = profileSharpness(ink, angle, false, bins);
        const double c = profileSharpness(ink, angle, true, bins);
        if (std::abs(angle) < 1e-9) {
            levelRows = r;
            levelColumns = c;
        }
        if (r > bestRows) {
            bestRows = r;
            rowsAngle = angle;
        }
        if (c > bestColumns) {
            bestColumns = c;
            columnsAngle = angle;
        }
    }
    // Both profiles are normalised by the length they are taken along, so a
    // tall picture's rows are not favoured for being many.
    *columns = bestColumns / sample.height() > bestRows / sample.width() * 1.15;
    const double angle = *columns ? columnsAngle : rowsAngle;
    const double gain = *columns ? bestColumns / std::max(1.0, levelColumns)
                                 : bestRows / std::max(1.0, levelRows);
    // Only a clear gain: a page of scattered marks has no best tilt.
    return gain > 1.02 ? angle : 0;
}

QImage brightTextOnly(const QImage &prepared);

namespace {

// How far across a hairline its outline may lie, as a share of the text's height.
constexpr int kHairlineReachShare = 8;
// An outline is this much darker (in the letters' sense: lighter here) than
// the stroke it rims, as a share of the letters' span from fill to outline.
constexpr double kOutlineContrast = 0.45;

// Whether `at` has pixels at least `darker` above it within `reach` on both
// sides, across (dx, dy): a thin stroke between the two edges of its outline.
bool betweenOutlines(const QImage &grey, QPoint at, int dx, int dy, int reach, int darker)
{
    const int v = grey.constScanLine(at.y())[at.x()];
    bool sides[2] = {false, false};
    for (int side = 0; side < 2; ++side) {
        const int sign = side == 0 ? 1 : -1;
        for (int d = 1; d <= reach && !sides[side]; ++d) {
            const int x = at.x() + sign * d * dx, y = at.y() + sign * d * dy;
            if (x < 0 || y < 0 || x >= grey.width() || y >= grey.height())
                break;
            sides[side] = grey.constScanLine(y)[x] >= v + darker;
        }
    }
    return sides[0] && sides[1];
}

// A serif's hairlines are so thin that their outline covers most of them:
// what is left is greyer than the fill, often no lighter than the ground.
// They are told from the ground by lying between the two edges of their
// outline and joining the sure fill, from which they are grown.
void addHairlines(const QImage &prepared, int threshold, int overall, QImage *mask)
{
    const int height = medianRunLength(prepared, threshold, Qt::Horizontal);
    if (height <= 0)
        return;
    const int reach = std::clamp(height / kHairlineReachShare, 2, 12);
    const int darker = std::max(16, int(kOutlineContrast * (255 - threshold)));
    const int w = prepared.width(), h = prepared.height();
    std::vector<uchar> seen(size_t(w) * h, 0);
    std::vector<QPoint> todo;
    for (int y = 0; y < h; ++y) {
        const uchar *in = prepared.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (in[x] < threshold) {
                seen[size_t(y) * w + x] = 1;
                todo.emplace_back(x, y);
            }
        }
    }
    while (!todo.empty()) {
        const QPoint at = todo.back();
        todo.pop_back();
        static const QPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const QPoint &step : steps) {
            const QPoint next = at + step;
            if (next.x() < 0 || next.y() < 0 || next.x() >= w || next.y() >= h)
                continue;
            uchar &mark = seen[size_t(next.y()) * w + next.x()];
            if (mark || prepared.constScanLine(next.y())[next.x()] >= overall)
                continue;
            mark = 1;
            if (!betweenOutlines(prepared, next, 0, 1, reach, darker)
                && !betweenOutlines(prepared, next, 1, 0, reach, darker))
                continue;
            mask->scanLine(next.y())[next.x()] = 0;
            todo.push_back(next);
        }
    }
}

} // namespace

namespace {

// Levels and sizes a grey picture of dark text on light for the engine.
void levelAndScale(QImage grey, int threshold, PreparedPicture *prepared)
{
    prepared->angle = estimateTilt(grey, threshold, &prepared->columns);
    if (std::abs(prepared->angle) >= (prepared->columns ? kMinColumnTiltToLevel : kMinTiltToLevel))
        grey = level(grey, prepared->angle, &prepared->toSource);
    else
        prepared->angle = 0;

    const int target = kTargetTextHeight;
    const int textHeight = medianRunLength(grey, threshold,
                                           prepared->columns ? Qt::Vertical : Qt::Horizontal);
    double scale = 1;
    if (textHeight > 0 && textHeight < target * 3 / 4)
        scale = std::min(4.0, double(target) / textHeight);
    else if (textHeight > target * 4 && qint64(grey.width()) * grey.height() > kShrinkAbovePixels)
        scale = std::max(0.5, double(target * 2) / textHeight);
    const double pixels = double(grey.width()) * grey.height() * scale * scale;
    if (pixels > kMaxPreparedPixels)
        scale *= std::sqrt(kMaxPreparedPixels / pixels);
    if (std::abs(scale - 1) > 0.05) {
        const QSize size(std::max(1, int(grey.width() * scale)), std::max(1, int(grey.height() * scale)));
        grey = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        prepared->toSource = QTransform::fromScale(1 / scale, 1 / scale) * prepared->toSource;
        prepared->scale = scale;
    }
    prepared->image = grey;
}

// The picture's lightest layer as dark on white (see brightTextOnly()).
QImage lightestLayer(const QImage &grey)
{
    QImage inverted = grey;
    invert(&inverted);
    return brightTextOnly(inverted);
}

} // namespace

PreparedPicture prepareForRecognition(const QImage &picture)
{
    PreparedPicture prepared;
    QImage grey = toGrey(picture);
    if (grey.isNull())
        return prepared;
    if (hasBusyGround(grey)) {
        // Over a photo the letters are the one even layer: the lightest,
        // since captions are light with a dark outline.
        const QImage layer = lightestLayer(grey);
        if (!layer.isNull()) {
            grey = layer;
            prepared.textLayer = true;
        }
    }
    int threshold = otsuThreshold(grey);
    if (!prepared.textLayer && isLightOnDark(grey, threshold)) {
        invert(&grey);
        threshold = 256 - threshold;
        prepared.inverted = true;
    }
    levelAndScale(grey, threshold, &prepared);
    return prepared;
}

PreparedPicture prepareLightestLayer(const QImage &picture)
{
    PreparedPicture prepared;
    const QImage grey = toGrey(picture);
    if (grey.isNull())
        return prepared;
    const QImage layer = lightestLayer(grey);
    if (layer.isNull())
        return prepared;
    prepared.textLayer = true;
    levelAndScale(layer, otsuThreshold(layer), &prepared);
    return prepared;
}

QImage brightTextOnly(const QImage &prepared)
{
    // A prepared picture is dark text on light, so subtitles (inverted on
    // the way) are now dark letters; what was the letters' outline is light.
    // Keep only the darkest layer: Otsu's threshold within what is below
    // the overall one.
    const std::array<qint64, 256> counts = histogram(prepared);
    const int overall = otsuWithin(counts, 256, 128);
    qint64 dark = 0;
    for (int v = 0; v < overall; ++v)
        dark += counts[v];
    if (dark == 0)
        return {};
    const int threshold = otsuWithin(counts, overall, overall / 2);
    // A soft edge around the cut keeps fine strokes (a serif's hairlines)
    // that sit just across it, as grey for the engine's own threshold.
    const int soft = std::max(1, threshold / 2);
    QImage mask(prepared.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < prepared.height(); ++y) {
        const uchar *in = prepared.constScanLine(y);
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < prepared.width(); ++x) {
            const int v = in[x];
            out[x] = v < threshold - soft ? 0 : v >= threshold + soft ? 255
                     : uchar(255 * (v - threshold + soft) / (2 * soft));
        }
    }
    addHairlines(prepared, threshold, overall, &mask);
    return mask;
}
