#ifndef QMLWARNINGS_H
#define QMLWARNINGS_H

#include <QRegularExpression>
#include <QString>
#include <QtGlobal>

// Whether a message is a warning of the QML engine about the scene: a
// binding or polish loop, a ReferenceError or TypeError, a bad assignment.
// The engine names the place ("HistoryPage.qml:146:5: ..."); what the
// scene's own code logs with console.warn does not. The scene tests fail
// on these, and the benchmark scenes count them.
inline bool isQmlEngineWarning(QtMsgType type, const QString &message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    static const QRegularExpression located(QStringLiteral(R"((\.(qml|js)|<Unknown File>):(\d+:)*\s)"));
    return located.match(message).hasMatch();
}

#endif // QMLWARNINGS_H
