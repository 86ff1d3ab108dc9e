#ifndef STUDYCOMMANDS_H
#define STUDYCOMMANDS_H

#include "command.h"

// --export-favourites FILE, --export-cards FILE, --import-favourites FILE and
// --import-cards FILE, with --settings-db PATH, --words-db PATH and --json.
LookupCommand studyCommand();

#endif // STUDYCOMMANDS_H
