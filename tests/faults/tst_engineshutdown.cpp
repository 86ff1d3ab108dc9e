// The engine under load and at shutdown: thousands of queued requests,
// requests from foreign threads, and destruction while work is running or
// still queued. Run under ASan (leaks) and TSan (races) as well.
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "enginetesthelpers.h"

namespace {

// Counts, on the worker thread itself (direct connections), what the engine
// starts and finishes, so a test can read them after the engine is gone.
struct WorkCounter
{
    std::atomic<int> started{0};
    std::atomic<int> handedOver{0};
    std::atomic<int> details{0};

    void watch(DictDb *engine)
    {
        QObject::connect(engine, &DictDb::searchInProgressChanged, engine, [this, engine] {
            if (engine->searchInProgress())
                ++started;
        }, Qt::DirectConnection);
        QObject::connect(engine, &DictDb::changeResultList, engine, [this] { ++handedOver; },
                         Qt::DirectConnection);
        QObject::connect(engine, &DictDb::extraInfoChanged, engine, [this] { ++details; },
                         Qt::DirectConnection);
    }
};

QString longSearchDatabase()
{
    return QFileInfo::exists(QStringLiteral(PB_REAL_DB)) ? QStringLiteral(PB_REAL_DB)
                                                         : QStringLiteral(PB_FIXTURE_DB);
}

void queueSearch(DictDb *engine, bool chinese, const QString &text)
{
    QMetaObject::invokeMethod(engine, chinese ? "onMatchChineseAsync" : "onMatchEnglishAsync",
                              Qt::QueuedConnection, Q_ARG(QString, text));
}

} // namespace

class TestEngineShutdown : public QObject
{
    Q_OBJECT

    // Keeps the malformed queries' diagnostics out of the test output.
    MessageLog log;

private slots:
    void tenThousandQueuedRequests()
    {
        const QStringList english = {QStringLiteral("hello"), QStringLiteral("at"), QStringLiteral("\"x"),
                                     QStringLiteral("place"), QString()};
        const QStringList chinese = {QStringLiteral("好"), QStringLiteral("shi"), QStringLiteral("ni3hao3"),
                                     QStringLiteral("CL:个"), QStringLiteral("lüe")};
        WorkCounter counter;
        {
            DictDb engine(QStringLiteral(PB_FIXTURE_DB));
            counter.watch(&engine);
            int searches = 0, details = 0;
            for (int i = 0; i < 10000; ++i) {
                switch (i % 3) {
                case 0: queueSearch(&engine, false, english.at(i % english.size())); ++searches; break;
                case 1: queueSearch(&engine, true, chinese.at(i % chinese.size())); ++searches; break;
                case 2:
                    QMetaObject::invokeMethod(&engine, "onRequestDetailsAsync", Qt::QueuedConnection,
                                              Q_ARG(int, 1 + i % 40));
                    ++details;
                    break;
                }
            }
            // The last request decides what is shown: a search for "hello".
            queueSearch(&engine, false, QStringLiteral("hello"));
            ++searches;
            QVERIFY(drainEngine(&engine, 300000));
            QCOMPARE(counter.started.load(), searches);
            QCOMPARE(counter.handedOver.load(), searches);
            QCOMPARE(counter.details.load(), details);
            QVERIFY(!engine.searchInProgress());
            QVERIFY(!engine.updatingCharacterComponents());
            QCOMPARE(column(engine.resultModel(), "simplified"), (QStringList{"你好", "您好"}));
            QVERIFY(engine.componentCharactersModel()->count() > 0);
        }
        // Destruction with both models full: ASan reports anything left behind.
    }

    void destroyedWithThousandsQueued()
    {
        WorkCounter counter;
        auto *engine = new DictDb(QStringLiteral(PB_FIXTURE_DB));
        counter.watch(engine);
        for (int i = 0; i < 10000; ++i) {
            queueSearch(engine, i % 2, QStringLiteral("shi"));
            if (i % 5 == 0)
                QMetaObject::invokeMethod(engine, "onRequestDetailsAsync", Qt::QueuedConnection, Q_ARG(int, 1));
        }
        delete engine;
        // Every search that started was finished and handed over.
        QCOMPARE(counter.handedOver.load(), counter.started.load());
    }

