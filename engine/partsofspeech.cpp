/*
 * Turns a word's comma-separated tags into readable names. Each tag is trimmed, looked up in a
 * constant table that is built once, and added to the result unless its name is already there.
 * Input order is kept, and no state other than the table outlives a call.
 */
#include "partsofspeech.h"

#include <QHash>

namespace {

// Built on the first call and shared by later ones; being local to the function, it adds no work
// at program start.
const QHash<QString, QString> &namesByTag()
{
    // Keys are case-sensitive: "Mg" and "Rg" need their capital, while "tg" has none, so "mg"
    // finds no name here.
    static const QHash<QString, QString> names{
        {QStringLiteral("a"), QStringLiteral("adjective")},
        {QStringLiteral("ad"), QStringLiteral("adjective used as an adverb")},
        {QStringLiteral("an"), QStringLiteral("adjective used as a noun")},
        {QStringLiteral("b"), QStringLiteral("attributive")},
        {QStringLiteral("c"), QStringLiteral("conjunction")},
        {QStringLiteral("cc"), QStringLiteral("coordinating conjunction")},
        {QStringLiteral("d"), QStringLiteral("adverb")},
        {QStringLiteral("e"), QStringLiteral("interjection")},
        {QStringLiteral("f"), QStringLiteral("direction word")},
        {QStringLiteral("g"), QStringLiteral("bound morpheme")},
        {QStringLiteral("h"), QStringLiteral("prefix")},
        {QStringLiteral("k"), QStringLiteral("suffix")},
        {QStringLiteral("l"), QStringLiteral("set phrase")},
        {QStringLiteral("m"), QStringLiteral("numeral")},
        {QStringLiteral("Mg"), QStringLiteral("numeral (bound)")},
        {QStringLiteral("mq"), QStringLiteral("numeral with measure word")},
        {QStringLiteral("n"), QStringLiteral("noun")},
        {QStringLiteral("nr"), QStringLiteral("personal name")},
        {QStringLiteral("ns"), QStringLiteral("place name")},
        {QStringLiteral("nt"), QStringLiteral("organisation name")},
        {QStringLiteral("nz"), QStringLiteral("proper noun")},
        {QStringLiteral("o"), QStringLiteral("onomatopoeia")},
        {QStringLiteral("p"), QStringLiteral("preposition")},
        {QStringLiteral("q"), QStringLiteral("measure word")},
        {QStringLiteral("qt"), QStringLiteral("measure word of time")},
        {QStringLiteral("qv"), QStringLiteral("measure word of actions")},
        {QStringLiteral("r"), QStringLiteral("pronoun")},
        {QStringLiteral("Rg"), QStringLiteral("pronoun (bound)")},
        {QStringLiteral("s"), QStringLiteral("place word")},
        {QStringLiteral("t"), QStringLiteral("time word")},
        {QStringLiteral("tg"), QStringLiteral("time word (bound)")},
        {QStringLiteral("u"), QStringLiteral("particle")},
        {QStringLiteral("v"), QStringLiteral("verb")},
        {QStringLiteral("vn"), QStringLiteral("verb used as a noun")},
        {QStringLiteral("y"), QStringLiteral("modal particle")},
        {QStringLiteral("z"), QStringLiteral("descriptive adjective")},
    };
    return names;
}

} // namespace

// For example "v, vn, v" gives "verb", "verb used as a noun": the second "v" adds nothing.
QStringList partOfSpeechNames(const QString &tags)
{
    QStringList names;
    // Skips only pieces of no length, as in "n,,v"; a piece of spaces gets through and is dropped
    // below, once trimmed to nothing.
    for (const QString &tag : tags.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = tag.trimmed();
        // The tag doubles as the default value, so an unknown one comes back as itself, without
        // its surrounding spaces.
        const QString name = namesByTag().value(trimmed, trimmed);
        // Duplicates are judged by the resulting name, not by the tag.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}
