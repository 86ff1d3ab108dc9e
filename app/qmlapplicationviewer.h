#ifndef QMLAPPLICATIONVIEWER_H
#define QMLAPPLICATIONVIEWER_H

#include <QQuickView>
#include <QString>

class TestQmlApplicationViewer;

// The window that shows the QML scene: finds the scene beside the installed
// executable, keeps the root item the size of the window, closes when the
// scene calls Qt.quit() and shows itself in the way the platform expects.
class QmlApplicationViewer : public QQuickView
{
    Q_OBJECT

public:
    enum OrientationMode {
        PortraitLocked = 0,
        LandscapeLocked = 1,
        Automatic = 2
    };

    explicit QmlApplicationViewer(QWindow *parent = nullptr);
    ~QmlApplicationViewer() override;

    // Resolves the file against the installation directory, remembers it
    // and loads it; the root object is available as soon as this returns.
    void setSceneFile(const QString &file);
    QString sceneFile() const;

    // Any value from Automatic upwards means Automatic.
    void setOrientationMode(OrientationMode mode);
    OrientationMode orientationMode() const;

    // Full screen on phone-like platforms (eglfs, linuxfb) or when
    // PLUMBLOSSOM_FULLSCREEN=1; a normal resizable window elsewhere.
    void showOnScreen();
    static bool wantsFullScreen();

private:
    // "<applicationDirPath>/../<path>" when something exists there, else
    // the path unchanged (then relative to the working directory).
    QString resolveInstalledPath(const QString &path) const;

    class Private;
    Private *d;

    friend class ::TestQmlApplicationViewer;
};

#endif // QMLAPPLICATIONVIEWER_H
