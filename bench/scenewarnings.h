#ifndef SCENEWARNINGS_H
#define SCENEWARNINGS_H

#include <cstdio>

#include <QString>
#include <QtGlobal>

#include "qmlwarnings.h"

// A benchmark scene prints every warning, and the QML engine's warnings
// about the scene (see isQmlEngineWarning) are counted: the program says
// how many there were after its figures and ends with status 1 if any,
// as a scene test would fail.
namespace SceneWarnings {

inline int &count()
{
    static int warnings = 0;
    return warnings;
}

inline void install()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type < QtWarningMsg)
            return;
        std::fprintf(stderr, "%s\n", qPrintable(message));
        if (isQmlEngineWarning(type, message))
            ++count();
    });
}

// The line to print last and the program's status.
inline int report()
{
    if (count() == 0)
        return 0;
    std::printf("QML warnings in the scene: %d (each printed above); the scene should have none\n", count());
    return 1;
}

} // namespace SceneWarnings

#endif // SCENEWARNINGS_H
