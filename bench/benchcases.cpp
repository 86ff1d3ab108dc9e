/*
 * Supplies the fixed list of benchmark queries and sends them, or a details request, to the
 * engine. Requests are queued calls, so they return at once; drainEngine() then blocks the caller
 * until the engine has worked through them and its results have arrived. Call it from the thread
 * that made the requests, since the order of the queues is what proves them finished.
 */
#include "benchcases.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include "dictdb.h"

const std::vector<SearchCase> &searchCases()
{
    // Built once and never changed, so pointers to its entries stay valid. The needle follows the
    // dictionary text's spelling and not the typed one: nǐhǎo is looked for as ni3 hao3.
    static const std::vector<SearchCase> cases = {
        {"en_to", "english short \"to\" (cap 50)", true, QStringLiteral("to"), "to"},
        {"en_go", "english common \"go\" (cap 50)", true, QStringLiteral("go"), "go"},
        {"en_good", "english common \"good\"", true, QStringLiteral("good"), "good"},
        {"en_rare", "english rare \"aardvark\"", true, QStringLiteral("aardvark"), "aardvark"},
        {"en_the", "english \"the\" (longest list)", true, QStringLiteral("the"), "the"},
        {"zh_yi", "characters \"\u4e00\" (prefix)", false, QStringLiteral("\u4e00"), "\u4e00"},
        {"zh_guo", "traditional fallback \"\u570b\"", false, QStringLiteral("\u570b"), "\u570b"},
        {"cl_trad", "measure word \"CL:\u500b\"", false, QStringLiteral("CL:\u500b"), "CL:\u500b"},
        {"cl_simp", "measure word \"CL:\u4e2a\"", false, QStringLiteral("CL:\u4e2a"), "\u500b|\u4e2a["},
        {"py_marks", "tone marks \"n\u01d0h\u01ceo\"", false, QStringLiteral("n\u01d0h\u01ceo"), "ni3 hao3"},
        {"py_nums", "tone numbers \"ni3hao3\"", false, QStringLiteral("ni3hao3"), "ni3 hao3"},
        {"py_plain", "toneless \"shi\"", false, QStringLiteral("shi"), "[shi"},
    };
    return cases;
}

void requestSearch(DictDb *engine, const SearchCase &searchCase)
{
    // The slot is found by name at run time, so renaming it in the engine still compiles but the
    // request then fails.
    QMetaObject::invokeMethod(engine, searchCase.english ? "onMatchEnglishAsync" : "onMatchChineseAsync",
                              Qt::QueuedConnection, Q_ARG(QString, searchCase.query));
}

void requestDetails(DictDb *engine, int wordsKey)
{
    QMetaObject::invokeMethod(engine, "onRequestDetailsAsync", Qt::QueuedConnection,
                              Q_ARG(int, wordsKey));
}

bool drainEngine(DictDb *engine, int timeoutMs)
{
    // The watchdog only exists when asked for: arming a timer per request
    // would add to what the benchmarks measure.
    // The marker travels the same two queues as the results: behind the
    // requests on the worker, then behind their hand-overs on this thread.
    QEventLoop loop;
    // Tells the two ways out of the loop apart: it stays false when the timer quits first.
    bool done = false;
    QMetaObject::invokeMethod(engine, [&loop, &done] {
        QMetaObject::invokeMethod(&loop, [&loop, &done] {
            done = true;
            loop.quit();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    if (timeoutMs > 0)
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}
