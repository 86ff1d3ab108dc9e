#ifndef QMLWARNINGCHECK_H
#define QMLWARNINGCHECK_H

#include <QRegularExpression>
#include <QString>
#include <QtTest>

// Any warning the QML engine reports while a scene test runs (a binding or
// polish loop, a ReferenceError or TypeError, a bad assignment) fails the
// test function that was running, its set-up and tear-down included. The
// engine's warnings name their place ("Page.qml:146:5: ..."); what the
// scene's own code logs with console.warn does not, and stays the business
// of QTest::ignoreMessage.
namespace QmlWarningCheck {

inline bool isEngineWarning(QtMsgType type, const QString &message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    static const QRegularExpression located(QStringLiteral(R"((\.(qml|js)|<Unknown File>):(\d+:)*\s)"));
    return located.match(message).hasMatch();
}

inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // QTest's own handler logs the message first.
    if (previousHandler())
        previousHandler()(type, context, message);
    if (isEngineWarning(type, message) && QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("QML warning: ") + message), __FILE__, __LINE__);
}

// Called from a test's initTestCase (QTest's handler is in place by then).
inline void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousHandler() = qInstallMessageHandler(handle);
}

} // namespace QmlWarningCheck

#endif // QMLWARNINGCHECK_H
