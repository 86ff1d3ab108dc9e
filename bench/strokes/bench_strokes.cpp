// The stroke-order animation frame by frame: for each frame of a 60 fps
// playback of a character, the work of one frame (bindings, the brush path,
// polish, scene-graph sync, render and hand-over) on the real component and
// the real stroke data. Target: no frame over 16 ms.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTimer>
#include <QTextStream>
#include <QVariant>

#include <algorithm>

#include "scenewarnings.h"
#include "strokereader.h"

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

const char *const scene =
    "import QtQuick\n"
    "Rectangle { width: 420; height: 480; color: \"white\"\n"
    "  property alias view: view\n"
    "  StrokeOrderView { id: view; boxSize: 400; character: \"%1\"; strokeData: strokeOrder.strokes(\"%1\") }\n"
    "}\n";

struct FrameTimes
{
    QList<double> ms;
    int asked = 0; // frames asked for; a change that shows nothing new gives none
    double percentile(double p) const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(qMin(sorted.size() - 1, int(p * sorted.size())));
    }
};

// One frame's work: the animated properties set (bindings, the brush path)
// plus the window's own frame, from its first stage (polish, animations) to
// the image handed over, measured inside the render loop.
class FrameClock : public QObject
{
public:
    explicit FrameClock(QQuickWindow *window) : m_window(window)
    {
        m_clock.start();
        auto start = [this] {
            if (m_start < 0)
                m_start = m_clock.nsecsElapsed();
        };
        connect(window, &QQuickWindow::afterAnimating, this, start, Qt::DirectConnection);
        connect(window, &QQuickWindow::beforeSynchronizing, this, start, Qt::DirectConnection);
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            if (m_start >= 0 && m_end < 0)
                m_end = m_clock.nsecsElapsed();
            m_loop.quit();
        }, Qt::DirectConnection);
    }

    // Milliseconds of one frame after `change`, or -1 when no frame came.
    template <typename Change>
    double frame(Change change)
    {
        m_start = m_end = -1;
        const qint64 before = m_clock.nsecsElapsed();
        change();
        const qint64 bindings = m_clock.nsecsElapsed() - before;
        m_window->update();
        QTimer::singleShot(2000, &m_loop, &QEventLoop::quit);
        if (m_end < 0)
            m_loop.exec();
        return m_end < 0 || m_start < 0 ? -1 : (bindings + (m_end - m_start)) / 1e6;
    }

private:
    QQuickWindow *m_window;
    QElapsedTimer m_clock;
    QEventLoop m_loop;
    qint64 m_start = -1;
    qint64 m_end = -1;
};

// Plays the character's strokes as a 60 fps animation would show them.
FrameTimes playFrames(FrameClock &clock, QObject *view)
{
    FrameTimes times;
    const int strokes = view->property("strokeCount").toInt();
    QMetaObject::invokeMethod(view, "replay");
    QMetaObject::invokeMethod(view, "pause");
    for (int stroke = 0; stroke < strokes; ++stroke) {
        QVariant duration;
        QMetaObject::invokeMethod(view, "strokeDuration", Q_RETURN_ARG(QVariant, duration), Q_ARG(QVariant, stroke));
        const int frames = qMax(1, int(duration.toDouble() / (1000.0 / 60)));
        for (int f = 1; f <= frames; ++f) {
            ++times.asked;
            const double ms = clock.frame([&] {
                view->setProperty("drawn", stroke);
                view->setProperty("partial", double(f) / (frames + 1));
            });
            if (ms >= 0)
                times.ms << ms;
        }
    }
    return times;
}

// Plays each character's animation in its own scene and prints its frames;
// the scenes are gone when it returns. 0 when every scene could be made.
int playCharacters()
{
    out() << "\n== Stroke order: one frame of the animation (target: no frame over 16 ms) ==\n";
    StrokeReader reader(QStringLiteral(PB_REAL_DB));
    if (!reader.hasData()) {
        out() << "no stroke data in " << PB_REAL_DB << "\n";
        return 1;
    }
    QQuickView window;
    window.rootContext()->setContextProperty(QStringLiteral("strokeOrder"), &reader);
    window.resize(420, 480);
    window.show();
    // From light to dense; 鱻 has the most strokes in the data (33).
    for (const char *character : {"人", "我", "龍", "鱻"}) {
        QQmlComponent component(window.engine());
        component.setData(QString::fromLatin1(scene).arg(QString::fromUtf8(character)).toUtf8(),
                          QUrl::fromLocalFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/bench.qml")));
        QObject *root = component.create();
        if (!root) {
            out() << component.errorString();
            return 1;
        }
        window.setContent(QUrl(), &component, root);
        QObject *view = root->property("view").value<QObject *>();
        FrameClock clock(&window);
        clock.frame([] {}); // the first frame builds every shape
        const FrameTimes t = playFrames(clock, view);
        const double worst = t.percentile(1.0);
        out() << QString::asprintf("%s %2d strokes %4d/%4d frames  median %6.2f ms  p99 %6.2f ms  max %6.2f ms"
                                   "  max/16 ms %.2f  %s\n",
                                   character, view->property("strokeCount").toInt(), int(t.ms.size()), t.asked,
                                   t.percentile(0.5), t.percentile(0.99), worst, worst / 16.0,
                                   worst <= 16.0 ? "pass" : "SHORT");
    }
    out() << "(scene graph: " << (window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                                     ? "software" : "hardware")
          << " renderer; frame = properties set + polish, sync, render and hand-over)\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SceneWarnings::install();
    const int status = playCharacters();
    out().flush();
    // After the scenes' teardown, which warns too if it warns at all.
    return status != 0 ? status : SceneWarnings::report();
}
