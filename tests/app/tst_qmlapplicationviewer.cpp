/*
 * Exercises the viewer window with small QML files written at run time. The viewer looks for
 * scenes relative to the parent of the executable's directory, so initTestCase makes a temporary
 * directory right there, and writeInstalled puts a file in it and returns the relative path to
 * hand to the viewer. Each test builds a viewer of its own and then looks at the resolved path,
 * the root object, the orientation, the size or the visibility. The tests share only that
 * directory and one environment variable, which showOnScreen clears again.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include "qmlapplicationviewer.h"

// The viewer: scene lookup beside the executable, orientation, Qt.quit(),
// root sizing and how it shows itself.
class TestQmlApplicationViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resolveInstalledPath_data();
    void resolveInstalledPath();
    void setSceneFileLoadsResolvedFile();
    void setSceneFileWithMissingFileLeavesViewEmpty();
    void setOrientationMode_data();
    void setOrientationMode();
    void qtQuitClosesWindow();
    void rootItemFollowsWindowSize();
    void showOnScreen_data();
    void showOnScreen();

private:
    // Writes a file under "<applicationDirPath>/.." (where the viewer looks)
    // and returns its path relative to that directory.
    QString writeInstalled(const QString &name, const QByteArray &content);

    // Made in initTestCase with a path of its own choice, because the files must lie where the
    // viewer searches. Deleting it removes the files.
    QScopedPointer<QTemporaryDir> m_installDir;
    // The last path component only, such as tst_viewer_Ab12Cd, since the viewer adds the part
    // before it.
    QString m_installDirName;
};

void TestQmlApplicationViewer::initTestCase()
{
    const QString parent = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    // QTemporaryDir replaces the six X with random characters, so two runs from the same build do
    // not collide.
    m_installDir.reset(new QTemporaryDir(parent + QStringLiteral("/tst_viewer_XXXXXX")));
    QVERIFY(m_installDir->isValid());
    m_installDirName = QFileInfo(m_installDir->path()).fileName();
}

QString TestQmlApplicationViewer::writeInstalled(const QString &name, const QByteArray &content)
{
    QFile file(m_installDir->filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The file is closed, and so flushed, when the function returns, before the viewer reads it.
    // For "scene.qml" the result looks like "tst_viewer_Ab12Cd/scene.qml".
    file.write(content);
    return m_installDirName + QLatin1Char('/') + name;
}

void TestQmlApplicationViewer::resolveInstalledPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("installed");

    const QString file = writeInstalled(QStringLiteral("scene.qml"), "import QtQuick\nItem {}\n");
    QVERIFY(!file.isEmpty());
    QVERIFY(QDir(m_installDir->path()).mkpath(QStringLiteral("subdir")));

    QTest::newRow("existing file") << file << true;
    // A directory counts as installed too: what decides is that the path exists, not that it is a
    // file.
    QTest::newRow("existing directory") << m_installDirName + QStringLiteral("/subdir") << true;
    QTest::newRow("missing file") << m_installDirName + QStringLiteral("/missing.qml") << false;
    QTest::newRow("missing relative path") << QStringLiteral("qml/nowhere/main.qml") << false;
    // The candidate is "<bin>/..//nonexistent/x.qml": still missing.
    QTest::newRow("missing absolute path") << QStringLiteral("/nonexistent/x.qml") << false;
}

void TestQmlApplicationViewer::resolveInstalledPath()
{
    QFETCH(QString, path);
    QFETCH(bool, installed);

    QmlApplicationViewer viewer;
    const QString resolved = viewer.resolveInstalledPath(path);
    if (installed) {
        // The resolved path keeps its "/../" as it is, so it is compared as text and not in
        // canonical form.
        QCOMPARE(resolved,
                 QCoreApplication::applicationDirPath() + QStringLiteral("/../") + path);
        QVERIFY(QFileInfo::exists(resolved));
    } else {
        // A path that is not found comes back unchanged.
        QCOMPARE(resolved, path);
    }
}

void TestQmlApplicationViewer::setSceneFileLoadsResolvedFile()
{
    const QString file = writeInstalled(
        QStringLiteral("named.qml"), "import QtQuick\nItem { objectName: \"installedScene\" }\n");
    QmlApplicationViewer viewer;
    QVERIFY(viewer.sceneFile().isEmpty());

    viewer.setSceneFile(file);

    // The viewer reports the resolved path here, not the relative one it was given.
    QCOMPARE(viewer.sceneFile(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/../") + file);
    // Loaded synchronously: the root object is there at once.
    QVERIFY(viewer.rootObject());
    QCOMPARE(viewer.rootObject()->objectName(), QStringLiteral("installedScene"));
}

void TestQmlApplicationViewer::setSceneFileWithMissingFileLeavesViewEmpty()
{
    QmlApplicationViewer viewer;
    viewer.setSceneFile(QStringLiteral("qml/nowhere/main.qml"));
    // Nothing was found, so the path stays as given. The view then fails to load it, which shows
    // as an error status and no root object.
    QCOMPARE(viewer.sceneFile(), QStringLiteral("qml/nowhere/main.qml"));
    QVERIFY(!viewer.rootObject());
    QCOMPARE(viewer.status(), QQuickView::Error);
}

void TestQmlApplicationViewer::setOrientationMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<Qt::ScreenOrientation>("expectedOrientation");

    QTest::newRow("0 portrait") << 0 << int(QmlApplicationViewer::PortraitLocked)
                                << Qt::PortraitOrientation;
    QTest::newRow("1 landscape") << 1 << int(QmlApplicationViewer::LandscapeLocked)
                                 << Qt::LandscapeOrientation;
    QTest::newRow("2 automatic") << 2 << int(QmlApplicationViewer::Automatic)
                                 << Qt::PrimaryOrientation;
    // For 3 and 99 the mode must read back as Automatic, not as the number passed in.
    QTest::newRow("3 automatic") << 3 << int(QmlApplicationViewer::Automatic)
                                 << Qt::PrimaryOrientation;
    QTest::newRow("99 automatic") << 99 << int(QmlApplicationViewer::Automatic)
                                  << Qt::PrimaryOrientation;
}

void TestQmlApplicationViewer::setOrientationMode()
{
    QFETCH(int, mode);
    QFETCH(int, expectedMode);
    QFETCH(Qt::ScreenOrientation, expectedOrientation);

    QmlApplicationViewer viewer;
    // Start from a different mode, so a call that changes nothing fails.
    const auto other = expectedMode == QmlApplicationViewer::LandscapeLocked
        ? QmlApplicationViewer::PortraitLocked
        : QmlApplicationViewer::LandscapeLocked;
    // The "1 landscape" row starts from portrait and the other rows from landscape. The compare
    // after it proves that this first change took effect.
    viewer.setOrientationMode(other);
    QCOMPARE(int(viewer.orientationMode()), int(other));

    // The cast lets a number such as 99 reach the setter, which takes the enum type.
    viewer.setOrientationMode(static_cast<QmlApplicationViewer::OrientationMode>(mode));

    QCOMPARE(int(viewer.orientationMode()), expectedMode);
    QCOMPARE(viewer.contentOrientation(), expectedOrientation);
}

void TestQmlApplicationViewer::qtQuitClosesWindow()
{
    // The timer fires from the event loop, so the root object can still be checked right after
    // loading.
    const QString file = writeInstalled(
        QStringLiteral("quit.qml"),
        "import QtQuick\nItem { width: 100; height: 100\n"
        "  Timer { interval: 10; running: true; onTriggered: Qt.quit() } }\n");
    QmlApplicationViewer viewer;
    viewer.setSceneFile(file);
    QVERIFY(viewer.rootObject());
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // Qt.quit() merely emits the quit signal of the engine, so the window goes away only if the
    // viewer acts on that signal.
    QTRY_VERIFY(!viewer.isVisible());
}

void TestQmlApplicationViewer::rootItemFollowsWindowSize()
{
    const QString file = writeInstalled(QStringLiteral("sized.qml"),
                                        "import QtQuick\nItem { width: 100; height: 50 }\n");
    QmlApplicationViewer viewer;
    viewer.setSceneFile(file);
    auto *root = qobject_cast<QQuickItem *>(viewer.rootObject());
    QVERIFY(root);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    // No width or height here equals the root's own 100 by 50 or repeats an earlier one, so every
    // step needs a real change.
    const QList<QSize> sizes{QSize(300, 200), QSize(640, 480), QSize(360, 720)};
    for (const QSize &size : sizes) {
        viewer.resize(size);
        // The new size reaches the root item through window events, so it may take a few turns of
        // the event loop.
        QTRY_COMPARE(root->width(), qreal(size.width()));
        QTRY_COMPARE(root->height(), qreal(size.height()));
    }
}

void TestQmlApplicationViewer::showOnScreen_data()
{
    // A null value means that the variable is not set at all, which is a different case from "0".
    QTest::addColumn<QByteArray>("fullScreenVariable");
    QTest::addColumn<bool>("fullScreen");

    // The offscreen platform is desktop-like: windowed unless forced.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("forced on") << QByteArray("1") << true;
    QTest::newRow("forced off") << QByteArray("0") << false;
}

void TestQmlApplicationViewer::showOnScreen()
{
    QFETCH(QByteArray, fullScreenVariable);
    QFETCH(bool, fullScreen);

    // Removes the variable even if the test run itself was started with it.
    if (fullScreenVariable.isNull())
        qunsetenv("PLUMBLOSSOM_FULLSCREEN");
    else
        qputenv("PLUMBLOSSOM_FULLSCREEN", fullScreenVariable);
    // Runs on every way out, also when a failing check returns early, so no later row or test
    // inherits the value.
    const auto restore = qScopeGuard([] { qunsetenv("PLUMBLOSSOM_FULLSCREEN"); });

    // A static call, so the decision is checked before a window exists.
    QCOMPARE(QmlApplicationViewer::wantsFullScreen(), fullScreen);

    // A scene without a size of its own gets the phone-shaped default window.
    const QString file = writeInstalled(QStringLiteral("unsized.qml"), "import QtQuick\nItem {}\n");
    QmlApplicationViewer viewer;
    viewer.setSceneFile(file);
    viewer.showOnScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    if (fullScreen) {
        // The change to full screen may be reported after the window is exposed, so it is waited
        // for.
        QTRY_COMPARE(viewer.visibility(), QWindow::FullScreen);
    } else {
        QCOMPARE(viewer.visibility(), QWindow::Windowed);
        QCOMPARE(viewer.size(), QSize(480, 800));
    }
}

QTEST_MAIN(TestQmlApplicationViewer)
#include "tst_qmlapplicationviewer.moc"