    void destroyWaitsForTheRunningRequestAndDropsTheRest()
    {
        WorkCounter counter;
        std::atomic<bool> blockerStarted{false};
        std::atomic<bool> blockerDone{false};
        auto *engine = new DictDb(QStringLiteral(PB_FIXTURE_DB));
        counter.watch(engine);
        // A request that is still running when the destructor starts.
        QMetaObject::invokeMethod(engine, [&blockerStarted, &blockerDone] {
            blockerStarted = true;
            QThread::msleep(300);
            blockerDone = true;
        }, Qt::QueuedConnection);
        for (int i = 0; i < 100; ++i)
            queueSearch(engine, false, QStringLiteral("hello"));
        QElapsedTimer timer;
        timer.start();
        while (!blockerStarted && timer.elapsed() < 30000)
            QThread::yieldCurrentThread();
        QVERIFY(blockerStarted);
        delete engine;
        QVERIFY(blockerDone);
        QCOMPARE(counter.started.load(), 0);
        QCOMPARE(counter.handedOver.load(), 0);
    }

    void destroyDuringALongSearch_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("query");
        QTest::newRow("Chinese 一") << true << QStringLiteral("一");
        QTest::newRow("English a") << false << QStringLiteral("a");
        QTest::newRow("English of") << false << QStringLiteral("of");
        QTest::newRow("toneless pinyin") << true << QStringLiteral("shi");
    }
    void destroyDuringALongSearch()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, query);
        WorkCounter counter;
        auto *engine = new DictDb(longSearchDatabase());
        counter.watch(engine);
        constexpr int queued = 200;
        for (int i = 0; i < queued; ++i)
            queueSearch(engine, chinese, query);
        // Destroy as soon as the first search is under way.
        QElapsedTimer timer;
        timer.start();
        while (counter.started.load() == 0 && timer.elapsed() < 30000)
            QThread::yieldCurrentThread();
        QVERIFY(counter.started.load() > 0);
        delete engine;
        QCOMPARE(counter.handedOver.load(), counter.started.load());
        QVERIFY2(counter.started.load() < queued, "the queued searches ran instead of being dropped");
    }

    void requestsFromForeignThreads()
    {
        // A slot called straight from another thread must not touch the
        // statements there: the engine queues it onto its own thread.
        WorkCounter counter;
        DictDb engine(QStringLiteral(PB_FIXTURE_DB));
        counter.watch(&engine);
        constexpr int threads = 4;
        constexpr int perThread = 200;
        std::vector<std::thread> callers;
        for (int t = 0; t < threads; ++t) {
            callers.emplace_back([&engine, t] {
                for (int i = 0; i < perThread; ++i) {
                    if (t % 2)
                        engine.onMatchChineseAsync(QStringLiteral("好"));
                    else
                        engine.onMatchEnglishAsync(QStringLiteral("hello"));
                    if (i % 10 == 0) {
                        engine.onRequestDetailsAsync(1 + i % 40);
                        engine.sendComponentCharacters(QStringLiteral("中國"), QStringLiteral("zhōng guó"),
                                                       QStringLiteral("1,2"));
                    }
                }
            });
        }
        // Meanwhile this thread reads the flags as the scene does.
        for (int i = 0; i < 1000; ++i)
            (void)(engine.searchInProgress() || engine.updatingCharacterComponents());
        for (std::thread &caller : callers)
            caller.join();
        QVERIFY(drainEngine(&engine, 300000));
        QCOMPARE(counter.handedOver.load(), threads * perThread);
        QCOMPARE(counter.details.load(), threads * (perThread / 10));
        QVERIFY(!engine.searchInProgress());
    }
};

QTEST_GUILESS_MAIN(TestEngineShutdown)
#include "tst_engineshutdown.moc"
