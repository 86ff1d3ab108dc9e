/*
 * Prints a stroke count for each distinct character of a word, in order of first appearance. One
 * reader on the given database serves the whole word, and the output is flushed at the end.
 */
#include "strokes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "strokereader.h"

void printStrokeCounts(QTextStream &out, const QString &databasePath, const QString &word, bool json)
{
    const StrokeReader reader(databasePath);
    QStringList seen;
    // By code point, so a character outside the BMP is one character.
    for (char32_t codePoint : word.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        // Keeps letters from U+2E80 up, which leaves out punctuation, digits and Latin: "T恤"
        // prints 恤 alone, and "妈妈" prints 妈 once.
        if (!QChar::isLetter(codePoint) || codePoint < 0x2e80 || seen.contains(character))
            continue;
        seen.append(character);
        if (json)
            out << QJsonDocument(QJsonObject{{"strokes", QJsonObject{{"character", character},
                                                                      {"count", reader.strokeCount(character)}}}})
                       .toJson(QJsonDocument::Compact)
                << '\n';
        else
            out << "strokes\t" << character << '\t' << reader.strokeCount(character) << '\n';
    }
    out.flush();
}
