/*
 * Turns outside data into strokes, or into a message naming the first fault. JSON text and QML
 * values are both converted to a QJsonArray and go through the same checks, so both entrances keep
 * the same limits. Reading stops at the first fault.
 */
#include "strokes.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace {

// Starts from a fresh result, so strokes read before the fault are not returned with the error.
StrokesOrError failure(const QString &message)
{
    StrokesOrError result;
    result.error = message;
    return result;
}

// Points are numbered from 1 in messages: the way a person counts strokes.
QString where(qsizetype stroke, qsizetype point = -1)
{
    // The default of -1 means the whole stroke: where(1) gives "stroke 2", where(1, 4) gives
    // "stroke 2, point 5".
    if (point < 0)
        return QStringLiteral("stroke %1").arg(stroke + 1);
    return QStringLiteral("stroke %1, point %2").arg(stroke + 1).arg(point + 1);
}

bool readCoordinate(const QJsonValue &value, int *out)
{
    // No conversion is tried, so the string "12" is refused.
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Tested before rounding: 1000.4 is refused although it would round to 1000, while 12.5 passes
    // and becomes 13. The finite test also keeps lround away from values it cannot represent.
    if (!std::isfinite(number) || number < 0 || number > kStrokeBox)
        return false;
    *out = int(std::lround(number));
    return true;
}

// One [x, y] pair; returns an empty string or what is wrong with it.
QString readPoint(const QJsonValue &value, QPoint *point)
{
    if (!value.isArray() || value.toArray().size() != 2)
        return QStringLiteral("a point must be [x, y]");
    const QJsonArray pair = value.toArray();
    int x = 0;
    int y = 0;
    // *point is written only after both coordinates have passed.
    if (!readCoordinate(pair.at(0), &x) || !readCoordinate(pair.at(1), &y))
        return QStringLiteral("coordinates must be numbers from 0 to %1").arg(kStrokeBox);
    *point = QPoint(x, y);
    return QString();
}

} // namespace

StrokesOrError readStrokes(const QJsonArray &strokes)
{
    if (strokes.isEmpty())
        return failure(QStringLiteral("no strokes"));
    if (strokes.size() > kMaxStrokes)
        return failure(QStringLiteral("%1 strokes; at most %2").arg(strokes.size()).arg(kMaxStrokes));

    StrokesOrError result;
    result.strokes.reserve(size_t(strokes.size()));
    qsizetype total = 0;
    for (qsizetype s = 0; s < strokes.size(); ++s) {
        const QJsonValue value = strokes.at(s);
        if (!value.isArray())
            return failure(where(s) + QStringLiteral(": a stroke must be a list of [x, y] points"));
        const QJsonArray points = value.toArray();
        if (points.isEmpty())
            return failure(where(s) + QStringLiteral(": no points"));
        if (points.size() > kMaxPointsPerStroke)
            return failure(where(s) + QStringLiteral(": %1 points; at most %2")
                                          .arg(points.size()).arg(kMaxPointsPerStroke));
        // Counted before the points are read. Eight strokes of 1000 points reach 8000 and pass;
        // one more point in a ninth stroke fails.
        total += points.size();
        if (total > kMaxPoints)
            return failure(QStringLiteral("more than %1 points in all").arg(kMaxPoints));

        Stroke stroke;
        stroke.reserve(size_t(points.size()));
        for (qsizetype p = 0; p < points.size(); ++p) {
            QPoint point;
            const QString problem = readPoint(points.at(p), &point);
            if (!problem.isEmpty())
                return failure(where(s, p) + QStringLiteral(": ") + problem);
            stroke.push_back(point);
        }
        result.strokes.push_back(std::move(stroke));
    }
    return result;
}

StrokesOrError readStrokesJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(QStringLiteral("not JSON: %1 at offset %2")
                           .arg(parseError.errorString()).arg(parseError.offset));
    // Valid JSON may still be an object, such as {}, which holds no strokes.
    if (!document.isArray())
        return failure(QStringLiteral("expected a list of strokes: [[[x, y], ...], ...]"));
    return readStrokes(document.array());
}

StrokesOrError readStrokes(const QVariant &strokes)
{
    // Nested lists become nested arrays here; elements of the wrong type are caught by the checks
    // in the array overload.
    const QJsonValue value = QJsonValue::fromVariant(strokes);
    if (!value.isArray())
        return failure(QStringLiteral("expected a list of strokes: [[[x, y], ...], ...]"));
    return readStrokes(value.toArray());
}
