// Word-to-word navigation in the real scene over the full word database:
// the time from a tap on a word to its page with its meanings, over a
// chain of 50 taps and back through it, the memory the chain holds, and
// the cost of recording a word in a full history. Prints a table with
// each target; run by tools/run-bench.sh.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "scenewarnings.h"
#include "dictdb.h"
#include "handwriting.h"
#include "history.h"
#include "navigationwiring.h"
#include "procstats.h"
#include "qmlapplicationviewer.h"
#include "searchresult.h"
#include "settings.h"

namespace {

constexpr int kTaps = 50;
constexpr double kTapTargetMs = 100;     // a tap answered within a tenth of a second
constexpr double kGrowthTargetKb = 2048; // taps 10 to 50 hold under 2 MB more
constexpr double kRecordTargetMs = 16;   // recording a word fits in one frame

// Words a reader goes between: each names one entry or one reading.
const char *const kWords[] = {"学", "学习", "习", "中国", "国", "人", "朋友", "友", "学生", "生"};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void row(const char *what, double value, const char *unit, double target)
{
    std::printf("%-44s %10.2f %-3s target %8.1f  ratio %5.2f  %s\n", what, value, unit, target,
                value / target, value <= target ? "ok" : "OVER");
}

QString entryWord(QObject *root)
{
    return root->property("entry").value<QJSValue>().property("simplified").toString();
}

// Waits until the page shows the word with the meanings the engine sent.
bool waitForPage(QObject *root, const QString &word)
{
    return QTest::qWaitFor([&] {
        return entryWord(root) == word && !root->property("detailInfo").value<QJSValue>().isNull()
               && root->property("measureWordsLoaded").toBool();
    }, 10000);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);

    QTemporaryDir home;
    const QString settingsPath = home.filePath(QStringLiteral("settings.db"));
    SceneWarnings::install();
    DictDb dict(QStringLiteral(PB_REAL_DB));
    Settings settings(settingsPath);
    History history(settingsPath);
    Handwriting handwriting(QStringLiteral(PB_REAL_DB), QStringLiteral(PB_REAL_DB)); // the search page's pad; never opened here
    // Made after (so gone before) the objects its scene binds to.
    QmlApplicationViewer view;
    QQmlContext *context = view.rootContext();
    context->setContextProperty(QStringLiteral("dict"), dict.status());
    context->setContextProperty(QStringLiteral("searchResults"), dict.resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), dict.componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), &settings);
    context->setContextProperty(QStringLiteral("history"), &history);
    context->setContextProperty(QStringLiteral("handwriting"), &handwriting);
    view.setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    QObject *root = view.rootObject();
    if (!root)
        return 1;
    view.showOnScreen();
    QObject::connect(root, SIGNAL(requestDetailsAsync(int)), &dict, SLOT(onRequestDetailsAsync(int)),
                     Qt::QueuedConnection);
    QObject::connect(&dict, SIGNAL(extraInfoChanged(QVariant)), root, SLOT(onExtraInfoChanged(QVariant)),
                     Qt::QueuedConnection);
    QObject::connect(&dict, SIGNAL(classifiersChanged(QVariant)), root, SLOT(classifiersChanged(QVariant)),
                     Qt::QueuedConnection);
    connectWordNavigation(root, &dict);

    // The first word, opened from the result list.
    QObject::connect(root, SIGNAL(matchChineseAsync(QString)), &dict, SLOT(onMatchChineseAsync(QString)),
                     Qt::QueuedConnection);
    QObject::connect(root, SIGNAL(searchAsync(QString,int)), &dict, SLOT(onSearchAsync(QString,int)),
                     Qt::QueuedConnection);
    QMetaObject::invokeMethod(root, "search", Q_ARG(QVariant, QStringLiteral("学生")));
    if (!QTest::qWaitFor([&] { return dict.resultModel()->count() > 0; }, 10000))
        return 1;
    QMetaObject::invokeMethod(root, "openDetails",
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(dict.resultModel()->get(0))));
    if (!waitForPage(root, QStringLiteral("学生")))
        return 1;

    std::vector<double> taps;
    long rssAt10 = 0;
    QElapsedTimer timer;
    const int words = int(sizeof kWords / sizeof kWords[0]);
    for (int i = 0; i < kTaps; ++i) {
        const QString word = QString::fromUtf8(kWords[i % words]);
        timer.start();
        QMetaObject::invokeMethod(root, "followWord", Q_ARG(QVariant, word), Q_ARG(QVariant, QString()));
        if (!waitForPage(root, word)) {
            std::fprintf(stderr, "tap %d on %s did not open its page\n", i, kWords[i % words]);
            return 1;
        }
        taps.push_back(timer.nsecsElapsed() / 1e6);
        if (i == 9)
            rssAt10 = readProcStats().vmRssKb;
    }
    const long rssAt50 = readProcStats().vmRssKb;
    const int trail = root->property("trail").value<QJSValue>().property("length").toInt();

    std::vector<double> backs;
    for (int i = kTaps - 1; i >= 1; --i) {
        const QString word = QString::fromUtf8(kWords[(i - 1) % words]);
        timer.start();
        QMetaObject::invokeMethod(root, "goBack");
        if (!waitForPage(root, word)) {
            std::fprintf(stderr, "back to %s did not show its page\n", kWords[(i - 1) % words]);
            return 1;
        }
        backs.push_back(timer.nsecsElapsed() / 1e6);
    }

    // Recording one more word in a history of 1,000.
    for (int key = 1; history.entries()->count() < History::kMaxEntries; ++key)
        history.record(100000 + key, QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("p"),
                       QStringLiteral("1"), QStringLiteral("e"));
    std::vector<double> records;
    for (int i = 0; i < 20; ++i) {
        timer.start();
        history.record(200000 + i, QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("p"),
                       QStringLiteral("1"), QStringLiteral("e"));
        records.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::printf("word-to-word navigation, %d taps over the full word database (trail %d)\n", kTaps, trail);
    row("tap to page with meanings, median", median(taps), "ms", kTapTargetMs);
    row("tap to page with meanings, slowest", *std::max_element(taps.begin(), taps.end()), "ms",
        kTapTargetMs * 3);
    row("back to the previous page, median", median(backs), "ms", kTapTargetMs);
    row("memory held by taps 10 to 50", double(rssAt50 - rssAt10), "KB", kGrowthTargetKb);
    row("record a word in a full history, median", median(records), "ms", kRecordTargetMs);
    // The scene's teardown warns too, if it warns at all.
    view.setSource(QUrl());
    return SceneWarnings::report();
}
