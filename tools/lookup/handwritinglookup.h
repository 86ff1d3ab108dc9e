#ifndef LOOKUP_HANDWRITING_H
#define LOOKUP_HANDWRITING_H

#include <QString>

#include "command.h"

// plumblossom-lookup --handwriting FILE: reads strokes as JSON
// ([[[x,y],...],...] in a 1000-unit box, y down; "-" reads standard input)
// and prints the candidates, best first, one "character<TAB>score" a line.
// Exit status: 0 candidates printed, 1 none, 2 unreadable strokes or usage,
// 3 handwriting unavailable (no word database, or one without stroke data).
LookupCommand handwritingCommand();
int lookupHandwriting(const QString &file, const QString &wordsDatabasePath);

#endif // LOOKUP_HANDWRITING_H
