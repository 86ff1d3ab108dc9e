/*
 * Parses a text file holding one writing per line: a character, a kind, then strokes given as
 * points or as numbers of taught strokes. readWritings takes the lines in order, passing point
 * text to readStroke and number text to reorder. A table that lives for one call keeps the taught
 * strokes by character, so a taught line must stand above the lines that refer to it by number.
 */
#include "writings.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

namespace {

bool readStroke(QStringView text, Stroke *stroke)
{
    for (const QStringView pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const QList<QStringView> xy = pair.split(u',');
        bool okX = false;
        bool okY = false;
        if (xy.size() != 2)
            return false;
        stroke->push_back(QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY)));
        // Checked after the push, so a failed stroke may hold a bad point; the caller drops the
        // whole writing.
        if (!okX || !okY)
            return false;
    }
    return !stroke->empty();
}

// "3 1+2r": strokes of the taught writing by number, "+" joins, "r" reverses.
bool reorder(QStringView order, const Strokes &taught, Strokes *strokes)
{
    // With three taught strokes, "3 1+2r" gives two: the third, then the first continued by the
    // second run backwards. Strokes may be left out or repeated.
    for (const QStringView token : order.split(u' ', Qt::SkipEmptyParts)) {
        Stroke joined;
        for (QStringView part : token.split(u'+')) {
            const bool reversed = part.endsWith(u'r');
            if (reversed)
                part.chop(1);
            bool ok = false;
            const int number = part.toInt(&ok);
            if (!ok || number < 1 || number > int(taught.size()))
                return false;
            // A copy, so reversing it leaves the taught stroke as it was.
            Stroke stroke = taught[size_t(number - 1)];
            if (reversed)
                std::reverse(stroke.begin(), stroke.end());
            joined.insert(joined.end(), stroke.begin(), stroke.end());
        }
        strokes->push_back(joined);
    }
    return !strokes->empty();
}

} // namespace

QList<Writing> readWritings(const QString &path)
{
    QList<Writing> writings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "cannot read " << path << '\n';
        return writings;
    }
    QHash<QString, Strokes> taught;
    QTextStream in(&file);
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank and comment lines count too, so a reported number matches the file.
        ++number;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u' ');
        Writing writing;
        bool ok = fields.size() >= 3;
        if (ok) {
            writing.character = fields[0];
            writing.kind = fields[1];
            const QString rest = line.section(u' ', 2);
            // Points, or (for another way of writing) the taught strokes by number.
            if (writing.kind == QLatin1String("taught") || rest.contains(u',')) {
                for (const QStringView text : QStringView(rest).split(u'|')) {
                    Stroke stroke;
                    ok = ok && readStroke(text, &stroke);
                    writing.strokes.push_back(stroke);
                }
                // The first taught writing of a character stays the reference; later ones are
                // still returned.
                if (ok && writing.kind == QLatin1String("taught") && !taught.contains(writing.character))
                    taught.insert(writing.character, writing.strokes);
            } else {
                ok = taught.contains(writing.character)
                     && reorder(rest, taught.value(writing.character), &writing.strokes);
            }
        }
        if (ok)
            writings.append(writing);
        else
            QTextStream(stderr) << path << ':' << number << ": not a writing\n";
    }
    return writings;
}
