#ifndef STUDYCOMMANDS_H
#define STUDYCOMMANDS_H

#include <QStringList>

#include <optional>

// --export-favourites FILE, --export-cards FILE, --import-favourites FILE and
// --import-cards FILE, with --settings-db PATH, --words-db PATH and --json.
// Returns the exit status when the arguments ask for one of these, nothing
// when they are a dictionary query.
std::optional<int> runStudyCommand(const QStringList &arguments);

// The usage lines of these options.
const char *studyCommandUsage();

#endif // STUDYCOMMANDS_H
