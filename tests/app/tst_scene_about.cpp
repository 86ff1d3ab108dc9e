/*
 * Builds the settings page inside a bare StackView, fires its About button and inspects the page
 * that becomes current. The version define set on the application at start-up is also what both
 * the button text and the version label are checked against. Credits are looked up by walking the
 * visual tree.
 */
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include "qmlwarningcheck.h"
#include "settings.h"

namespace {

// Items a Repeater makes are children of their visual parent only.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    // Depth first, so the first match in child order wins; a branch without one yields null and
    // the search moves on.
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

// The About page: reached from the settings page, showing the program's
// version and crediting every data source (their licences ask for it).
class TestSceneAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QmlWarningCheck::install();
        QCoreApplication::setApplicationVersion(QStringLiteral(PLUMBLOSSOM_VERSION));
    }

    void settingsPageOpensAbout()
    {
        // Locals are destroyed in reverse: the page objects go before the settings they are given,
        // and the directory goes last.
        QTemporaryDir home;
        QQmlEngine engine;
        Settings settings(home.filePath(QStringLiteral("settings.db")));
        engine.rootContext()->setContextProperty(QStringLiteral("settings"), &settings);
        QQmlComponent component(&engine);
        // The URL only gives the inline source a base, so SettingsPage is resolved from that
        // directory.
        component.setData(
            "import QtQuick\nimport QtQuick.Controls\n"
            "StackView {\n"
            "    id: stack\n    width: 480; height: 800\n"
            "    function pageShown(page) {}\n"
            "    initialItem: SettingsPage { app: stack }\n"
            "}\n",
            QUrl::fromLocalFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/stack.qml")));
        QScopedPointer<QObject> stack(component.create());
        QVERIFY2(stack, qPrintable(component.errorString()));

        auto *button = stack->findChild<QObject *>(QStringLiteral("aboutButton"));
        QVERIFY(button);
        QVERIFY(button->property("text").toString().contains(QStringLiteral(PLUMBLOSSOM_VERSION)));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));

        QQuickItem *about = nullptr;
        // The settings page is current at first, so currentItem is read again on each try until
        // the name matches.
        QTRY_VERIFY((about = stack->property("currentItem").value<QQuickItem *>())
                    && about->objectName() == QLatin1String("aboutPage"));
        auto *version = about->findChild<QObject *>(QStringLiteral("aboutVersion"));
        QVERIFY(version);
        QCOMPARE(version->property("text").toString(),
                 QStringLiteral("Version " PLUMBLOSSOM_VERSION));
        // Each entry is one full object name, such as "credit SUBTLEX-CH, BCC".
        for (const char *source : {"CC-CEDICT", "SUBTLEX-CH, BCC", "Tatoeba", "hanzi-writer-data",
                                   "complete-hsk-vocabulary", "eSpeak NG", "Tesseract"})
            QVERIFY2(findItem(about, QStringLiteral("credit ") + QLatin1String(source)),
                     source);
    }
};

QTEST_MAIN(TestSceneAbout)
#include "tst_scene_about.moc"
