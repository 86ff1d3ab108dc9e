#ifndef QOBJECTLISTMODEL_H
#define QOBJECTLISTMODEL_H

#include <QAbstractListModel>
#include <QObject>
#include <QObjectList>

// Result lists cross from the engine's worker thread as plain pointers.
Q_DECLARE_METATYPE(QObjectList *)

// A list model over QObject pointers; a delegate reads its row's object
// under the role "object". The model owns the objects it holds and the
// QObjectList container, and deletes them when they are replaced, cleared
// or when the model is destroyed.
class QObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Role 33, the number scenes and views have always used for "object"
    // (Qt 4 counted user roles from 32).
    enum Roles { ObjectRole = 33 };

    explicit QObjectListModel(QObject *parent = nullptr);
    ~QObjectListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_objects->size()); }

    // Deletes every object and empties the list without telling any view;
    // only ever followed by a replacement of the list or by destruction.
    void clearAndDelete();

signals:
    void countChanged();

public slots:
    void onAppendAsync(QObject *object);
    void onSetObjectListAsync(QObjectList *objects);
    void onClearAndDeleteAsync();

public:
    // Out-of-range rows give nullptr (QML may ask for any row).
    Q_INVOKABLE QObject *get(int i) const;
    // The same for C++ readers, leaving the object's ownership alone.
    QObject *at(int i) const { return i >= 0 && i < count() ? m_objects->at(i) : nullptr; }

    // One-row changes for a model kept in step with a table, so a view
    // keeps its other delegates. The model owns what it is given; removed
    // objects are deleted once the views have heard of the removal.
    void insertObject(int row, QObject *object);
    void moveObject(int from, int to);
    void removeObjects(int row, int count);

    // A replaced list longer than this is deleted a slice at a time, one
    // slice per turn of the event loop, so the thread never stalls on it
    // (12,000 objects take about 10 ms to delete).
    static constexpr int kDeleteSlice = 500;

private:
    // Resets to the new list, then deletes the old list and its objects.
    void replaceList(QObjectList *objects);
    // Deletes replaced objects: a short list at once, a long one in slices.
    void discard(const QObjectList &objects);
    void deleteSlice();

    QObjectList *m_objects;
    QObjectList m_discarded; // replaced, not yet deleted, oldest first
    qsizetype m_discardedFrom = 0;
    bool m_sliceQueued = false;
};

#endif // QOBJECTLISTMODEL_H
