// plumblossom-lookup: the dictionary from a terminal, on the application's
// own engine and slots.
//
// Adding a command: write tools/lookup/<feature>.cpp with a function that
// returns a LookupCommand (command.h): its options, and a run() that answers
// when they are set. Add that function to lookupCommands() in options.cpp,
// one line, and the file to tools/CMakeLists.txt. Options are parsed by QCommandLineParser:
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
#include "hskchoice.h"
#include "jsonoutput.h"
#include "options.h"
#include "say.h"
#include "queryplan.h"
#include "rankedresult.h"
#include "searchresult.h"
#include "settings.h"
#include "strokes.h"
#include "wordextras.h"

namespace {

// The one stdout stream of this file. It is buffered, so the printers flush it when they finish,
// and text written by the different callbacks keeps its order.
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
    // Two hops. The first call queues behind the requests already posted to the engine; when its
    // turn comes it posts `then` to the application object, behind whatever the engine has posted
    // to this thread by then. Calling `then` directly in the first hop would run it on the
    // engine's thread, possibly before the models are filled.
    QMetaObject::invokeMethod(engine, [home, then] {
        QMetaObject::invokeMethod(home, then, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// Text a learner would type to look up Chinese: characters, tone marks,
// tone digits or a measure-word query.
bool looksChinese(const QString &query)
{
    // "hao3" matches by its letter and digit, "nǚ" by its marked vowel, "CL:本" by its prefix,
    // which counts only at the start. Bare "hao" matches nothing and is left to the English search
    // and its fallback. The \x{20000} range works because the pattern is matched by code point,
    // not by UTF-16 unit.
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
        // Both forms are shown only where they differ: 书|書, but 人 alone.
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
    // Each record is a property map, so a key it lacks prints as an empty column and the line
    // keeps its five fields after "component".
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addLookupOptions(parser);
    if (!parser.parse(normalizedArguments(app.arguments())))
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
    for (const LookupCommand &command : lookupCommands()) {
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
    // The engine's report that it started is a diagnostic, shown with
    // --verbose only; what went wrong is always shown.
    static bool verbose = false;
    verbose = parser.isSet(QStringLiteral("verbose"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        if (!verbose && message == QLatin1String("words db exists, opened ok"))
            return;
        QTextStream(stderr) << message << '\n';
    });
    const bool asTyped = parser.isSet(QStringLiteral("as-typed"));

    DictDb engine(databasePath);
    WordExtras extras(databasePath);
    // The hsk line follows the list chosen in the settings, as the badges do.
    const QString settingsPath = parser.value(LookupOption::settingsDb);
    extras.setChosenList(HskChoice::readStored(settingsPath.isEmpty() ? Settings::defaultDatabasePath()
                                                                      : settingsPath));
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
        if (results->count() == 0)
            QTextStream(stderr) << "no results for " << query << '\n';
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
        // The same note as the result list's, on stderr: results stay clean.
        QObject::connect(&engine, &DictDb::searchCorrected, &app,
                         [](const QString &corrected, const QString &typed) {
                             if (!corrected.isEmpty())
                                 QTextStream(stderr) << "Showing results for " << corrected
                                                     << " \u00b7 search for " << typed
                                                     << " instead (--as-typed)\n";
                         });
        QMetaObject::invokeMethod(&engine, asTyped ? "onSearchAsTypedAsync" : "onSearchAsync",
                                  Qt::QueuedConnection, Q_ARG(QString, query),
                                  Q_ARG(int, int(searchMode)));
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
