/*
 * Sorts the samples the recognizer does not put first by whether one change to their strokes would
 * do it, then prints the groups. explainMisses classifies each sample as given and builds variants
 * only after a miss, trying orders before directions. Each miss goes into exactly one list, so the
 * three lists add up to the misses. printMisses works from the finished report alone.
 */
#include "misses.h"

#include <QTextStream>

#include <algorithm>

namespace {

bool first(Recognizer &recognizer, const Strokes &strokes, const QString &character)
{
    const QList<Candidate> candidates = recognizer.classify(strokes, 1);
    // No candidates at all counts as not first; the test has to come before first(), which needs a
    // non-empty list.
    return !candidates.isEmpty() && candidates.first().character == character;
}

// Each stroke order one change away: a neighbouring pair swapped, or the
// last k strokes moved to the front.
QList<Strokes> otherOrders(const Strokes &strokes)
{
    QList<Strokes> orders;
    // Comparing i + 1 rather than size() - 1 keeps the bound right for a character without
    // strokes, where the subtraction would wrap.
    for (size_t i = 0; i + 1 < strokes.size(); ++i) {
        Strokes swapped = strokes;
        std::swap(swapped[i], swapped[i + 1]);
        orders.append(swapped);
    }
    // k stays below the stroke count because moving all strokes gives the same order again. For
    // strokes A B C D, k = 1 gives D A B C and k = 2 gives C D A B.
    for (size_t k = 1; k <= 4 && k < strokes.size(); ++k) {
        Strokes moved = strokes;
        std::rotate(moved.begin(), moved.end() - long(k), moved.end());
        orders.append(moved);
    }
    return orders;
}

QList<Strokes> otherDirections(const Strokes &strokes)
{
    QList<Strokes> directions;
    for (size_t i = 0; i < strokes.size(); ++i) {
        Strokes reversed = strokes;
        std::reverse(reversed[i].begin(), reversed[i].end());
        directions.append(reversed);
    }
    return directions;
}

bool anyFirst(Recognizer &recognizer, const QList<Strokes> &variants, const QString &character)
{
    // Stops at the first variant that succeeds, so the remaining ones are not classified.
    return std::any_of(variants.begin(), variants.end(),
                       [&](const Strokes &strokes) { return first(recognizer, strokes, character); });
}

QString examples(const QStringList &characters)
{
    return characters.mid(0, 24).join(QString()) + (characters.size() > 24 ? QStringLiteral("…") : QString());
}

} // namespace

MissReport explainMisses(Recognizer &recognizer, const QList<Sample> &samples)
{
    MissReport report;
    for (const Sample &sample : samples) {
        ++report.characters;
        if (first(recognizer, sample.strokes, sample.character))
            continue;
        ++report.misses;
        if (anyFirst(recognizer, otherOrders(sample.strokes), sample.character))
            report.otherOrder.append(sample.character);
        else if (anyFirst(recognizer, otherDirections(sample.strokes), sample.character))
            report.otherDirection.append(sample.character);
        else
            report.unexplained.append(sample.character);
    }
    return report;
}

void printMisses(const MissReport &report)
{
    QTextStream out(stdout);
    auto line = [&](const QString &what, const QStringList &characters) {
        out << QStringLiteral("  %1 %2  %3\n").arg(what, -42).arg(characters.size(), 4).arg(examples(characters));
    };
    out << "clean characters not first: " << report.misses << " of " << report.characters << '\n';
    line(QStringLiteral("first in another stroke order"), report.otherOrder);
    line(QStringLiteral("first with one stroke drawn the other way"), report.otherDirection);
    line(QStringLiteral("neither"), report.unexplained);
    // Counts the characters already first and those one change away: 100 characters with 10
    // misses, 4 of them unexplained, give 96.0 %.
    const int reachable = report.characters - report.unexplained.size();
    out << "clean top-1 if the model knew the taught orders and directions: "
        << QString::number(report.characters ? 100.0 * reachable / report.characters : 0, 'f', 1) << " %\n";
}
