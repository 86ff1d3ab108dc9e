/*
 * Checks a list model that owns the QObjects put into it: what it reports to views, and when it
 * deletes what it no longer holds. Lists are built on the heap by makeList() and handed over;
 * QPointers to the same objects, which turn null on deletion, then show through alive() what is
 * left. A short list is deleted before the replacing call returns, while a long one goes in slices
 * as the event loop turns. Where a model is filled first, the spies are set up after that, so they
 * count just the change under test.
 */
#include <QJSEngine>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QtTest>

#include "qobjectlistmodel.h"

namespace {

// Makes n parentless objects named "0" to n - 1, in a list that the model takes over. watch is
// added to, not cleared, so one list can follow several batches.
QObjectList *makeList(int n, QList<QPointer<QObject>> *watch = nullptr)
{
    auto *list = new QObjectList;
    for (int i = 0; i < n; ++i) {
        auto *object = new QObject;
        object->setObjectName(QString::number(i));
        list->append(object);
        if (watch)
            watch->append(object);
    }
    return list;
}

int alive(const QList<QPointer<QObject>> &watch)
{
    int n = 0;
    for (const auto &p : watch)
        n += !p.isNull();
    return n;
}

} // namespace

class TestQObjectListModel : public QObject
{
    Q_OBJECT

private slots:
    void roleAndData();
    void replaceList_data();
    void replaceList();
    void clearAndDeleteAsync_data();
    void clearAndDeleteAsync();
    void objectsOutliveTheReset();
    void longListsAreDeletedInSlices();
    void oneRowChanges_data();
    void oneRowChanges();
    void appendNotifiesInsertion();
    void nullEntriesAreSkipped();
    void destructorDeletesEverything();
    void getOutOfRange();
    void ignoresNullOrOwnList();
    void objectsHandedToQmlStayTheModels();
};

void TestQObjectListModel::roleAndData()
{
    QObjectListModel model;
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{33, "object"}}));
    model.onSetObjectListAsync(makeList(2));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1), 33).value<QObject *>()->objectName(), QStringLiteral("1"));
    for (int role : {32, 34})
        QVERIFY(!model.data(model.index(0), role).isValid());
    // Rows outside the list, asked through another model's index.
    QObjectListModel other;
    // Row 2 exists in the five-row model but not in this two-row one, so data() has to check the
    // row against its own list.
    other.onSetObjectListAsync(makeList(5));
    QVERIFY(!model.data(other.index(2), 33).isValid());
    QVERIFY(!model.data(QModelIndex(), 33).isValid());
}

void TestQObjectListModel::replaceList_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("countSignals");
    // Equal sizes still replace all the objects, so a reset is due, but the count is the same and
    // countChanged stays silent.
    QTest::newRow("5 -> 5") << 5 << 5 << 0;
    QTest::newRow("5 -> 0") << 5 << 0 << 1;
    QTest::newRow("0 -> 0") << 0 << 0 << 0;
    QTest::newRow("0 -> 3") << 0 << 3 << 1;
}

void TestQObjectListModel::replaceList()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, countSignals);

    QObjectListModel model;
    QList<QPointer<QObject>> old;
    model.onSetObjectListAsync(makeList(before, &old));

    QSignalSpy count(&model, &QObjectListModel::countChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.onSetObjectListAsync(makeList(after));
    QCOMPARE(count.size(), countSignals);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(alive(old), 0);
    QCOMPARE(model.count(), after);
}

void TestQObjectListModel::clearAndDeleteAsync_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("countSignals");
    QTest::newRow("three entries") << 3 << 1;
    QTest::newRow("empty") << 0 << 0;
}

