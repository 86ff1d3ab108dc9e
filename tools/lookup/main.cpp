// plumblossom-lookup: the dictionary from a terminal, on the application's
// own engine and slots.
//
// Adding a command: write tools/lookup/<feature>.cpp with a function that
// returns a LookupCommand (command.h): its options, and a run() that answers
// when they are set. Add that function to commands() below, one line, and the
// file to tools/CMakeLists.txt. Options are parsed by QCommandLineParser:
// unknown options and missing values are usage errors (status 2), --help
// prints the usage (status 0).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QQmlPropertyMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

#include "command.h"
#include "dictdb.h"
#include "extras.h"
#include "jsonoutput.h"
#include "say.h"
#include "handwritinglookup.h"
#include "ocr.h"
#include "queryplan.h"
#include "rankedresult.h"
#include "searchresult.h"
#include "strokes.h"
#include "studycommands.h"
#include "wordextras.h"

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Runs `then` on this thread once every request queued to the engine so far
// has finished and its results have reached the models.
void afterEngine(DictDb *engine, std::function<void()> then)
{
    QObject *home = QCoreApplication::instance();
    QMetaObject::invokeMethod(engine, [home, then] {
        QMetaObject::invokeMethod(home, then, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// Text a learner would type to look up Chinese: characters, tone marks,
// tone digits or a measure-word query.
bool looksChinese(const QString &query)
{
    static const QRegularExpression pattern(QStringLiteral(
        "[\\x{3400}-\\x{9fff}\\x{f900}-\\x{faff}\\x{20000}-\\x{3ffff}]"
        "|[āáǎàōóǒòēéěèīíǐìūúǔùǖǘǚǜü]|[a-zA-Z][1-5]|^CL:"));
    return query.contains(pattern);
}

void printResults(QObjectListModel *model)
{
    for (int i = 0; i < model->count(); ++i) {
        const auto *result = qobject_cast<const SearchResult *>(model->get(i));
        if (!result)
            continue;
        QString characters = result->simplified();
        if (result->traditional() != result->simplified())
            characters += QLatin1Char('|') + result->traditional();
        out() << characters << '\t' << result->pinyin() << '\t'
              << QString(result->english()).replace(QLatin1Char('/'), QLatin1String("; "));
        // What the ranked search matched; the plain frequency order has no kind.
        if (const auto *ranked = qobject_cast<const RankedResult *>(result))
            out() << '\t' << ranked->matchKind();
        out() << '\n';
    }
    out().flush();
}

void printComponents(QObjectListModel *model)
{
    for (int i = 0; i < model->count(); ++i) {
        const auto *record = qobject_cast<const QQmlPropertyMap *>(model->get(i));
        if (!record)
            continue;
        out() << "component\t" << record->value(QStringLiteral("traditional")).toString() << '\t'
              << record->value(QStringLiteral("simplified")).toString() << '\t'
              << record->value(QStringLiteral("pinyin")).toString() << '\t'
              << record->value(QStringLiteral("toneNums")).toString() << '\t'
              << record->value(QStringLiteral("english")).toString() << '\n';
    }
    out().flush();
}

// The tool's features beside the query, one line each; the first whose
// options are set runs.
const std::vector<LookupCommand> &commands()
{
    static const std::vector<LookupCommand> list = {
        studyCommand(),
        handwritingCommand(),
        ocrCommand(),
    };
    return list;
}

void addQueryOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Prints one entry per line, best match first: characters, pinyin, English and\n"
        "what it matched (english, pinyin, characters, measure word, sentence).\n"
        "The query may be English, characters, pinyin in any notation, CL: and a\n"
        "measure word, or a Chinese sentence (split into its words)."));
    parser.addPositionalArgument(QStringLiteral("query"), QStringLiteral("The text to look up."),
                                 QStringLiteral("QUERY..."));
    parser.addOptions({
        {QStringLiteral("english"), QStringLiteral("Search only English.")},
        {QStringLiteral("chinese"), QStringLiteral("Search only characters and pinyin.")},
        {QStringLiteral("by-frequency"),
         QStringLiteral("The plain frequency order of the English or Chinese search (characters, "
                        "tone marks, tone digits and CL: search Chinese; other text English, then pinyin).")},
        {QStringLiteral("details"), QStringLiteral("The details of the first entry found.")},
        {QStringLiteral("say"), QStringLiteral("Write the pronunciation of the first entry found to the --wav file.")},
        {QStringLiteral("wav"), QStringLiteral("The WAV file --say writes."), QStringLiteral("FILE")},
    });
}

void addSharedOptions(QCommandLineParser &parser)
{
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addSharedOptions(parser);
    addQueryOptions(parser);
    for (const LookupCommand &command : commands())
        command.addOptions(parser);
    if (!parser.parse(app.arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        out().flush();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out() << "plumblossom-lookup " PLUMBLOSSOM_VERSION "\n";
        return 0;
    }
    for (const LookupCommand &command : commands()) {
        if (const std::optional<int> status = command.run(parser))
            return *status;
    }

    enum Mode { Auto, English, Chinese } mode = Auto;
    if (parser.isSet(QStringLiteral("english")) && parser.isSet(QStringLiteral("chinese")))
        return usageError(parser, QStringLiteral("--english and --chinese exclude each other"));
    if (parser.isSet(QStringLiteral("english")))
        mode = English;
    else if (parser.isSet(QStringLiteral("chinese")))
        mode = Chinese;
    const bool details = parser.isSet(QStringLiteral("details"));
    const bool say = parser.isSet(QStringLiteral("say"));
    const bool json = parser.isSet(LookupOption::json);
    const bool byFrequency = parser.isSet(QStringLiteral("by-frequency"));
    const QString wavPath = parser.value(QStringLiteral("wav"));
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return usageError(parser, QStringLiteral("no query"));
    if (say != parser.isSet(QStringLiteral("wav")) || (say && wavPath.isEmpty()))
        return usageError(parser, QStringLiteral("--say and --wav FILE go together"));
    // The engine reads no more than this either; a pasted page is cut, not searched.
    const QString query = boundedQuery(words.join(QLatin1Char(' ')));

    const QString databasePath = wordsDatabasePath(parser);
    // The engine's start-up lines are diagnostics, not results.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        QTextStream(stderr) << message << '\n';
    });

    DictDb engine(databasePath);
    WordExtras extras(databasePath);
    QObjectListModel *results = engine.resultModel();
    int exitCode = 0;

    auto showDetails = [&] {
        if (results->count() == 0) {
            exitCode = 1;
            app.quit();
            return;
        }
        const int key = qobject_cast<SearchResult *>(results->get(0))->wordsKey();
        auto printPayload = [json](const char *name) {
            return [json, name](const QVariant &payload) {
                if (json)
                    printPayloadJson(out(), name, payload);
                else
                    out() << payload.toString() << '\n';
            };
        };
        QObject::connect(&engine, &DictDb::extraInfoChanged, &app, printPayload("extraInfo"));
        QObject::connect(&engine, &DictDb::classifiersChanged, &app, printPayload("measureWords"));
        QMetaObject::invokeMethod(&engine, "onRequestDetailsAsync", Qt::QueuedConnection, Q_ARG(int, key));
        const QString word = qobject_cast<SearchResult *>(results->get(0))->simplified();
        afterEngine(&engine, [&, key, word] {
            if (json)
                printComponentsJson(out(), engine.componentCharactersModel());
            else
                printComponents(engine.componentCharactersModel());
            printStrokeCounts(out(), databasePath, word, json);
            printWordExtras(&extras, key, out(), json, [&] { app.quit(); });
        });
    };
    auto finish = [&] {
        if (say) {
            const auto *best = qobject_cast<SearchResult *>(results->get(0));
            exitCode = best ? writePronunciation(out(), *best, wavPath) : 1;
            app.quit();
            return;
        }
        if (details) {
            showDetails();
            return;
        }
        if (json)
            printResultsJson(out(), results);
        else
            printResults(results);
        exitCode = results->count() > 0 ? 0 : 1;
        app.quit();
    };
    auto search = [&](bool chinese) {
        QMetaObject::invokeMethod(&engine, chinese ? "onMatchChineseAsync" : "onMatchEnglishAsync",
                                  Qt::QueuedConnection, Q_ARG(QString, query));
    };

    if (!byFrequency) {
        const SearchMode searchMode = mode == English ? SearchMode::English
                                      : mode == Chinese ? SearchMode::Chinese
                                                        : SearchMode::Auto;
        QMetaObject::invokeMethod(&engine, "onSearchAsync", Qt::QueuedConnection,
                                  Q_ARG(QString, query), Q_ARG(int, int(searchMode)));
        afterEngine(&engine, finish);
    } else if (mode == Chinese || (mode == Auto && looksChinese(query))) {
        search(true);
        afterEngine(&engine, finish);
    } else {
        search(false);
        afterEngine(&engine, [&] {
            if (mode == Auto && results->count() == 0) {
                search(true);
                afterEngine(&engine, finish);
            } else {
                finish();
            }
        });
    }
    app.exec();
    return exitCode;
}
