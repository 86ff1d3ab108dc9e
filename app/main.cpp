#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQuickItem>
#include <QThread>
#include <QtQml>

#include "dictdb.h"
#include "handwriting.h"
#include "history.h"
#include "mdeclarativecache.h"
#include "navigationwiring.h"
#include "picturereading.h"
#include "qmlapplicationviewer.h"
#include "qobjectlistmodel.h"
#include "quitonsignal.h"
#include "reader.h"
#include "searchresult.h"
#include "hskchoice.h"
#include "lockwait.h"
#include "settings.h"
#include "wordextras.h"
#include "speaker.h"
#include "strokereader.h"
#include "study.h"
#include "usertable.h"

#include <atomic>
#include <optional>

// Quiet unless asked for (QT_LOGGING_RULES="plumblossom.*.info=true"):
// lets tests see how far start-up got.
Q_LOGGING_CATEGORY(lcApp, "plumblossom.app", QtWarningMsg)

namespace {

// The database beside the program (build tree or installation), or the
// one --words-db names.
QString wordsDatabasePath(const QGuiApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plum Blossom: a Chinese-English dictionary."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption wordsDb(
        QStringList{QStringLiteral("words-db")},
        QStringLiteral("Read the word database from <path> instead of the installed one."),
        QStringLiteral("path"));
    parser.addOption(wordsDb);
    parser.process(app);

    return parser.isSet(wordsDb) ? parser.value(wordsDb) : DictDb::installedDatabasePath();
}


// Another program holding the settings file at start would make each
// feature wait for it on the GUI thread in turn, with no window yet. So the
// window comes up at once and says what it waits for, while a worker thread
// waits for the file. False when the user closed the window meanwhile;
// `stillHeld` says whether the file is still locked after the wait.
bool waitForSettingsFile(QmlApplicationViewer *view, const QString &path, bool *stillHeld)
{
    *stillHeld = false;
    if (!LockWait::isHeld(path))
        return true;
    view->setSceneFile(QLatin1String("qml/plumblossom/SettingsWaitPage.qml"));
    view->showOnScreen();
    qCInfo(lcApp) << "waiting for the settings file" << path;

    QEventLoop loop;
    bool closed = false;
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, &loop, [&] {
        closed = true;
        loop.quit();
    });
    std::atomic<bool> free{false};
    std::atomic<bool> cancel{false};
    QThread *waiter = QThread::create([&] {
        free = LockWait::waitUntilFree(path, UserTable::kBusyTimeoutMs, &cancel);
    });
    QObject::connect(waiter, &QThread::finished, &loop, &QEventLoop::quit);
    waiter->start();
    loop.exec();
    cancel = true;
    waiter->wait();
    delete waiter;
    *stillHeld = !free;
    qCInfo(lcApp) << (free ? "the settings file is free" : "the settings file is still held");
    return !closed;
}

} // namespace

