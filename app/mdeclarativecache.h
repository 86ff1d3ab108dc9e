#ifndef MDECLARATIVECACHE_H
#define MDECLARATIVECACHE_H

class QGuiApplication;

// Start-up booster: hands out the process's application object. A phone
// platform could pre-create it in a launcher and pass it on; on a plain
// desktop it is simply made here. The caller owns the object and deletes it
// after everything else.
class MDeclarativeCache
{
public:
    static QGuiApplication *qApplication(int &argc, char **argv);
};

#endif // MDECLARATIVECACHE_H
