#include "mdeclarativecache.h"

#include <QGuiApplication>

QGuiApplication *MDeclarativeCache::qApplication(int &argc, char **argv)
{
    // QQuickView needs no widgets, so the lighter application class will do.
    return new QGuiApplication(argc, argv);
}