int main(int argc, char **argv)
{
    // Known to QML as property and argument types only: the scene cannot
    // create any of them.
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
    qmlRegisterAnonymousType<WordExtrasClient>("PlumBlossom", 1);
    qmlRegisterAnonymousType<Speaker>("PlumBlossom", 1);
    qmlRegisterAnonymousType<StrokeReader>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchKind>("PlumBlossom", 1);
    registerReaderQmlTypes();
    qmlRegisterAnonymousType<PictureReading>("PlumBlossom", 1);

    QGuiApplication *app = MDeclarativeCache::qApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plumblossom"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLUMBLOSSOM_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Plum Blossom"));
    QGuiApplication::setDesktopFileName(QStringLiteral("plumblossom"));
    const QString wordsDb = wordsDatabasePath(*app);

    auto *view = new QmlApplicationViewer;
    view->setTitle(QStringLiteral("Plum Blossom"));
    // Ends the process with status 1 when the database is missing, before
    // anything is shown.
    auto *dict = new DictDb(wordsDb);
    bool settingsHeld = false;
    if (!waitForSettingsFile(view, Settings::defaultDatabasePath(), &settingsHeld)) {
        delete dict;
        delete view;
        delete app;
        return 0;
    }
    // Still held after that wait: the features find it so at once and say
    // why, instead of each waiting for it again on this thread.
    std::optional<LockWaitSuspension> noLockWaits;
    if (settingsHeld)
        noLockWaits.emplace();
    auto *settings = new Settings;
    // HSK levels, frequency bands and example sentences; parts the database lacks are off.
    auto *extras = new WordExtras(wordsDb);
    // Loads nothing yet: the stroke data is read on the handwriting thread when the pad opens.
    auto *handwriting = new Handwriting(wordsDb, wordsDb);
    auto *study = new Study(Settings::defaultDatabasePath(), wordsDb, settings);
    auto *history = new History(Settings::defaultDatabasePath());
    // Badges and the HSK page follow the list the user chose.
    auto *hskChoice = new HskChoice(Settings::defaultDatabasePath());
    WordExtrasClient *extrasClient = extras->client();
    extrasClient->setChosenList(hskChoice->list());
    QObject::connect(hskChoice, &HskChoice::listChanged, extrasClient,
                     [extrasClient, hskChoice] { extrasClient->setChosenList(hskChoice->list()); });
    // Texts to read; the headwords are loaded on its own thread when the first text comes.
    auto *reader = new Reader(Settings::defaultDatabasePath(), wordsDb, settings, study);
    // Known words by level follow the HSK list the badges follow.
    reader->setHskList(hskChoice->list());
    QObject::connect(hskChoice, &HskChoice::listChanged, reader, [reader, hskChoice] { reader->setHskList(hskChoice->list()); });
    // Says at once whether Tesseract is there; models load on the first picture.
    auto *pictures = new PictureReading(wordsDb);
    view->engine()->addImageProvider(QStringLiteral("picture"), pictures->takeImageProvider());

    QQmlContext *context = view->rootContext();
    // The engine runs on its own thread, where QML may not bind; the scene
    // reads its two flags from their GUI-thread mirror.
    context->setContextProperty(QStringLiteral("dict"), dict->status());
    context->setContextProperty(QStringLiteral("searchResults"), dict->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"),
                                dict->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), settings);
    context->setContextProperty(QStringLiteral("wordExtras"), extras->client());
    // Pronunciation and stroke order; each says itself when it cannot work.
    auto *speaker = new Speaker;
    auto *strokes = new StrokeReader(wordsDb);
    context->setContextProperty(QStringLiteral("speech"), speaker);
    context->setContextProperty(QStringLiteral("strokeOrder"), strokes);
    context->setContextProperty(QStringLiteral("handwriting"), handwriting);
    context->setContextProperty(QStringLiteral("study"), study);
    context->setContextProperty(QStringLiteral("history"), history);
    context->setContextProperty(QStringLiteral("hskChoice"), hskChoice);
    context->setContextProperty(QStringLiteral("reader"), reader);
    context->setContextProperty(QStringLiteral("pictures"), pictures);

    view->setOrientationMode(QmlApplicationViewer::PortraitLocked);
    view->setSceneFile(QLatin1String("qml/plumblossom/main.qml"));
    view->showOnScreen();
    qCInfo(lcApp) << "scene shown" << view->sceneFile();
    noLockWaits.reset();

    // Connected only now: requests the scene emits while loading are lost.
    QObject *root = view->rootObject();
    QObject::connect(root, SIGNAL(matchChineseAsync(QString)), dict,
                     SLOT(onMatchChineseAsync(QString)), Qt::QueuedConnection);
    QObject::connect(root, SIGNAL(matchEnglishAsync(QString)), dict,
                     SLOT(onMatchEnglishAsync(QString)), Qt::QueuedConnection);
    QObject::connect(root, SIGNAL(searchAsync(QString,int)), dict,
                     SLOT(onSearchAsync(QString,int)), Qt::QueuedConnection);
    QObject::connect(root, SIGNAL(searchAsTypedAsync(QString,int)), dict,
                     SLOT(onSearchAsTypedAsync(QString,int)), Qt::QueuedConnection);
    QObject::connect(root, SIGNAL(requestDetailsAsync(int)), dict,
                     SLOT(onRequestDetailsAsync(int)), Qt::QueuedConnection);
    QObject::connect(dict, SIGNAL(extraInfoChanged(QVariant)), root,
                     SLOT(onExtraInfoChanged(QVariant)), Qt::QueuedConnection);
    QObject::connect(dict, SIGNAL(classifiersChanged(QVariant)), root,
                     SLOT(classifiersChanged(QVariant)), Qt::QueuedConnection);
    connectWordNavigation(root, dict);

    // SIGTERM and SIGINT shut down as Ctrl+Q does: History writes the words
    // it still holds, and nothing else is cut short.
    auto *quitOnSignal = new QuitOnSignal;
    const int result = app->exec();
    delete quitOnSignal;

    // The scene goes first, while everything it binds to still exists. The
    // window goes with it: changes still waiting for another program's lock
    // on the settings file are written below, which may take a few seconds.
    view->setSource(QUrl());
    view->hide();

    delete strokes;
    delete speaker;
    delete handwriting;
    delete reader;
    delete study;
    delete history;
    delete hskChoice;
    delete pictures;
    delete settings;
    delete extras;
    delete dict;
    delete view;
    delete app;
    return result;
}
