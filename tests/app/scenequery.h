#ifndef SCENEQUERY_H
#define SCENEQUERY_H

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QtTest>

// Finding and tapping items of a running scene, shared by the scene tests.

// The visible items named `objectName` under `from` (the whole window when
// null), breadth first.
inline QList<QQuickItem *> visibleSceneItems(QQuickWindow *window, const QString &objectName,
                                             QQuickItem *from = nullptr)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending{from ? from : window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == objectName && item->isVisible())
            found.append(item);
        pending += item->childItems();
    }
    return found;
}

// A left click in the middle of the item.
inline void clickSceneItem(QQuickWindow *window, QQuickItem *target)
{
    const QPoint centre =
        target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
}

#endif // SCENEQUERY_H