void TestQObjectListModel::clearAndDeleteAsync()
{
    QFETCH(int, before);
    QFETCH(int, countSignals);

    QObjectListModel model;
    QList<QPointer<QObject>> old;
    model.onSetObjectListAsync(makeList(before, &old));
    QSignalSpy count(&model, &QObjectListModel::countChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.onClearAndDeleteAsync();
    QCOMPARE(model.count(), 0);
    QCOMPARE(count.size(), countSignals);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(alive(old), 0);
}

// A view drops its delegates when it hears of the reset; the delegates
// are still bound to the old objects until then.
void TestQObjectListModel::objectsOutliveTheReset()
{
    QObjectListModel model;
    QList<QPointer<QObject>> old;
    int aliveAtReset = -1;
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { aliveAtReset = alive(old); });

    model.onSetObjectListAsync(makeList(2, &old));
    model.onSetObjectListAsync(makeList(1));
    QCOMPARE(aliveAtReset, 2);
    QCOMPARE(alive(old), 0);

    // Follows the one object now in the model. aliveAtReset still holds 2 from the last reset, so
    // the 1 below can only come from this clear.
    old.clear();
    old.append(model.get(0));
    model.onClearAndDeleteAsync();
    QCOMPARE(aliveAtReset, 1);
    QCOMPARE(alive(old), 0);
}

// A replaced list of thousands of entries is deleted a slice per turn of
// the event loop, never in one go; what is left goes with the model.
void TestQObjectListModel::longListsAreDeletedInSlices()
{
    // Three full slices and one object more, so a single list needs at least four turns.
    constexpr int kLong = 3 * QObjectListModel::kDeleteSlice + 1;
    QList<QPointer<QObject>> first, second;
    int slices = 0;
    {
        QObjectListModel model;
        model.onSetObjectListAsync(makeList(kLong, &first));
        model.onSetObjectListAsync(makeList(kLong, &second));
        model.onSetObjectListAsync(makeList(2));
        QCOMPARE(model.count(), 2);
        QCOMPARE(alive(first), kLong);
        int previous = alive(first) + alive(second);
        while (previous > 0) {
            QCoreApplication::processEvents();
            const int now = alive(first) + alive(second);
            QVERIFY2(previous - now <= QObjectListModel::kDeleteSlice, qPrintable(QString::number(previous - now)));
            // The older list goes first.
            QVERIFY(alive(first) == 0 || alive(second) == kLong);
            // Counts only turns that deleted something, as a turn may pass without a slice.
            slices += now < previous;
            previous = now;
            // Stop halfway: even two full slices leave kDeleteSlice + 1 objects of the first list,
            // and all of the second, for the model's destructor.
            if (slices == 2)
                break;
        }
        QVERIFY(alive(second) > 0);
    }
    QCOMPARE(slices, 2);
    QCOMPARE(alive(first) + alive(second), 0);

    // Left alone, the event loop deletes them all.
    QObjectListModel model;
    // first still holds the null pointers from the part above; they count as dead, so only the new
    // objects matter.
    model.onSetObjectListAsync(makeList(kLong, &first));
    model.onSetObjectListAsync(makeList(1));
    QTRY_COMPARE(alive(first), 0);
    QCOMPARE(model.count(), 1);
}

void TestQObjectListModel::oneRowChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("aliveAfter");
    QTest::newRow("move up") << "move 3 0" << "3012" << 4;
    // The second number is where the object ends up, counted after the move: "move 0 2" turns 0123
    // into 1203, with 0 at index 2. beginMoveRows() would want 3 for the same move.
    QTest::newRow("move down") << "move 0 2" << "1203" << 4;
    QTest::newRow("move to itself") << "move 1 1" << "0123" << 4;
    // aliveAfter counts the four original objects, not the inserted one.
    QTest::newRow("insert") << "insert 1" << "0x123" << 4;
    QTest::newRow("remove two") << "remove 1 2" << "03" << 2;
    // Row 3 exists but a second one after it does not; the request is refused whole, not cut down
    // to row 3.
    QTest::newRow("remove past the end") << "remove 3 2" << "0123" << 4;
}

