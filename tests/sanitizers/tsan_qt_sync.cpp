// Linked into the test programs of a ThreadSanitizer build only.
//
// Debian's Qt is not built with ThreadSanitizer, and its QMutex works on
// futexes inside the library, so TSan never sees the locks that order a
// posted event against its delivery, or a connection against a signal that
// uses it. Every hand-over through Qt would then be reported as a race in
// whatever code touches the data on the other side: our own code. Rather
// than suppress our code, this file tells TSan where those orderings are:
// each emission, each delivery, each queued invocation, each connection and
// the end of QThread::wait() acquires and releases one shared token. That
// stands for Qt's locks, so races in our code that no Qt hand-over orders
// are still reported.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

// Qt's hook for signal emissions (private API, stable since Qt 5.15).
struct QSignalSpyCallbackSet
{
    typedef void (*BeginCallback)(QObject *caller, int signal_or_method_index, void **argv);
    typedef void (*EndCallback)(QObject *caller, int signal_or_method_index);
    BeginCallback signal_begin_callback, slot_begin_callback;
    EndCallback signal_end_callback, slot_end_callback;
};
void Q_CORE_EXPORT qt_register_signal_spy_callbacks(QSignalSpyCallbackSet *callback_set);

namespace {

char qtLocks;

void handOver()
{
    __tsan_acquire(&qtLocks);
    __tsan_release(&qtLocks);
}

void onSignal(QObject *, int, void **) { handOver(); }

bool onDelivery(void **)
{
    handOver();
    return false; // never consume the event
}

template <typename Function>
Function real(const char *mangled)
{
    void *symbol = dlvsym(RTLD_NEXT, mangled, "Qt_6");
    if (!symbol)
        qFatal("tsan_qt_sync: %s not found", mangled);
    return reinterpret_cast<Function>(symbol);
}

const bool registered = [] {
    static QSignalSpyCallbackSet callbacks = {onSignal, nullptr, nullptr, nullptr};
    qt_register_signal_spy_callbacks(&callbacks);
    QInternal::registerCallback(QInternal::EventNotifyCallback, onDelivery);
    return true;
}();

} // namespace

// Calls from our code into Qt that post or connect: order what the caller
// did before them, then forward to Qt's own definition.

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot,
                                   Qt::ConnectionType type, void *ret)
{
    using Fn = bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);
    static const Fn forward = real<Fn>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    handOver();
    const bool result = forward(object, slot, type, ret);
    handOver();
    return result;
}

bool QMetaObject::invokeMethod(QObject *obj, const char *member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument val0, QGenericArgument val1,
                               QGenericArgument val2, QGenericArgument val3, QGenericArgument val4,
                               QGenericArgument val5, QGenericArgument val6, QGenericArgument val7,
                               QGenericArgument val8, QGenericArgument val9)
{
    using Fn = bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument,
                        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                        QGenericArgument, QGenericArgument);
    static const Fn forward = real<Fn>(
        "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument"
        "16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    handOver();
    const bool result = forward(obj, member, type, ret, val0, val1, val2, val3, val4, val5, val6,
                                val7, val8, val9);
    handOver();
    return result;
}

QMetaObject::Connection QObject::connectImpl(const QObject *sender, void **signal,
                                             const QObject *receiver, void **slotPtr,
                                             QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                             const int *types, const QMetaObject *senderMetaObject)
{
    using Fn = QMetaObject::Connection (*)(const QObject *, void **, const QObject *, void **,
                                           QtPrivate::QSlotObjectBase *, Qt::ConnectionType,
                                           const int *, const QMetaObject *);
    static const Fn forward = real<Fn>(
        "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    handOver();
    QMetaObject::Connection connection =
        forward(sender, signal, receiver, slotPtr, slot, type, types, senderMetaObject);
    handOver();
    return connection;
}

bool QThread::wait(QDeadlineTimer deadline)
{
    using Fn = bool (*)(QThread *, QDeadlineTimer);
    static const Fn forward = real<Fn>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool finished = forward(this, deadline);
    // The thread's last work happened before it finished.
    handOver();
    return finished;
}
