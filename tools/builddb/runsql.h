#ifndef RUNSQL_H
#define RUNSQL_H

#include <QTextStream>

#include <sqlite3.h>

// Runs statements without results for the builder; says on stderr which
// one failed and why.
inline bool runSql(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    QTextStream(stderr) << "SQL failed: " << sql << ": " << message << Qt::endl;
    sqlite3_free(message);
    return false;
}

#endif // RUNSQL_H
