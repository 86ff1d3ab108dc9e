// The reader on a text of 100,000 characters (the word database's example
// sentences in paragraphs of five, a real text with a large vocabulary; the
// judged samples' sentences, repeated, without them): in the real scene the
// first screen after opening it, scrolling through it, a tap (a mouse click
// on a word) opening its card, and the memory it takes over the idle app;
// then splitting and annotating it alone. Prints each figure beside its
// target.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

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

QString paragraphsOf(const QStringList &sentences, int characters);

// The example sentences, in order, each once.
QStringList exampleSentences()
{
    QStringList sentences;
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(PB_REAL_DB, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT chinese FROM sentences ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            sentences << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return sentences;
}

QString sampleText(int characters)
{
    QStringList sentences = exampleSentences();
    if (!sentences.isEmpty())
        return paragraphsOf(sentences, characters);
    for (const char *name : {"segmentation_sample.txt", "segmentation_heldout.txt"}) {
        QFile file(QStringLiteral(PB_READER_SAMPLES "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
                sentences << QString(line).remove(QLatin1Char(' '));
        }
    }
    return paragraphsOf(sentences, characters);
}

QString paragraphsOf(const QStringList &sentences, int characters)
{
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

// Runs the event loop, as the app does (so deleted rows are freed as they
// go), until `ready` holds and then the next frame is on screen; the time
// it took.
double untilFrame(QQuickWindow *window, const std::function<bool()> &ready = {})
{
    QEventLoop loop;
    bool waitingForFrame = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (waitingForFrame)
            loop.quit();
    });
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!waitingForFrame && (!ready || ready())) {
            waitingForFrame = true;
            window->update();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!ready || ready()) {
        waitingForFrame = true;
        window->update();
    }
    poll.start();
    loop.exec();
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

void findItems(QQuickItem *from, const QString &name, QList<QQuickItem *> *found)
{
    if (from->objectName() == name && from->isVisible())
        found->append(from);
    for (QQuickItem *child : from->childItems())
        findItems(child, name, found);
}

// Where a row drew a token's word, in the window; null when it is not
// within the list's visible part.
QPointF wordOnScreen(QQuickItem *page, QQuickItem *list, int token)
{
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).adjusted(0, 4, 0, -4);
    QList<QQuickItem *> lines;
    findItems(page, QStringLiteral("readerLine"), &lines);
    for (QQuickItem *line : lines) {
        QRectF box;
        QMetaObject::invokeMethod(line, "tokenRect", Q_RETURN_ARG(QRectF, box), Q_ARG(int, token));
        const QPointF at = line->mapToScene(box.center());
        if (!box.isEmpty() && shown.contains(at))
            return at;
    }
    return {};
}

// A click as the window system gives it (press, then release), through the
// window's event queue.
void click(QQuickWindow *window, const QPointF &at)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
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

