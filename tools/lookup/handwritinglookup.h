#ifndef LOOKUP_HANDWRITING_H
#define LOOKUP_HANDWRITING_H

#include <QStringList>

// plumblossom-lookup --handwriting FILE: reads strokes as JSON
// ([[[x,y],...],...] in a 1000-unit box, y down; "-" reads standard input)
// and prints the candidates, best first, one "character<TAB>score" a line.
// Returns the exit status: 0 candidates printed, 1 none, 2 unreadable
// strokes or usage, 3 handwriting unavailable (no library or model).
int lookupHandwriting(const QStringList &arguments);

#endif // LOOKUP_HANDWRITING_H
