#ifndef SCENEWIRING_H
#define SCENEWIRING_H

#include <QQmlContext>
#include <QtQml>

#include "dictdb.h"
#include "handwriting.h"
#include "qobjectlistmodel.h"
#include "searchresult.h"
#include "settings.h"

// What start-up does for the scene, for tests that load the real one: the
// native types it may hold, and the objects it binds to.
inline void registerSceneTypes()
{
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
}

inline void publishToScene(QQmlContext *context, DictDb *dict, Settings *settings,
                           Handwriting *handwriting)
{
    context->setContextProperty(QStringLiteral("dict"), dict->status());
    context->setContextProperty(QStringLiteral("searchResults"), dict->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), dict->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), settings);
    context->setContextProperty(QStringLiteral("handwriting"), handwriting);
}

#endif // SCENEWIRING_H
