/*
 * Tools for driving a DictDb from a test: post a request, wait with drainEngine, then read what an
 * EngineRecorder and a MessageLog gathered. The recorder follows the engine's own signals and
 * those of its status object in one list, so the order across the two can be compared. The log
 * takes over Qt's process-wide message handler for as long as it lives. Results come out of the
 * list models through column, one property at a time.
 */
#ifndef ENGINETESTHELPERS_H
#define ENGINETESTHELPERS_H

#include <QCoreApplication>
#include <QMutex>
#include <QQmlPropertyMap>
#include <QStringList>
#include <QtTest>

#include "dictdb.h"
#include "searchresult.h"

// Waits until every request queued to the engine so far has run and all it
// emitted has been delivered on this thread.
inline bool drainEngine(DictDb *engine, int timeoutMs = 30000)
{
    bool done = false;
    // The outer call runs behind the requests already posted to the engine's thread, and then
    // posts the inner one behind whatever the engine has sent to the application's thread. A
    // single hop would show that the engine had finished, not that its results had arrived.
    QMetaObject::invokeMethod(engine, [&done] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&done] { done = true; },
                                  Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    // qWaitFor processes events while it waits. A blocking wait would never deliver the inner
    // call, which needs this thread's event loop. False means the time ran out first.
    return QTest::qWaitFor([&done] { return done; }, timeoutMs);
}

// Records, in arrival order on the GUI thread, what the engine emits.
class EngineRecorder : public QObject
{
    Q_OBJECT
public:
    explicit EngineRecorder(DictDb *engine)
    {
        // With this as the context, a signal emitted on the engine's thread is queued to the
        // recorder's thread, so the lists are written from one thread and need no lock.
        connect(engine, &DictDb::searchInProgressChanged, this,
                [this] { events << QStringLiteral("searchInProgress"); });
        connect(engine, &DictDb::updatingCharacterComponentsChanged, this, [this] {
            events << QStringLiteral("updating");
        });
        // The GUI-thread mirror the scene binds to: each change, with its value.
        DictDbStatus *status = engine->status();
        connect(status, &DictDbStatus::searchInProgressChanged, this, [this, status] {
            events << QStringLiteral("status searching=%1").arg(status->searchInProgress());
        });
        connect(status, &DictDbStatus::updatingCharacterComponentsChanged, this, [this, status] {
            events << QStringLiteral("status updating=%1").arg(status->updatingCharacterComponents());
        });
        connect(engine, &DictDb::changeResultList, this, [this] { events << QStringLiteral("results"); });
        connect(engine, &DictDb::clearAndDeleteComponentCharacters, this,
                [this] { events << QStringLiteral("clear"); });
        connect(engine, &DictDb::appendComponentCharacters, this,
                [this] { events << QStringLiteral("append"); });
        connect(engine, &DictDb::extraInfoChanged, this, [this](const QVariant &payload) {
            events << QStringLiteral("extraInfo");
            extraInfo = payload.toString();
            // Kept beside the text because toString() would hide a payload sent as some other
            // convertible type.
            extraInfoType = payload.typeId();
        });
        connect(engine, &DictDb::classifiersChanged, this, [this](const QVariant &payload) {
            events << QStringLiteral("classifiers");
            classifiers = payload.toString();
        });
    }
    QStringList events;
    QString extraInfo;
    QString classifiers;
    int extraInfoType = 0;
};

// Collects diagnostics written on the debug stream, from any thread.
class MessageLog
{
public:
    // The pointer is set before the handler goes in, and the destructor works in the opposite
    // order. There is one pointer, so keep one log alive at a time.
    MessageLog() { instance() = this; previous = qInstallMessageHandler(handler); }
    ~MessageLog() { qInstallMessageHandler(previous); instance() = nullptr; }
    QStringList lines()
    {
        QMutexLocker lock(&mutex);
        // A copy, so the caller can walk it while other threads go on writing.
        return collected;
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        collected.clear();
    }

private:
    static MessageLog *&instance()
    {
        static MessageLog *log = nullptr;
        return log;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (MessageLog *log = instance()) {
            QMutexLocker lock(&log->mutex);
            log->collected << message;
        }
    }
    QtMessageHandler previous = nullptr;
    QMutex mutex;
    QStringList collected;
};

// Reads by property name, so it serves SearchResult rows and the property maps of component
// characters alike. A name the row lacks gives an empty string.
inline QStringList column(QObjectListModel *model, const char *property)
{
    QStringList values;
    for (int i = 0; i < model->count(); ++i)
        values << model->get(i)->property(property).toString();
    return values;
}

#endif // ENGINETESTHELPERS_H