void TestQObjectListModel::oneRowChanges()
{
    QFETCH(QString, change);
    QFETCH(QString, order);
    QFETCH(int, aliveAfter);

    QObjectListModel model;
    QList<QPointer<QObject>> held;
    model.onSetObjectListAsync(makeList(4, &held));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const QStringList words = change.split(QLatin1Char(' '));
    // "insert 1" has no third word; value() then gives an empty string and b is 0, where at()
    // would be out of range.
    const int a = words.at(1).toInt(), b = words.value(2).toInt();
    if (words.at(0) == QLatin1String("move")) {
        model.moveObject(a, b);
    } else if (words.at(0) == QLatin1String("insert")) {
        auto *object = new QObject;
        object->setObjectName(QStringLiteral("x"));
        model.insertObject(a, object);
    } else {
        model.removeObjects(a, b);
    }
    QString seen;
    for (int i = 0; i < model.count(); ++i)
        seen += model.get(i)->objectName();
    QCOMPARE(seen, order);
    QCOMPARE(alive(held), aliveAfter);
    // A reset would make views rebuild all their delegates, so these changes must get by without
    // one.
    QCOMPARE(reset.size(), 0);
}

void TestQObjectListModel::appendNotifiesInsertion()
{
    QObjectListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy count(&model, &QObjectListModel::countChanged);
    model.onAppendAsync(new QObject);
    model.onAppendAsync(new QObject);
    QCOMPARE(model.count(), 2);
    QCOMPARE(count.size(), 2);
    QCOMPARE(inserted.size(), 2);
    // Arguments 1 and 2 of rowsInserted are the first and last new row: the second append adds row
    // 1 alone.
    QCOMPARE(inserted.at(1).at(1).toInt(), 1);
    QCOMPARE(inserted.at(1).at(2).toInt(), 1);
}

void TestQObjectListModel::nullEntriesAreSkipped()
{
    QObjectListModel model;
    auto *list = makeList(2);
    list->insert(1, nullptr);
    model.onSetObjectListAsync(list);
    // A null entry keeps its row: the variant is valid and holds a null pointer, unlike the
    // invalid one for a row outside the list.
    QVERIFY(model.data(model.index(1), 33).isValid());
    QCOMPARE(model.data(model.index(1), 33).value<QObject *>(), nullptr);
    model.onAppendAsync(nullptr);
    model.onClearAndDeleteAsync();
    model.onSetObjectListAsync(new QObjectList{nullptr});
    model.clearAndDelete();
    QCOMPARE(model.count(), 0);
}

void TestQObjectListModel::destructorDeletesEverything()
{
    QList<QPointer<QObject>> held;
    {
        QObjectListModel model;
        model.onSetObjectListAsync(makeList(3, &held));
        auto *appended = new QObject;
        held.append(appended);
        model.onAppendAsync(appended);
    }
    QCOMPARE(alive(held), 0);
}

void TestQObjectListModel::getOutOfRange()
{
    QObjectListModel model;
    model.onSetObjectListAsync(makeList(2));
    QCOMPARE(model.get(1)->objectName(), QStringLiteral("1"));
    QCOMPARE(model.get(-1), nullptr);
    QCOMPARE(model.get(2), nullptr);
}

void TestQObjectListModel::ignoresNullOrOwnList()
{
    QObjectListModel model;
    QList<QPointer<QObject>> held;
    auto *list = makeList(2, &held);
    model.onSetObjectListAsync(list);
    model.onSetObjectListAsync(nullptr);
    // This list is already in use; replacing it by itself in the usual way would delete the very
    // objects about to be shown.
    model.onSetObjectListAsync(list);
    QCOMPARE(model.count(), 2);
    QCOMPARE(alive(held), 2);
}

void TestQObjectListModel::objectsHandedToQmlStayTheModels()
{
    QObjectListModel model;
    QList<QPointer<QObject>> held;
    model.onSetObjectListAsync(makeList(1, &held));
    {
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("list"), &model);
        // QML takes ownership of a parentless object returned from a method call unless told
        // otherwise, so its garbage collector could delete an entry the model still holds.
        QQmlExpression expression(engine.rootContext(), nullptr, QStringLiteral("list.get(0).objectName"));
        QCOMPARE(expression.evaluate().toString(), QStringLiteral("0"));
        engine.collectGarbage();
        // The engine deletes through deleteLater(), so pending deletions have to be carried out
        // before the check means anything.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!held.first().isNull());
    }
    // The engine is gone and the object is still the model's to delete.
    QVERIFY(!held.first().isNull());
}

QTEST_GUILESS_MAIN(TestQObjectListModel)
#include "tst_qobjectlistmodel.moc"
