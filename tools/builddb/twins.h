#ifndef TWINS_H
#define TWINS_H

#include <QList>

#include "cedict.h"

// One row per word. Folds into the entry it names every entry that is only
// "variant of" a form whose characters it is itself written with (着 着
// "variant of 著|着[zhao1]" into 著 着 zhāo), and into the first of them
// every entry with the same simplified form, reading and meaning that only
// its traditional form sets apart (哪裡 into 哪裏 nǎ lǐ). The kept entry
// lists the other traditional form under "also written" (never its own
// headword) and keeps it searchable (mergedForms); a reading of its own
// joins "also pronounced". Entries keep their order. Returns how many were folded.
int foldTwinEntries(QList<WordRow> *rows);

// Drops "also written" forms that are only the entry's own headword.
void dropSelfReferences(WordRow *row);

#endif // TWINS_H
