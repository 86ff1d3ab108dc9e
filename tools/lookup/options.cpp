/*
 * Assembles the command line of the tool: the list of commands, the options the parser accepts,
 * and a rewrite of the raw arguments before parsing. main registers the options with
 * addLookupOptions, parses what normalizedArguments returns, and then runs the commands in list
 * order until one gives a status. The query options belong to no command; main reads them itself
 * when no command has answered.
 */
#include "options.h"

#include <QCommandLineParser>

#include <algorithm>

#include "handwritinglookup.h"
#include "ocr.h"
#include "readcommands.h"
#include "studycommands.h"

// The tool's features beside the query, one line each; the first whose
// options are set runs.
const std::vector<LookupCommand> &lookupCommands()
{
    // Built on the first call and kept until exit, so the returned reference stays valid. The
    // order decides who answers: readCommand would refuse "--ocr IMAGE --read", because --ocr is
    // not among the options it allows.
    static const std::vector<LookupCommand> list = {
        studyCommand(),
        handwritingCommand(),
        // Before --read: "--ocr IMAGE --read" reads the picture's words.
        ocrCommand(),
        readCommand(),
    };
    return list;
}

static void addQueryOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Prints one entry per line, best match first: characters, pinyin, English and\n"
        "what it matched (english, pinyin, characters, measure word, sentence).\n"
        "The query may be English, characters, pinyin in any notation, CL: and a\n"
        "measure word, or a Chinese sentence (split into its words)."));
    parser.addPositionalArgument(QStringLiteral("query"), QStringLiteral("The text to look up."),
                                 QStringLiteral("QUERY..."));
    // main looks these up by the same literal names, so a rename here must be made there too. Only
    // --wav has a value name and so takes a value; the others are plain switches.
    parser.addOptions({
        {QStringLiteral("english"), QStringLiteral("Search only English.")},
        {QStringLiteral("chinese"), QStringLiteral("Search only characters and pinyin.")},
        {QStringLiteral("by-frequency"),
         QStringLiteral("The plain frequency order of the English or Chinese search (characters, "
                        "tone marks, tone digits and CL: search Chinese; other text English, then pinyin).")},
        {QStringLiteral("details"), QStringLiteral("The details of the first entry found.")},
        {QStringLiteral("say"), QStringLiteral("Write the pronunciation of the first entry found to the --wav file.")},
        {QStringLiteral("wav"), QStringLiteral("The WAV file --say writes."), QStringLiteral("FILE")},
        {QStringLiteral("as-typed"),
         QStringLiteral("Search the query as typed: no spelling correction of English words.")},
        {QStringLiteral("verbose"), QStringLiteral("Print the engine's start-up diagnostics on stderr.")},
    });
}

static void addSharedOptions(QCommandLineParser &parser)
{
    // Help and version are ordinary options here: main calls parse(), which neither prints nor
    // exits, and handles both itself before any command runs.
    parser.addOptions({
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this help and exit.")},
        {QStringLiteral("version"), QStringLiteral("Print the version and exit.")},
        {LookupOption::wordsDb, QStringLiteral("The word database (default: the installed one)."),
         QStringLiteral("PATH")},
        {LookupOption::settingsDb,
         QStringLiteral("The settings file (default ~/MyDocs/.plumblossom.settings.1.db)."),
         QStringLiteral("PATH")},
        {LookupOption::json, QStringLiteral("Every output line is a JSON object.")},
    });
}

void addLookupOptions(QCommandLineParser &parser)
{
    // The parser refuses a second option with a name it already has, so a name must be registered
    // in one place only. That is why the picture command reads --read but leaves its registration
    // to readCommand.
    addSharedOptions(parser);
    addQueryOptions(parser);
    for (const LookupCommand &command : lookupCommands())
        command.addOptions(parser);
}

// "--read" takes a file, except after --ocr, where it says how to print the
// picture's text: there it is given an empty value so the parser accepts it.
QStringList normalizedArguments(const QStringList &arguments)
{
    // Both spellings count, "--ocr IMAGE" and "--ocr=IMAGE". Without either the arguments pass
    // unchanged, and a --read at the end of the line is reported by the parser as lacking its
    // value.
    const bool ocr = std::any_of(arguments.cbegin(), arguments.cend(), [](const QString &argument) {
        return argument == QLatin1String("--ocr") || argument.startsWith(QLatin1String("--ocr="));
    });
    if (!ocr)
        return arguments;
    QStringList normalized;
    for (int i = 0; i < arguments.size(); ++i) {
        normalized << arguments.at(i);
        // Without the inserted value the parser would take the next option as the file name:
        // "--ocr a.png --read --json" becomes "--ocr a.png --read '' --json". A lone "-" does not
        // start with "--", so it counts as a value and nothing is inserted.
        const bool valueFollows = i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--"));
        if (arguments.at(i) == QLatin1String("--read") && !valueFollows)
            normalized << QString();
    }
    return normalized;
}
