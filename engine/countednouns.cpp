#include "countednouns.h"

#include <QRegularExpression>

#include "englishforms.h"

namespace {

// Heads that say what kind of thing, not which: every noun would fit.
bool isGeneric(const QString &word)
{
    static const QStringList generic{QStringLiteral("object"), QStringLiteral("objects"),
                                     QStringLiteral("thing"), QStringLiteral("things"),
                                     QStringLiteral("item"), QStringLiteral("items"),
                                     QStringLiteral("sth"), QStringLiteral("etc")};
    return generic.contains(word);
}

QString withoutRemarks(QString text)
{
    static const QRegularExpression remark(QStringLiteral("\\([^)]*\\)"));
    return text.remove(remark).trimmed();
}

} // namespace

QStringList thingsCounted(const QString &english)
{
    static const QString marker = QStringLiteral("classifier for ");
    // Lists, brackets and the words that join or introduce the things.
    static const QRegularExpression separators(
        QStringLiteral("[,;:&()]|\\band\\b|\\bor\\b|\\bsuch as\\b|\\be\\.g\\.|\\besp\\.|\\betc\\b"));
    QStringList things;
    for (const QString &sense : english.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const int at = int(sense.indexOf(marker));
        if (at < 0)
            continue;
        for (const QString &piece : sense.mid(at + marker.size()).toLower().split(separators, Qt::SkipEmptyParts)) {
            // The head of "pieces of cloth" is cloth; of "train wagons", wagons.
            const QStringList words = piece.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty() || isGeneric(words.constLast()))
                continue;
            const QString head = words.constLast();
            for (const QString &form : QStringList{head} + singularForms(head)) {
                if (!things.contains(form))
                    things.append(form);
            }
        }
    }
    return things;
}

bool meansOneOf(const QString &english, const QStringList &things)
{
    if (things.isEmpty())
        return false;
    static const QRegularExpression senseBreak(QStringLiteral("[/;]"));
    // Examples a remark lists ("writing implement (pen, pencil etc)") say
    // what the noun is as well as its sense does.
    static const QRegularExpression examples(QStringLiteral("\\(([^)]*)\\betc\\.?\\)"));
    for (const QString &sense : english.split(senseBreak, Qt::SkipEmptyParts)) {
        if (things.contains(withoutRemarks(sense).toLower()))
            return true;
        const QRegularExpressionMatch listed = examples.match(sense);
        if (!listed.hasMatch())
            continue;
        for (const QString &example : listed.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (things.contains(example.trimmed().toLower()))
                return true;
        }
    }
    return false;
}
