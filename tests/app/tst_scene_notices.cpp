#include <QDir>
#include <QtTest>

#include <sqlite3.h>

#include "sceneharness.h"

// The banners that tell the user their preferences and favourites will not
// be kept, or wait for another program to let go of the file, in the real
// scene over a settings file that can or cannot serve.
class TestSceneNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { h.stop(); }

    void usableFileShowsNoBanner();
    void unusableFileShowsDismissableBanner();
    void lockedFileShowsWaitingBanner();
    void failedRemovalIsNotReportedAsDone();

private:
    void load(const QString &settingsPath) { QVERIFY2(h.start(settingsPath), "the scene did not load"); }
    // Hidden items too: the banner is there before it shows.
    QQuickItem *find(const QString &objectName) const { return h.root()->findChild<QQuickItem *>(objectName); }

    QTemporaryDir m_home;
    SceneHarness h;
};

void TestSceneNotices::initTestCase()
{
    SceneHarness::registerTypes();
    QVERIFY(m_home.isValid());
}

void TestSceneNotices::usableFileShowsNoBanner()
{
    load(m_home.filePath(QStringLiteral("usable/settings.db")));
    QQuickItem *banner = find(QStringLiteral("settingsNotice"));
    QVERIFY(banner);
    QVERIFY(!banner->isVisible());
    QCOMPARE(find(QStringLiteral("stack"))->y(), 0.0);
}

void TestSceneNotices::unusableFileShowsDismissableBanner()
{
    // A directory where the file should be: it cannot be opened.
    const QString path = m_home.filePath(QStringLiteral("blocked/settings.db"));
    QVERIFY(QDir().mkpath(path));
    load(path);

    QQuickItem *banner = find(QStringLiteral("settingsNotice"));
    QVERIFY(banner);
    QTRY_VERIFY(banner->isVisible());
    QCOMPARE(banner->property("text").toString(),
             QStringLiteral("Preferences and favourites can't be saved this session: "
                            "the settings file can't be opened"));
    QVERIFY(banner->height() > 0);
    // The whole message shows, however it wraps.
    QQuickItem *message = find(QStringLiteral("noticeText"));
    QVERIFY(message);
    QVERIFY(banner->height() >= message->height());
    QQuickItem *stack = find(QStringLiteral("stack"));
    QTRY_COMPARE(stack->y(), banner->height());

    h.click(find(QStringLiteral("noticeDismiss")));
    QTRY_VERIFY(!banner->isVisible());
    QTRY_COMPARE(stack->y(), 0.0);
}

void TestSceneNotices::lockedFileShowsWaitingBanner()
{
    const QString path = m_home.filePath(QStringLiteral("lockedlater/settings.db"));
    QDir().mkpath(m_home.filePath(QStringLiteral("lockedlater")));
    load(path);
    QQuickItem *waiting = find(QStringLiteral("waitingNotice"));
    QQuickItem *unsaved = find(QStringLiteral("settingsNotice"));
    QVERIFY(waiting && unsaved);
    QVERIFY(!waiting->isVisible());

    // Another program takes the file and keeps it: the change shows at
    // once and the banner says it waits.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    h.settings->setUseTraditional(true);
    QVERIFY(h.settings->useTraditional());
    QTRY_VERIFY(waiting->isVisible());
    QCOMPARE(waiting->property("text").toString(), QStringLiteral("Waiting for the settings file…"));
    QVERIFY(!unsaved->isVisible());
    if (!qEnvironmentVariableIsEmpty("PB_SCREENSHOT_DIR")) {
        QTest::qWait(1000); // the scene's start-up fade has ended
        h.view->grabWindow().save(qEnvironmentVariable("PB_SCREENSHOT_DIR") + "/waiting-for-settings.png");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);

    // It lets go: the change is written and the banner goes.
    QTRY_VERIFY(!waiting->isVisible());
    QVERIFY(!unsaved->isVisible());
    sqlite3_stmt *stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(other, "SELECT use_traditional FROM preferences", -1, &stmt, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(other);
}

// A removal the file refuses leaves the favourite listed: the bar says it
// could not be removed, with no Undo, never "Removed".
void TestSceneNotices::failedRemovalIsNotReportedAsDone()
{
    const QString path = m_home.filePath(QStringLiteral("removal/settings.db"));
    QDir().mkpath(m_home.filePath(QStringLiteral("removal")));
    load(path);
    h.settings->addFavourite(7, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                             QStringLiteral("1"), QStringLiteral("book"));
    QCOMPARE(h.settings->favouritesList()->count(), 1);

    // Another program makes every removal fail.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "CREATE TRIGGER keep BEFORE DELETE ON favourites "
                                 "BEGIN SELECT RAISE(ABORT, 'kept'); END",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(other);
    QVERIFY(QMetaObject::invokeMethod(h.root(), "removeFavourite",
                                      Q_ARG(QVariant, QVariant::fromValue(h.settings->favouritesList()->get(0)))));

    QCOMPARE(h.settings->favouritesList()->count(), 1);
    QQuickItem *bar = find(QStringLiteral("undoBar"));
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->property("message").toString(),
             QStringLiteral("书 could not be removed from favourites: "
                            "the settings file's tables are not in the expected shape"));
    QVERIFY(!find(QStringLiteral("undoButton"))->isVisible());
}

QTEST_MAIN(TestSceneNotices)
#include "tst_scene_notices.moc"
