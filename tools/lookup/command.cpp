/*
 * Shared helpers for the lookup tool's commands. They build the help text and the usage error cut
 * from its first line, name the options a command does not take, and choose the word database.
 */
#include "command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include "dictdb.h"

QString helpText(const QCommandLineParser &parser)
{
    // Qt names the program by the path it was started with.
    QString text = parser.helpText();
    const QString program = QCoreApplication::arguments().value(0);
    // An empty name would be found at index 0, putting the new name in front of the text.
    if (!program.isEmpty())
        text.replace(text.indexOf(program), program.size(), QStringLiteral("plumblossom-lookup"));
    return text;
}

int usageError(const QCommandLineParser &parser, const QString &message)
{
    QTextStream(stderr) << "plumblossom-lookup: " << message << '\n'
                        << helpText(parser).section(QLatin1Char('\n'), 0, 0) << '\n'
                        << "Try 'plumblossom-lookup --help' for more information.\n";
    return 2;
}

QStringList optionsBeyond(const QCommandLineParser &parser, const QStringList &allowed)
{
    QStringList extra;
    for (const QString &name : parser.optionNames()) {
        // One-letter names get one dash: "h" gives "-h", "details" gives "--details".
        if (!allowed.contains(name))
            extra.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    }
    // optionNames() repeats an option that was given twice.
    extra.removeDuplicates();
    return extra;
}

QString wordsDatabasePath(const QCommandLineParser &parser)
{
    const QString path = parser.value(LookupOption::wordsDb);
    return path.isEmpty() ? DictDb::installedDatabasePath() : path;
}
