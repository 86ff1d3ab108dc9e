#ifndef LOOKUP_COMMAND_H
#define LOOKUP_COMMAND_H

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// One feature of plumblossom-lookup beside the dictionary query (study
// files, handwriting, ...). main.cpp lists them; each lives in its own file.
struct LookupCommand
{
    // Adds the feature's options to the tool's parser. The shared options
    // (--words-db, --settings-db, --json, --help, --version) are there already.
    void (*addOptions)(QCommandLineParser &parser);
    // The exit status when the parsed line asks for this feature, nothing
    // when it does not (the next feature, then the query, gets it).
    std::optional<int> (*run)(const QCommandLineParser &parser);
};

// Names of the options every feature may read.
namespace LookupOption {
inline const QString wordsDb = QStringLiteral("words-db");
inline const QString settingsDb = QStringLiteral("settings-db");
inline const QString json = QStringLiteral("json");
} // namespace LookupOption

// The full help, as --help prints it.
QString helpText(const QCommandLineParser &parser);

// Prints "plumblossom-lookup: MESSAGE" and the usage line to stderr; returns 2.
int usageError(const QCommandLineParser &parser, const QString &message);

// The options set on the command line that are not in `allowed`, as the
// user wrote them ("--details"), for a usage message.
QStringList optionsBeyond(const QCommandLineParser &parser, const QStringList &allowed);

// The word database: --words-db, or the installed one.
QString wordsDatabasePath(const QCommandLineParser &parser);

#endif // LOOKUP_COMMAND_H