// The headwords loaded, and the text split and annotated, on this thread.
void measureCore(const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    const long rssBeforeLexicon = readProcStats().vmRssKb;
    const Lexicon lexicon(QStringLiteral(PB_REAL_DB));
    const double loadMs = ms(timer);
    const long lexiconKb = readProcStats().vmRssKb - rssBeforeLexicon;
    double best = 1e9;
    int tokens = 0, words = 0;
    for (int run = 0; run < 5; ++run) {
        timer.restart();
        const AnnotatedText annotated = annotateText(text, lexicon);
        best = std::min(best, ms(timer));
        tokens = int(annotated.tokens.size());
        words = int(annotated.vocabulary.size());
    }
    out() << "The text alone: " << tokens << " tokens, " << words << " distinct words\n";
    row(QStringLiteral("headwords loaded (once, on the reader's thread)"), loadMs, 1000, "ms");
    row(QStringLiteral("headwords in memory (a second copy, alone)"), lexiconKb / 1024.0, 100, "MB");
    row(QStringLiteral("split and annotated (best of 5)"), best, 1000, "ms");
    out().flush();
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
    QElapsedTimer timer;

    // --- the real scene, first, so the idle app is measured before anything
    // of the reader was ever in memory --------------------------------------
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
    untilFrame(&view);
    untilFrame(&view);
    // The app as it starts, before the reader's page and headwords.
    const long idleAppKb = readProcStats().vmRssKb;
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
    out() << "Reader: " << text.size() << " characters in " << reader.paragraphs()->property("count").toInt()
          << " rows, " << reader.vocabulary()->property("count").toInt() << " words in the vocabulary\n";
    row(QStringLiteral("first screen after opening the text"), firstScreen, 150, "ms");

    // Scrolled through 0.8 of a screen at a time (as dragging the scroll bar
    // does; a flick moves far less a frame), a frame each step: each step is
    // a gap of the GUI thread, new rows made and the window rendered (in
    // software, on the GUI thread). Judged on the GUI thread's own CPU time
    // in the step: on a shared machine the wall time also holds other
    // programs' turns.
    std::vector<double> steps, stepsCpu;
    const double height = list->height();
    for (int i = 0; i < 400; ++i) {
        QElapsedTimer step;
        step.start();
        const std::int64_t cpuBefore = threadCpuNs();
        const double y = list->property("contentY").toDouble() + height * 0.8;
        list->setProperty("contentY", y);
        untilFrame(&view);
        steps.push_back(ms(step));
        stepsCpu.push_back(double(threadCpuNs() - cpuBefore) / 1e6);
        if (list->property("atYEnd").toBool())
            break;
    }
    std::sort(steps.begin(), steps.end());
    std::sort(stepsCpu.begin(), stepsCpu.end());
    row(QStringLiteral("scrolling: busiest step of %1, GUI thread CPU").arg(stepsCpu.size()), stepsCpu.back(), 16, "ms");
    row(QStringLiteral("scrolling: median step, GUI thread CPU"), stepsCpu[stepsCpu.size() / 2], 16, "ms");
    out() << QStringLiteral("%1 %2 ms  (wall time, information)\n")
                 .arg(QStringLiteral("scrolling: longest step"), -52)
                 .arg(steps.back(), 9, 'f', 1);
    out() << QStringLiteral("%1 %2 ms  (wall time, information)\n")
                 .arg(QStringLiteral("scrolling: median step"), -52)
                 .arg(steps[steps.size() / 2], 9, 'f', 1);

    // A click on a word of the screen, to its card drawn: words of the last
    // screen (the view is at the end of the text), each a different one.
    QQuickItem *card = findItem(page, QStringLiteral("wordCard"));
    std::vector<double> taps;
    QList<QQuickItem *> lines;
    findItems(page, QStringLiteral("readerLine"), &lines);
    std::vector<int> tokens;
    const auto *model = qobject_cast<const ParagraphModel *>(reader.paragraphs());
    for (QQuickItem *line : lines) {
        for (const RowWord &word : model->rowWords(line->property("row").toInt())) {
            if (word.isWord)
                tokens.push_back(word.token);
        }
    }
    for (std::size_t i = 0; i < tokens.size() && taps.size() < 10; i += 3) {
        const QPointF at = wordOnScreen(page, list, tokens[i]);
        if (at.isNull())
            continue;
        QElapsedTimer tap;
        tap.start();
        click(&view, at);
        untilFrame(&view, [&] { return card && card->isVisible(); });
        taps.push_back(ms(tap));
        page->setProperty("cardEntry", QVariant());
        untilFrame(&view);
    }
    if (taps.empty()) {
        out() << "tap to word card: no word on screen to click\n";
    } else {
        std::sort(taps.begin(), taps.end());
        row(QStringLiteral("click on a word to its card drawn (slowest of %1)").arg(taps.size()), taps.back(), 50, "ms");
        row(QStringLiteral("click on a word to its card drawn (median)"), taps[taps.size() / 2], 50, "ms");
    }

    const long nowKb = readProcStats().vmRssKb;
    row(QStringLiteral("memory for the document, over the idle page"), (nowKb - idleKb) / 1024.0, 100, "MB");
    row(QStringLiteral("memory for the document and headwords, over the idle app"), (nowKb - idleAppKb) / 1024.0,
        100, "MB");
    out().flush();
    measureCore(text);
    // The scene's teardown warns too, if it warns at all.
    view.setSource(QUrl());
    return SceneWarnings::report();
}
