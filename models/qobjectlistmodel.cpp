#include "qobjectlistmodel.h"

#include <QQmlEngine>
#include <QScopedPointer>
#include <QTimer>

#include <algorithm>

QObjectListModel::QObjectListModel(QObject *parent)
    : QAbstractListModel(parent), m_objects(new QObjectList)
{
    qRegisterMetaType<QObjectList *>("QObjectList*");
}

QObjectListModel::~QObjectListModel()
{
    for (qsizetype i = m_discardedFrom; i < m_discarded.size(); ++i)
        delete m_discarded.at(i);
    clearAndDelete();
    delete m_objects;
}

int QObjectListModel::rowCount(const QModelIndex &) const
{
    return count();
}

QVariant QObjectListModel::data(const QModelIndex &index, int role) const
{
    if (role != ObjectRole || index.row() < 0 || index.row() >= count())
        return QVariant();
    return QVariant::fromValue(m_objects->at(index.row()));
}

QHash<int, QByteArray> QObjectListModel::roleNames() const
{
    return {{ObjectRole, QByteArrayLiteral("object")}};
}

QObject *QObjectListModel::get(int i) const
{
    if (i < 0 || i >= count())
        return nullptr;
    QObject *object = m_objects->at(i);
    // A parentless object returned to QML would otherwise be owned, and
    // eventually deleted, by the JavaScript collector; the model owns it.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

void QObjectListModel::clearAndDelete()
{
    for (QObject *object : std::as_const(*m_objects))
        delete object;
    m_objects->clear();
}

void QObjectListModel::onAppendAsync(QObject *object)
{
    insertObject(count(), object);
}

void QObjectListModel::insertObject(int row, QObject *object)
{
    row = qBound(0, row, count());
    beginInsertRows(QModelIndex(), row, row);
    m_objects->insert(row, object);
    endInsertRows();
    emit countChanged();
}

void QObjectListModel::moveObject(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // Qt names the destination as the row the moved one goes before.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_objects->move(from, to);
    endMoveRows();
}

void QObjectListModel::removeObjects(int row, int count)
{
    if (row < 0 || count <= 0 || row + count > this->count())
        return;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const QObjectList removed = m_objects->mid(row, count);
    m_objects->remove(row, count);
    endRemoveRows();
    qDeleteAll(removed);
    emit countChanged();
}

void QObjectListModel::onSetObjectListAsync(QObjectList *objects)
{
    // A null list would break the "never null" invariant; handing back our
    // own container would make us delete what we are about to adopt.
    if (!objects || objects == m_objects)
        return;
    replaceList(objects);
}

void QObjectListModel::discard(const QObjectList &objects)
{
    if (objects.size() <= kDeleteSlice && m_discardedFrom == m_discarded.size()) {
        qDeleteAll(objects);
        return;
    }
    m_discarded += objects;
    if (!m_sliceQueued) {
        m_sliceQueued = true;
        // A zero timer, not a posted event: the loop handles the window's
        // frames and other timers between two slices.
        QTimer::singleShot(0, this, &QObjectListModel::deleteSlice);
    }
}

void QObjectListModel::deleteSlice()
{
    m_sliceQueued = false;
    const qsizetype end = std::min(m_discarded.size(), m_discardedFrom + kDeleteSlice);
    for (; m_discardedFrom < end; ++m_discardedFrom)
        delete m_discarded.at(m_discardedFrom);
    if (m_discardedFrom < m_discarded.size()) {
        m_sliceQueued = true;
        QTimer::singleShot(0, this, &QObjectListModel::deleteSlice);
        return;
    }
    m_discarded.clear();
    m_discardedFrom = 0;
}

void QObjectListModel::onClearAndDeleteAsync()
{
    replaceList(new QObjectList);
}

void QObjectListModel::replaceList(QObjectList *objects)
{
    const int oldCount = count();
    beginResetModel();
    QScopedPointer<QObjectList> old(m_objects);
    m_objects = objects;
    endResetModel();
    // Views drop their delegates on the reset; only then do the objects go,
    // so no delegate is ever bound to a deleted object.
    discard(*old);
    if (count() > 0)
        emit dataChanged(index(0, 0), index(count() - 1, 0));
    if (count() != oldCount)
        emit countChanged();
}
