// Opening the flashcards with 10,000 cards: the native side alone (the
// study object over the settings file, a session's queue, the statistics,
// the HSK decks, the card browser, adding an HSK level) and the real
// scene's study, review, statistics, card browser and tone drill pages,
// each from the request to the first frame that shows it. Target: under 50 ms.
//
// Usage: plumblossom-bench-study [--cards=N] [--runs=N]
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include <sqlite3.h>

#include "scenewarnings.h"
#include "dictdb.h"
#include "qmlapplicationviewer.h"
#include "settings.h"
#include "study.h"
#include "studystore.h"

namespace {

// Compared with each row's median, not its best run, and the test is strict: a median of exactly
// 50 ms prints as SHORT.
constexpr double kTargetMs = 50;

// One buffered stream shared by everything that prints, so rows come out in order; main flushes it
// before the scene is torn down.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Reads an argument of the form name=value: for "--cards=500" the name has 7 characters, so the
// number starts at index 8. The first match wins, and the fallback applies only when no argument
// matches.
int option(const QStringList &args, const QString &name, int fallback)
{
    for (const QString &arg : args) {
        if (arg.startsWith(name + QLatin1Char('=')))
            return arg.mid(name.size() + 1).toInt();
    }
    return fallback;
}

// A settings file with `cards` words' worth of cards (half as many words,
// two cards each), a quarter due now, and five reviews logged per card over
// the last 60 days, written as one transaction.
void fillSettings(const QString &path, int cards)
{
    { Settings settings(path); }
    { StudyStore store(path); }
    // The rows go in through a plain SQLite connection, opened once both objects above have been
    // destroyed. Nothing here creates tables, so study_cards and study_reviews must already exist.
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // Without a transaction every insert would commit by itself: 60,000 commits for 10,000 cards
    // and their 50,000 reviews.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *card = nullptr;
    // ?3 is used twice, so a card's last review is the moment it was added.
    sqlite3_prepare_v2(db,
                       "INSERT INTO study_cards (words_key, kind, traditional, simplified, pinyin, "
                       "tone_nums, english, added, due, stability, difficulty, elapsed_days, "
                       "scheduled_days, reps, lapses, learning_steps, state, last_review) VALUES "
                       "(?1, ?2, '學習', '学习', 'xué xí', '2,2', 'to learn/to study', ?3, ?4, 12.5, "
                       "5.1, 3, 9, 5, 1, 0, 2, ?3)",
                       -1, &card, nullptr);
    sqlite3_stmt *review = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO study_reviews (card_id, rating, reviewed, state_before, "
                       "elapsed_days, state, due, stability, difficulty, scheduled_days) VALUES "
                       "(?1, ?2, ?3, 2, 3, 2, ?3, 12.5, 5.1, 9)",
                       -1, &review, nullptr);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 day = 24 * 60 * 60 * 1000LL;
    for (int i = 0; i < cards; ++i) {
        // Cards 0 and 1 share key 1 with kinds 0 and 1, cards 2 and 3 share key 2, and so on, so
        // no pair of key and kind repeats.
        sqlite3_bind_int(card, 1, i / 2 + 1);
        sqlite3_bind_int(card, 2, i % 2);
        sqlite3_bind_int64(card, 3, now - 60 * day);
        // Every fourth card fell due a day ago, 2,500 of 10,000. The others fall due 1 to 30 days
        // ahead: card 1 in 2 days, card 29 in 30.
        sqlite3_bind_int64(card, 4, i % 4 == 0 ? now - day : now + (i % 30 + 1) * day);
        sqlite3_step(card);
        // A stepped statement must be reset before it takes new bindings for the next row.
        sqlite3_reset(card);
        for (int r = 0; r < 5; ++r) {
            // Takes the card ids to run from 1 in insertion order, so card i of this loop has id i
            // + 1.
            sqlite3_bind_int(review, 1, i + 1);
            // One review in seven is rated 1, the rest 3: card 0 gets its 1 at r = 0, card 3 at r
            // = 4, card 1 none.
            sqlite3_bind_int(review, 2, (i + r) % 7 == 0 ? 1 : 3);
            // Card 0 has reviews 0 to 4 days back, card 1 has 5 to 9, and card 12 starts again at
            // 0. Twelve cards cover the 60 days once, which spreads the log evenly.
            sqlite3_bind_int64(review, 3, now - ((i * 5 + r) % 60) * day);
            sqlite3_step(review);
            sqlite3_reset(review);
        }
    }
    // Both statements go before the close, since sqlite3_close refuses a connection that still has
    // open statements.
    sqlite3_finalize(card);
    sqlite3_finalize(review);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Result
{
    QString name;
    double median;
    double best;
};

// Uses the time that `once` returns rather than timing the call, so a callback can set up and
// clean up off the clock. Needs at least one run. The median of 15 runs is the eighth fastest; for
// an even count it is the upper of the middle two.
Result measure(const QString &name, int runs, const std::function<double()> &once)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(once());
    std::sort(times.begin(), times.end());
    return {name, times[times.size() / 2], times.front()};
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return milliseconds(timer);
}

// Calls the scene's function and waits for the frame after the page it
// opens is on top of the stack.
double openPage(QmlApplicationViewer &view, const char *function, const QString &page)
{
    QObject *root = view.rootObject();
    QObject *stack = root->findChild<QObject *>(QStringLiteral("stack"));
    QMetaObject::invokeMethod(root, "focusSearch"); // back to the start page
    // The page left goes once its transition ends, as in the app's event
    // loop; kept, it would answer every change of the cards in later runs.
    QElapsedTimer leaving;
    leaving.start();
    // At least one pass runs before "busy" is read, and the wait gives up after 2 seconds.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.update();
    } while (QQmlProperty::read(stack, QStringLiteral("busy")).toBool() && leaving.elapsed() < 2000);
    // processEvents alone does not deliver deferred deletions when no event loop is running, so
    // the old page is deleted here, before the clock starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool swapped = false;
    const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(root, function);
    // This wait has no time limit, so `page` must be the objectName of the item that `function`
    // puts on top.
    for (;;) {
        auto *current = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
        if (current && current->objectName() == page)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A frame swapped during the wait above may not show the new page, so only one swapped from
    // here on counts.
    swapped = false;
    view.update();
    // The 5 seconds count from the request, not from here; on a timeout the time so far is
    // returned as the result.
    while (!swapped && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The lambda refers to the local `swapped`, so it must not outlive this call.
    QObject::disconnect(connection);
    return milliseconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QGuiApplication is made, which picks its platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int cards = option(app.arguments(), QStringLiteral("--cards"), 10000);
    const int runs = option(app.arguments(), QStringLiteral("--runs"), 15);
    SceneWarnings::install();

    // Declared ahead of the objects that open the settings file, so the directory is removed only
    // after they are destroyed.
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("settings.db"));
    QElapsedTimer fill;
    fill.start();
    fillSettings(settingsPath, cards);
    out() << "Study: " << cards << " cards, " << cards * 5 << " reviews logged (made in "
          << fill.elapsed() << " ms); median and best of " << runs << " runs\n";

    std::vector<Result> results;
    const auto row = [&](const char *name, const std::function<void()> &work) {
        results.push_back(measure(QLatin1String(name), runs, [&] { return timed(work); }));
    };
    // The object dies inside the timed lambda, so its destruction is counted as well.
    row("study object: open, shape checks, counts",
        [&] { Study study(settingsPath, QStringLiteral(PB_REAL_DB), nullptr); });
    Study study(settingsPath, QStringLiteral(PB_REAL_DB), nullptr);
    // Ending the session is left out of the time; it lets the next run start one afresh.
    results.push_back(measure(QStringLiteral("session queue (cards due now)"), runs, [&] {
        const double ms = timed([&] { study.startSession(); });
        study.endSession();
        return ms;
    }));
    row("statistics: 30 days of reviews", [&] { study.reviewsPerDay(30); });
    row("HSK decks: the levels of HSK 3.0 counted", [&] { study.hskDecks(3); });
    // The page reads 300 cards at a time.
    row("card browser: the first 300 cards", [&] { study.browse(QString(), QStringLiteral("due"), 300); });
    row("card browser: by lapses, the first 300", [&] { study.browse(QString(), QStringLiteral("lapses"), 300); });
    row("card browser: a search typed (\"xue\")",
        [&] { study.browse(QStringLiteral("xue"), QStringLiteral("due"), 300); });
    results.push_back(measure(QStringLiteral("tone drill: its cards made and queued"), runs, [&] {
        const double ms = timed([&] { study.startToneSession(); });
        study.endSession();
        return ms;
    }));
    // Each run gets a new settings file, so the level is never there already. Only addHskLevel is
    // timed, not making the file or opening the study object.
    results.push_back(measure(QStringLiteral("HSK deck: level 1 of HSK 3.0 added"), runs, [&] {
        QTemporaryDir fresh;
        const QString path = fresh.filePath(QStringLiteral("settings.db"));
        { Settings made(path); }
        Study empty(path, QStringLiteral(PB_REAL_DB), nullptr);
        return timed([&] { empty.addHskLevel(1, 3); });
    }));

    DictDb dict(QStringLiteral(PB_REAL_DB));
    Settings settings(settingsPath);
    QmlApplicationViewer view;
    QQmlContext *context = view.rootContext();
    // The context properties are set before the scene loads, so its bindings find them at once.
    // The context does not own these objects; they are declared before the view and so outlive it.
    context->setContextProperty(QStringLiteral("dict"), dict.status());
    context->setContextProperty(QStringLiteral("searchResults"), dict.resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), dict.componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), &settings);
    context->setContextProperty(QStringLiteral("study"), &study);
    view.setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    view.showOnScreen();
    // `function` is invoked by name on the scene's root and `page` is compared with an objectName,
    // so both must match the QML exactly.
    const struct { const char *name; const char *function; const char *page; } pages[] = {
        {"scene: study page to its first frame", "showStudy", "studyPage"},
        {"scene: review page, first card shown", "showReview", "reviewPage"},
        {"scene: statistics page with its chart", "showStats", "statsPage"},
        {"scene: card browser with every card", "showCards", "cardBrowserPage"},
        {"scene: tone drill, first word asked", "showToneDrill", "toneDrillPage"},
    };
    for (const auto &page : pages) {
        openPage(view, page.function, QLatin1String(page.page)); // first use compiles the page
        results.push_back(measure(QLatin1String(page.name), runs, [&] {
            return openPage(view, page.function, QLatin1String(page.page));
        }));
    }

    bool allPass = true;
    out() << QStringLiteral("%1 %2 %3 %4 %5\n")
                 .arg(QStringLiteral("measure"), -44)
                 .arg(QStringLiteral("median ms"), 10)
                 .arg(QStringLiteral("best ms"), 9)
                 .arg(QStringLiteral("target/median"), 14)
                 .arg(QStringLiteral(""));
    for (const Result &r : results) {
        // The ratio printed below is target over median: 20 ms gives 2.5, while 62.5 ms gives 0.8
        // and SHORT.
        const bool pass = r.median < kTargetMs;
        allPass = allPass && pass;
        out() << QStringLiteral("%1 %2 %3 %4 %5\n")
                     .arg(r.name, -44)
                     .arg(r.median, 10, 'f', 2)
                     .arg(r.best, 9, 'f', 2)
                     .arg(kTargetMs / r.median, 13, 'f', 1)
                     .arg(pass ? QStringLiteral("pass") : QStringLiteral("SHORT"));
    }
    out() << "target: each under " << kTargetMs << " ms: " << (allPass ? "all pass" : "SHORT") << '\n';
    // Written out first, so the table comes before anything the teardown prints.
    out().flush();
    // The scene's teardown warns too, if it warns at all.
    view.setSource(QUrl());
    // The exit status comes from the scene's warnings; the timing verdict is only printed.
    return SceneWarnings::report();
}
