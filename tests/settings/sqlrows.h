#ifndef SQLROWS_H
#define SQLROWS_H

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

// Runs SQL on a connection of its own (read-write, so that a journal left
// by a killed writer is rolled back first, as any user of the file would;
// the file is created when missing) and returns every row, each value as text.
inline QList<QStringList> query(const QString &path, const char *sql)
{
    QList<QStringList> rows;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            rows << row;
        }
    } else {
        qWarning() << "test query failed:" << sql << sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

#endif // SQLROWS_H
