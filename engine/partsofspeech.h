#ifndef PARTSOFSPEECH_H
#define PARTSOFSPEECH_H

#include <QString>
#include <QStringList>

// The HSK list gives each word's parts of speech as ICTCLAS tags ("n",
// "v", "vn", ...), ", "-separated. Their names for a learner ("noun",
// "verb", "verb used as a noun"), in the list's order, each once; a tag
// without a name is kept as written; empty tags are dropped.
QStringList partOfSpeechNames(const QString &tags);

#endif // PARTSOFSPEECH_H
