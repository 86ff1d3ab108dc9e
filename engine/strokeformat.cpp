/*
 * Converts a character's stroke order between a line of the JSON source, a StrokeData in memory
 * and the two text columns of the database. parseStrokeSourceLine builds the data and compacts its
 * outlines, joinOutlines and encodeMedians write the columns, and decodeStrokeColumns reads them
 * back. Both readers check paths with isPathText, so an accepted path holds no newline and the
 * joined text splits again at the right places. They fill local values first and hand them to the
 * caller after the last check, so a failed call leaves no half-read strokes.
 */
#include "strokeformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

#include <cmath>

namespace {

const QChar strokeSeparator(u';');
const QChar pointSeparator(u' ');
const QChar coordinateSeparator(u',');
const QChar outlineSeparator(u'\n');

bool isPathCommand(QChar c)
{
    return c == u'M' || c == u'L' || c == u'Q' || c == u'C' || c == u'Z';
}

// Only what the source's paths use: absolute commands and plain numbers.
bool isPathText(const QString &path)
{
    // The emptiness test has to come first, because at(0) needs at least one character.
    if (path.isEmpty() || path.at(0) == u' ')
        return false;
    for (QChar c : path) {
        if (!isPathCommand(c) && !c.isDigit() && c != u' ' && c != u'.' && c != u'-')
            return false;
    }
    return path.at(0) == u'M';
}

// Median points are whole units of the 1024 box; the few fractional ones
// in the source are rounded (a sub-unit shift is invisible at any size).
bool readPoint(const QJsonValue &value, QPoint *point)
{
    const QJsonArray pair = value.toArray();
    // A value that is not an array turns into an empty one, so the size test rejects it too.
    if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return false;
    const double x = pair.at(0).toDouble(), y = pair.at(1).toDouble();
    // Checked before rounding, so that the result of lround fits an int.
    if (std::fabs(x) > 4096 || std::fabs(y) > 4096)
        return false;
    *point = QPoint(int(std::lround(x)), int(std::lround(y)));
    return true;
}

// Points are appended as they are read, so a failure can leave some in the list; the caller passes
// a fresh one and drops it.
bool readMedian(const QJsonValue &value, QList<QPoint> *median)
{
    const QJsonArray points = value.toArray();
    if (points.isEmpty())
        return false;
    for (const QJsonValue &p : points) {
        QPoint point;
        if (!readPoint(p, &point))
            return false;
        median->append(point);
    }
    return true;
}

bool decodeMedian(QStringView text, QList<QPoint> *median)
{
    for (QStringView pointText : text.split(pointSeparator)) {
        const QList<QStringView> xy = pointText.split(coordinateSeparator);
        bool okX = false, okY = false;
        // Empty text, or the gap between two spaces, splits into a single piece without a comma
        // and is refused here.
        if (xy.size() != 2)
            return false;
        const int x = xy.at(0).toInt(&okX), y = xy.at(1).toInt(&okY);
        if (!okX || !okY)
            return false;
        median->append(QPoint(x, y));
    }
    return true;
}

} // namespace

QString compactOutline(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        // Neighbours are looked up in the input, not in the shortened output: "M 350 571 Q 380"
        // becomes "M350 571Q380", and the space between two numbers stays.
        const bool besideCommand = (i > 0 && isPathCommand(path.at(i - 1)))
                                   || (i + 1 < path.size() && isPathCommand(path.at(i + 1)));
        if (c == u' ' && besideCommand)
            continue;
        out.append(c);
    }
    return out;
}

QString joinOutlines(const QStringList &outlines)
{
    return outlines.join(outlineSeparator);
}

QString encodeMedians(const QList<QList<QPoint>> &medians)
{
    QStringList strokes;
    strokes.reserve(medians.size());
    for (const QList<QPoint> &median : medians) {
        QStringList points;
        points.reserve(median.size());
        for (const QPoint &p : median)
            points.append(QString::number(p.x()) + coordinateSeparator + QString::number(p.y()));
        strokes.append(points.join(pointSeparator));
    }
    return strokes.join(strokeSeparator);
}

bool decodeStrokeColumns(const QString &outlines, const QString &medians, StrokeData *data)
{
    // Only the strokes are reset; the character is left for the caller to set, since the columns
    // do not contain it.
    data->outlines.clear();
    data->medians.clear();
    // Splitting an empty text gives one empty piece, which would count as a stroke.
    if (outlines.isEmpty() || medians.isEmpty())
        return false;
    const QStringList paths = outlines.split(outlineSeparator);
    const QList<QStringView> strokes = QStringView(medians).split(strokeSeparator);
    if (paths.size() != strokes.size())
        return false;
    QList<QList<QPoint>> decoded;
    decoded.reserve(strokes.size());
    for (QStringView stroke : strokes) {
        QList<QPoint> median;
        if (!decodeMedian(stroke, &median))
            return false;
        decoded.append(median);
    }
    for (const QString &path : paths) {
        if (!isPathText(path))
            return false;
    }
    data->outlines = paths;
    data->medians = decoded;
    return true;
}

bool parseStrokeSourceLine(const QString &line, StrokeData *data)
{
    *data = StrokeData();
    const int tab = int(line.indexOf(u'\t'));
    // Covers both a line without a tab (-1) and one with nothing before it (0).
    if (tab <= 0)
        return false;
    const QString character = line.left(tab);
    // One code point: a BMP character or a surrogate pair.
    if (character.toUcs4().size() != 1)
        return false;
    // Malformed JSON gives an empty object and thus empty arrays, which the size check below turns
    // into a failure.
    const QJsonObject object = QJsonDocument::fromJson(line.mid(tab + 1).toUtf8()).object();
    const QJsonArray strokes = object.value(QLatin1String("strokes")).toArray();
    const QJsonArray medians = object.value(QLatin1String("medians")).toArray();
    if (strokes.isEmpty() || strokes.size() != medians.size())
        return false;
    StrokeData parsed;
    parsed.character = character;
    for (int i = 0; i < strokes.size(); ++i) {
        const QString path = strokes.at(i).toString();
        QList<QPoint> median;
        // A stroke that is not a string reads as empty text, which isPathText refuses.
        if (!isPathText(path) || !readMedian(medians.at(i), &median))
            return false;
        parsed.outlines.append(compactOutline(path));
        parsed.medians.append(median);
    }
    *data = parsed;
    return true;
}
