#ifndef LOOKUP_OPTIONS_H
#define LOOKUP_OPTIONS_H

#include <QStringList>

#include <vector>

#include "command.h"

class QCommandLineParser;

// The tool's features beside the query; the first whose options are set runs.
const std::vector<LookupCommand> &lookupCommands();

// Every option of the tool: the shared ones, the query's, and each
// feature's. The command line is parsed against exactly these.
void addLookupOptions(QCommandLineParser &parser);

// The command line as the parser should read it ("--ocr IMAGE --read": the
// --read without a file).
QStringList normalizedArguments(const QStringList &arguments);

#endif // LOOKUP_OPTIONS_H
