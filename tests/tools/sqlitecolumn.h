#ifndef SQLITECOLUMN_H
#define SQLITECOLUMN_H

#include <gtest/gtest.h>

#include <QStringList>

#include <sqlite3.h>

// The first column of every row a query gives, as text; a query that does
// not prepare fails the test.
inline QStringList sqliteColumn(sqlite3 *db, const char *sql)
{
    QStringList values;
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return values;
}

#endif // SQLITECOLUMN_H
