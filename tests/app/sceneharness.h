#ifndef SCENEHARNESS_H
#define SCENEHARNESS_H

#include <QInputMethodEvent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include "dictdb.h"
#include "handwriting.h"
#include "history.h"
#include "navigationwiring.h"
#include "qmlwarningcheck.h"
#include "qmlapplicationviewer.h"
#include "qobjectlistmodel.h"
#include "scenequery.h"
#include "searchresult.h"
#include "settings.h"

// The real scene wired exactly as start-up wires it, to a real engine over
// the fixture database and to a settings file of the test's own, driven
// through the keyboard and the mouse.
class SceneHarness
{
public:
    // Called from initTestCase: also makes any QML warning fail the test.
    static void registerTypes()
    {
        QmlWarningCheck::install();
        qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
        qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
        qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
    }

    // A new, empty home for the next start(): each test its own settings file.
    void newHome() { m_home.reset(new QTemporaryDir); }
    QString settingsPath() const { return homeFile(QStringLiteral("settings.db")); }
    QString homeFile(const QString &name) const { return m_home->filePath(name); }

    // One more object for the scene to bind to, or one of the test's own in
    // place of the harness's (a "handwriting" with full stroke data, say); published
    // by every later start().
    void publish(const QString &name, QObject *object) { m_published.insert(name, object); }
    // The word database of every later start() (the fixture by default).
    void useWordsDb(const QString &path) { wordsDb = path; }
    // An image provider for the next start() only: its engine owns it.
    void provideImages(const QString &id, QQuickImageProvider *provider) { m_imageProviders.insert(id, provider); }
    // Leaves it out of later starts again.
    void unpublish(const QString &name) { m_published.remove(name); }

    // Builds and shows the scene; false when any step fails.
    bool start() { return start(settingsPath()); }
    // The same over a settings file elsewhere (one that cannot serve, say).
    bool start(const QString &settingsFile)
    {
        view = new QmlApplicationViewer;
        dict = new DictDb(wordsDb);
        settings = new Settings(settingsFile);
        history = new History(settingsFile);

        QQmlContext *context = view->rootContext();
        context->setContextProperty(QStringLiteral("dict"), dict->status());
        context->setContextProperty(QStringLiteral("searchResults"), dict->resultModel());
        context->setContextProperty(QStringLiteral("componentCharacters"),
                                    dict->componentCharactersModel());
        context->setContextProperty(QStringLiteral("settings"), settings);
        context->setContextProperty(QStringLiteral("history"), history);
        context->setContextProperty(QStringLiteral("handwriting"), &m_handwriting);
        for (auto it = m_published.cbegin(); it != m_published.cend(); ++it)
            context->setContextProperty(it.key(), it.value());
        for (auto it = m_imageProviders.cbegin(); it != m_imageProviders.cend(); ++it)
            view->engine()->addImageProvider(it.key(), it.value());
        m_imageProviders.clear();
        view->setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
        if (!root())
            return false;
        view->showOnScreen();
        view->requestActivate();
        if (!QTest::qWaitForWindowActive(view))
            return false;

        bool ok = true;
        ok &= bool(QObject::connect(root(), SIGNAL(matchChineseAsync(QString)), dict,
                                    SLOT(onMatchChineseAsync(QString)), Qt::QueuedConnection));
        ok &= bool(QObject::connect(root(), SIGNAL(matchEnglishAsync(QString)), dict,
                                    SLOT(onMatchEnglishAsync(QString)), Qt::QueuedConnection));
        ok &= bool(QObject::connect(root(), SIGNAL(searchAsync(QString,int)), dict,
                                    SLOT(onSearchAsync(QString,int)), Qt::QueuedConnection));
        ok &= bool(QObject::connect(root(), SIGNAL(searchAsTypedAsync(QString,int)), dict,
                                    SLOT(onSearchAsTypedAsync(QString,int)), Qt::QueuedConnection));
        ok &= bool(QObject::connect(root(), SIGNAL(requestDetailsAsync(int)), dict,
                                    SLOT(onRequestDetailsAsync(int)), Qt::QueuedConnection));
        ok &= bool(QObject::connect(dict, SIGNAL(extraInfoChanged(QVariant)), root(),
                                    SLOT(onExtraInfoChanged(QVariant)), Qt::QueuedConnection));
        ok &= bool(QObject::connect(dict, SIGNAL(classifiersChanged(QVariant)), root(),
                                    SLOT(classifiersChanged(QVariant)), Qt::QueuedConnection));
        return ok && connectWordNavigation(root(), dict);
    }

