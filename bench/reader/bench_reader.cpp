// The reader on a text of 100,000 characters (the judged samples' sentences
// in paragraphs of five, repeated): splitting and annotating it, then in the
// real scene the first screen after opening it, scrolling through it, a tap
// opening a word card, and the memory it takes. Prints each figure beside
// its target.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "annotation.h"
#include "dictdb.h"
#include "lexicon.h"
#include "procstats.h"
#include "qmlapplicationviewer.h"
#include "reader.h"
#include "scenewarnings.h"
#include "settings.h"

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QString sampleText(int characters)
{
    QStringList sentences;
    for (const char *name : {"segmentation_sample.txt", "segmentation_heldout.txt"}) {
        QFile file(QStringLiteral(PB_READER_SAMPLES "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
                sentences << QString(line).remove(QLatin1Char(' '));
        }
    }
    QString text;
    for (int i = 0; text.size() < characters && !sentences.isEmpty(); ++i) {
        text += sentences.at(i % sentences.size());
        if (i % 5 == 4)
            text += QLatin1Char('\n');
    }
    text.truncate(characters);
    return text;
}

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Processes events until the next frame is on screen; the time it took.
double untilFrame(QQuickWindow *window, const std::function<bool()> &ready = {})
{
    bool swapped = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    while (ready && !ready() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    swapped = false;
    window->update();
    while (!swapped && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QObject::disconnect(connection);
    return ms(timer);
}

void row(const QString &name, double value, double target, const char *unit)
{
    out() << QStringLiteral("%1 %2 %3  target %4 %5  %6\n")
                 .arg(name, -52)
                 .arg(value, 9, 'f', 1)
                 .arg(QLatin1String(unit))
                 .arg(target, 0, 'f', 0)
                 .arg(QLatin1String(unit))
                 .arg(value <= target ? QStringLiteral("pass") : QStringLiteral("SHORT"));
}

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerReaderQmlTypes();
    if (!QFile::exists(QStringLiteral(PB_REAL_DB))) {
        out() << "no word database at " PB_REAL_DB "\n";
        return 77;
    }
    SceneWarnings::install();
    const QString text = sampleText(100000);

    // --- the core, on this thread -----------------------------------------
    QElapsedTimer timer;
    timer.start();
    const long rssBeforeLexicon = readProcStats().vmRssKb;
    {
        const Lexicon lexicon(QStringLiteral(PB_REAL_DB));
        const double loadMs = ms(timer);
        const long lexiconKb = readProcStats().vmRssKb - rssBeforeLexicon;
        double best = 1e9;
        int tokens = 0;
        for (int run = 0; run < 5; ++run) {
            timer.restart();
            const AnnotatedText annotated = annotateText(text, lexicon);
            best = std::min(best, ms(timer));
            tokens = int(annotated.tokens.size());
        }
        out() << "Reader: " << text.size() << " characters, " << tokens << " tokens\n";
        row(QStringLiteral("headwords loaded (once, on the reader's thread)"), loadMs, 1000, "ms");
        row(QStringLiteral("headwords in memory"), lexiconKb / 1024.0, 100, "MB");
        row(QStringLiteral("split and annotated (best of 5)"), best, 1000, "ms");
    }

    // --- the real scene ----------------------------------------------------
    QTemporaryDir home;
    const QString settingsPath = home.filePath(QStringLiteral("settings.db"));
    DictDb dict(QStringLiteral(PB_REAL_DB));
    Settings settings(settingsPath);
    Reader reader(settingsPath, QStringLiteral(PB_REAL_DB), &settings, nullptr);
    QmlApplicationViewer view;
    QQmlContext *context = view.rootContext();
    context->setContextProperty(QStringLiteral("dict"), dict.status());
    context->setContextProperty(QStringLiteral("searchResults"), dict.resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), dict.componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), &settings);
    context->setContextProperty(QStringLiteral("reader"), &reader);
    view.setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    view.showOnScreen();
    QObject *root = view.rootObject();
    QObject *stack = root->findChild<QObject *>(QStringLiteral("stack"));
    QMetaObject::invokeMethod(root, "showReader");
    untilFrame(&view, [&] {
        auto *page = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
        return page && page->objectName() == QLatin1String("readerPage");
    });
    auto *page = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
    // The headwords load when the page opens; the first text waits for them once.
    reader.openText(QStringLiteral("预热"));
    untilFrame(&view, [&] { return reader.hasDocument() && !reader.busy(); });
    reader.closeDocument();
    untilFrame(&view);
    const long idleKb = readProcStats().vmRssKb;

    timer.restart();
    reader.openText(text, QStringLiteral("bench"));
    QQuickItem *list = nullptr;
    const double firstScreen = untilFrame(&view, [&] {
        list = findItem(page, QStringLiteral("readerParagraphs"));
        return reader.hasDocument() && !reader.busy() && list && list->property("count").toInt() > 0;
    });
    row(QStringLiteral("first screen after opening the text"), firstScreen, 150, "ms");

    // Scrolled through a screen at a time, a frame each step: the longest
    // step is the GUI thread's busiest gap (rendering included, in software).
    std::vector<double> steps;
    const double height = list->height();
    for (int i = 0; i < 400; ++i) {
        QElapsedTimer step;
        step.start();
        const double y = list->property("contentY").toDouble() + height * 0.8;
        list->setProperty("contentY", y);
        untilFrame(&view);
        steps.push_back(ms(step));
        if (list->property("atYEnd").toBool())
            break;
    }
    std::sort(steps.begin(), steps.end());
    row(QStringLiteral("scrolling: longest step of %1").arg(steps.size()), steps.back(), 16, "ms");
    row(QStringLiteral("scrolling: median step"), steps[steps.size() / 2], 16, "ms");

    // A tap on a word of the screen: the card drawn.
    std::vector<double> taps;
    for (int token = 10; token < 200; token += 19) {
        QQuickItem *card = findItem(page, QStringLiteral("wordCard"));
        QMetaObject::invokeMethod(page, "openWord", Q_ARG(QVariant, token));
        QElapsedTimer tap;
        tap.start();
        untilFrame(&view, [&] { return card && card->isVisible(); });
        taps.push_back(ms(tap));
        page->setProperty("cardEntry", QVariant());
        untilFrame(&view);
    }
    std::sort(taps.begin(), taps.end());
    row(QStringLiteral("tap to word card (slowest of %1)").arg(taps.size()), taps.back(), 50, "ms");

    const long documentKb = readProcStats().vmRssKb - idleKb;
    row(QStringLiteral("memory for the document, over the idle page"), documentKb / 1024.0, 100, "MB");
    out().flush();
    // The scene's teardown warns too, if it warns at all.
    view.setSource(QUrl());
    return SceneWarnings::report();
}
