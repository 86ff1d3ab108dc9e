#ifndef QMLWARNINGCHECK_H
#define QMLWARNINGCHECK_H

#include <QString>
#include <QtTest>

#include "qmlwarnings.h"

// Any warning the QML engine reports while a scene test runs (a binding or
// polish loop, a ReferenceError or TypeError, a bad assignment) fails the
// test function that was running, its set-up and tear-down included (see
// isQmlEngineWarning). What the scene's own code logs with console.warn is
// not one of these, and stays the business of QTest::ignoreMessage.
namespace QmlWarningCheck {

inline bool isEngineWarning(QtMsgType type, const QString &message)
{
    return isQmlEngineWarning(type, message);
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