    void stop()
    {
        if (view)
            clearScene();
        delete history;
        delete settings;
        delete dict;
        delete view;
        history = nullptr;
        settings = nullptr;
        dict = nullptr;
        view = nullptr;
    }

    // Deletes the scene and lets the scene graph free the textures its images
    // were drawn with. Qt's software scene graph (the sanitizer runs use it)
    // frees the texture of a deleted image at its next frame only: the window
    // going away drops the rest unfreed. So the empty scene is drawn once
    // before the window goes, after the deletions the scene left for later and
    // after releasing the cached images nothing shows.
    void clearScene()
    {
        view->setSource(QUrl());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view->releaseResources();
        if (!view->isExposed())
            return;
        QSignalSpy drawn(view, &QQuickWindow::afterSynchronizing);
        view->update();
        drawn.wait(1000);
    }

    QObject *root() const { return view->rootObject(); }
    QVariant rootProperty(const char *name) const { return root()->property(name); }
    // A property of a JavaScript object held by the root ("entry", ...).
    QVariant rootValue(const char *name, const QString &property) const
    {
        return rootProperty(name).value<QJSValue>().property(property).toVariant();
    }

    QQuickItem *currentPageItem() const
    {
        QObject *stack = root()->findChild<QObject *>(QStringLiteral("stack"));
        return stack ? QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>()
                     : nullptr;
    }

    // The page on screen, once the stack has finished moving: clicks during
    // a transition would land where the page is going to be.
    QString currentPage() const
    {
        QObject *stack = root()->findChild<QObject *>(QStringLiteral("stack"));
        if (!stack || QQmlProperty::read(stack, QStringLiteral("busy")).toBool())
            return QString();
        QQuickItem *page = currentPageItem();
        return page ? page->objectName() : QString();
    }

    // Visible items of that name, from the window's content (popups included).
    QList<QQuickItem *> items(const QString &objectName, QQuickItem *from = nullptr) const
    {
        return visibleSceneItems(view, objectName, from);
    }

    QQuickItem *item(const QString &objectName, QQuickItem *from = nullptr) const
    {
        const QList<QQuickItem *> found = items(objectName, from);
        return found.isEmpty() ? nullptr : found.first();
    }

    void type(const QString &text)
    {
        bool latin = true;
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            for (QChar c : text)
                QTest::keyClick(view, c.toLatin1());
            return;
        }
        // Chinese and tone marks come through an input method.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(view->activeFocusItem(), &event);
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view, Qt::Key(key), modifiers);
    }

    void click(QQuickItem *target) { clickSceneItem(view, target); }

    // Searches and opens the first result; returns its key or -1.
    int openFirstResult(const QString &query)
    {
        QSignalSpy details(root(), SIGNAL(requestDetailsAsync(int)));
        type(query);
        key(Qt::Key_Return);
        QObjectListModel *results = dict->resultModel();
        if (!QTest::qWaitFor([&] { return !rootProperty("searchPending").toBool(); }))
            return -1;
        if (results->count() == 0)
            return -1;
        const int wordsKey = results->get(0)->property("wordsKey").toInt();
        key(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return currentPage() == QLatin1String("detailsPage"); }))
            return -1;
        if (details.count() != 1 || details.at(0).at(0).toInt() != wordsKey)
            return -1;
        return wordsKey;
    }

    // The word database of the next start(): the fixture, or the real one for pages over real data.
    QString wordsDb = QStringLiteral(PB_FIXTURE_DB);
    QmlApplicationViewer *view = nullptr;
    DictDb *dict = nullptr;
    Settings *settings = nullptr;
    History *history = nullptr;

private:
    QScopedPointer<QTemporaryDir> m_home{new QTemporaryDir};
    QHash<QString, QObject *> m_published;
    QHash<QString, QQuickImageProvider *> m_imageProviders;
    // Loads its stroke data only when the pad opens, which these tests never do.
    Handwriting m_handwriting{QStringLiteral(PB_FIXTURE_DB), QStringLiteral(PB_FIXTURE_DB)};
};

#endif // SCENEHARNESS_H
