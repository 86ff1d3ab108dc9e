/*
 * Hosts the QML scene in a window: the scene path is looked up beside the executable, remembered
 * and loaded, and the window is then shown full screen or at a phone-like size. The orientation
 * setting is a hint reported to the platform and rotates nothing here. Load the scene before
 * showOnScreen(), because the size fallback there applies only when loading has left the window
 * without one.
 */
#include "qmlapplicationviewer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QUrl>

class QmlApplicationViewer::Private
{
public:
    QString sceneFile;
    OrientationMode orientationMode = PortraitLocked;
};

QmlApplicationViewer::QmlApplicationViewer(QWindow *parent)
    : QQuickView(parent), d(new Private)
{
    // Qt.quit() merely emits this signal, so without the connection the call would leave the
    // window open.
    connect(engine(), &QQmlEngine::quit, this, &QWindow::close);
    setResizeMode(QQuickView::SizeRootObjectToView);
}

QmlApplicationViewer::~QmlApplicationViewer()
{
    delete d;
}

QString QmlApplicationViewer::resolveInstalledPath(const QString &path) const
{
    const QString candidate =
        QStringLiteral("%1/../%2").arg(QCoreApplication::applicationDirPath(), path);
    // With the program in /opt/pb/bin, qml/main.qml is tried as /opt/pb/bin/../qml/main.qml.
    return QFileInfo::exists(candidate) ? candidate : path;
}

void QmlApplicationViewer::setSceneFile(const QString &file)
{
    d->sceneFile = resolveInstalledPath(file);
    setSource(QUrl::fromLocalFile(d->sceneFile));
}

QString QmlApplicationViewer::sceneFile() const
{
    return d->sceneFile;
}

void QmlApplicationViewer::setOrientationMode(OrientationMode mode)
{
    Qt::ScreenOrientation orientation;
    switch (mode) {
    case PortraitLocked:
        orientation = Qt::PortraitOrientation;
        break;
    case LandscapeLocked:
        orientation = Qt::LandscapeOrientation;
        break;
    // Catches Automatic and out-of-range values alike: 7 is stored as Automatic.
    default:
        // Follow the device: the primary orientation is the "unlocked" one.
        mode = Automatic;
        orientation = Qt::PrimaryOrientation;
        break;
    }
    d->orientationMode = mode;
    reportContentOrientationChange(orientation);
}

QmlApplicationViewer::OrientationMode QmlApplicationViewer::orientationMode() const
{
    return d->orientationMode;
}

bool QmlApplicationViewer::wantsFullScreen()
{
    const QByteArray forced = qgetenv("PLUMBLOSSOM_FULLSCREEN");
    // Unset or empty leaves the choice to the platform; 0 forces a window even on eglfs.
    if (!forced.isEmpty())
        return forced == "1";
    // Platforms without a window manager are the phone-like ones: one
    // application owns the screen.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("eglfs") || platform == QLatin1String("linuxfb");
}

void QmlApplicationViewer::showOnScreen()
{
    if (wantsFullScreen()) {
        showFullScreen();
        return;
    }
    // A phone-shaped window unless the scene or the caller chose a size.
    if (width() < 1 || height() < 1)
        resize(480, 800);
    setMinimumSize(QSize(320, 400));
    show();
}
