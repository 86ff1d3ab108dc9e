#include <QDir>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <sqlite3.h>

#include "dictdb.h"
#include "qmlapplicationviewer.h"
#include "qobjectlistmodel.h"
#include "searchresult.h"
#include "settings.h"
#include "scenewiring.h"

// The banner that tells the user their preferences and favourites will not
// be kept, in the real scene over a settings file that can or cannot serve.
class TestSceneNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void usableFileShowsNoBanner();
    void unusableFileShowsDismissableBanner();
    void failedWriteShowsBanner();

private:
    void load(const QString &settingsPath);
    QQuickItem *find(const QString &objectName) const;
    void click(QQuickItem *target);

    QTemporaryDir m_home;
    QmlApplicationViewer *m_view = nullptr;
    DictDb *m_dict = nullptr;
    Settings *m_settings = nullptr;
    Handwriting m_handwriting;
};

void TestSceneNotices::initTestCase()
{
    registerSceneTypes();
    QVERIFY(m_home.isValid());
}

void TestSceneNotices::load(const QString &settingsPath)
{
    m_view = new QmlApplicationViewer;
    m_dict = new DictDb(QStringLiteral(PB_FIXTURE_DB));
    m_settings = new Settings(settingsPath);
    publishToScene(m_view->rootContext(), m_dict, m_settings, &m_handwriting);
    m_view->setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    QVERIFY2(m_view->rootObject(), "the scene did not load");
    m_view->showOnScreen();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestSceneNotices::cleanup()
{
    if (m_view)
        m_view->setSource(QUrl());
    delete m_settings;
    delete m_dict;
    delete m_view;
    m_settings = nullptr;
    m_dict = nullptr;
    m_view = nullptr;
}

QQuickItem *TestSceneNotices::find(const QString &objectName) const
{
    return m_view->rootObject()->findChild<QQuickItem *>(objectName);
}

void TestSceneNotices::click(QQuickItem *target)
{
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, centre);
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
    QQuickItem *stack = find(QStringLiteral("stack"));
    QTRY_COMPARE(stack->y(), banner->height());

    click(find(QStringLiteral("noticeDismiss")));
    QTRY_VERIFY(!banner->isVisible());
    QTRY_COMPARE(stack->y(), 0.0);
}

void TestSceneNotices::failedWriteShowsBanner()
{
    const QString path = m_home.filePath(QStringLiteral("lockedlater/settings.db"));
    QDir().mkpath(m_home.filePath(QStringLiteral("lockedlater")));
    load(path);
    QQuickItem *banner = find(QStringLiteral("settingsNotice"));
    QVERIFY(!banner->isVisible());

    // Another program takes the file and keeps it past the wait.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    m_settings->setUseTraditional(true);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    QTRY_VERIFY(banner->isVisible());
    QCOMPARE(banner->property("text").toString(),
             QStringLiteral("Preferences and favourites can't be saved this session: "
                            "another program is holding the settings file locked"));
}

QTEST_MAIN(TestSceneNotices)
#include "tst_scene_notices.moc"
