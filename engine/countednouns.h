#ifndef COUNTEDNOUNS_H
#define COUNTEDNOUNS_H

#include <QString>
#include <QStringList>

// A measure word's own definition names what it counts ("classifier for
// pieces of cloth, cake, soap etc", "classifier for rooms"): the nouns
// meaning those things are the ones a learner expects under it.

// The things a measure word's English (senses separated by "/") says it
// counts, lowercase, each in its written form and its singulars ("rooms",
// "room"); generic heads ("objects", "things") are left out.
QStringList thingsCounted(const QString &english);

// Whether one of a noun's senses (separated by "/" or ";", remarks in
// brackets dropped), or an example a sense's remark lists before "etc"
// ("(pen, pencil etc)"), is one of the things.
bool meansOneOf(const QString &english, const QStringList &things);

#endif // COUNTEDNOUNS_H
