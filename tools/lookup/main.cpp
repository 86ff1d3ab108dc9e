// plumblossom-lookup: the dictionary from a terminal, on the application's
// own engine and slots.
#include <QCoreApplication>
#include <QQmlPropertyMap>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <functional>

#include "dictdb.h"
#include "extras.h"
#include "jsonoutput.h"
#include "say.h"
#include "handwritinglookup.h"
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

int usage()
{
    QTextStream(stderr)
        << "usage: plumblossom-lookup [--english|--chinese] [--by-frequency] [--details]\n"
           "                          [--words-db PATH] QUERY\n"
           "       plumblossom-lookup --version\n"
           "       plumblossom-lookup --say QUERY --wav FILE\n"
           "       plumblossom-lookup --handwriting FILE\n"
           "  Prints one entry per line, best match first: characters, pinyin, English and\n"
           "  what it matched (english, pinyin, characters, measure word, sentence).\n"
           "  The query may be English, characters, pinyin in any notation, CL: and a\n"
           "  measure word, or a Chinese sentence (split into its words).\n"
           "  --english, --chinese  search only that kind of text.\n"
           "  --by-frequency        the plain frequency order of the English or Chinese search\n"
           "                        (characters, tone marks, tone digits and CL: search\n"
           "                        Chinese; other text English, then pinyin).\n"
           "  --details             the details of the first entry found.\n"
           "  --say                 writes the pronunciation of the first entry found to FILE (WAV).\n"
           "  --json                every entry, payload and character as a JSON object per line.\n"
        << studyCommandUsage();
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const std::optional<int> status = runStudyCommand(app.arguments()))
        return *status;
    enum Mode { Auto, English, Chinese } mode = Auto;
    bool details = false;
    bool say = false;
    bool json = false;
    bool byFrequency = false;
    QString databasePath, wavPath;
    QStringList words;
    const QStringList args = app.arguments();
    if (args.contains(QLatin1String("--handwriting")))
        return lookupHandwriting(args.mid(1));
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--english")) mode = English;
        else if (arg == QLatin1String("--chinese")) mode = Chinese;
        else if (arg == QLatin1String("--details")) details = true;
        else if (arg == QLatin1String("--json")) json = true;
        else if (arg == QLatin1String("--by-frequency")) byFrequency = true;
        else if (arg == QLatin1String("--words-db") && i + 1 < args.size()) databasePath = args.at(++i);
        else if (arg == QLatin1String("--say")) say = true;
        else if (arg == QLatin1String("--wav") && i + 1 < args.size()) wavPath = args.at(++i);
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) return usage();
        else if (arg == QLatin1String("--version")) { out() << "plumblossom-lookup " PLUMBLOSSOM_VERSION "\n"; return 0; }
        else if (arg == QLatin1String("--")) { words += args.mid(i + 1); break; }
        else words.append(arg);
    }
    if (words.isEmpty() || say != !wavPath.isEmpty())
        return usage();
    // The engine reads no more than this either; a pasted page is cut, not searched.
    const QString query = boundedQuery(words.join(QLatin1Char(' ')));

    if (databasePath.isEmpty())
        databasePath = DictDb::installedDatabasePath();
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
