#ifndef NAVIGATIONWIRING_H
#define NAVIGATIONWIRING_H

#include <QObject>

// Word-to-word navigation: the scene's two lookup requests to the engine
// and the two answers back, queued like the other requests. Shared by
// start-up and the scene tests so both wire the same way.
inline bool connectWordNavigation(QObject *root, QObject *dict)
{
    bool ok = true;
    ok &= bool(QObject::connect(root, SIGNAL(findWordAsync(QString)), dict,
                                SLOT(onFindWordAsync(QString)), Qt::QueuedConnection));
    ok &= bool(QObject::connect(root, SIGNAL(requestCharacterReadingsAsync(QString, QString)), dict,
                                SLOT(onRequestCharacterReadingsAsync(QString, QString)),
                                Qt::QueuedConnection));
    ok &= bool(QObject::connect(dict, SIGNAL(wordFound(QVariant)), root,
                                SLOT(onWordFound(QVariant)), Qt::QueuedConnection));
    ok &= bool(QObject::connect(dict, SIGNAL(characterReadingsFound(QVariant)), root,
                                SLOT(onCharacterReadingsFound(QVariant)), Qt::QueuedConnection));
    return ok;
}

#endif // NAVIGATIONWIRING_H
