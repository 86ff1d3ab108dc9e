#ifndef SETTINGSFILES_H
#define SETTINGSFILES_H

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

// Shapes a settings file the way another program (or damage) might.
inline void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// The file's bytes, to show it was left untouched.
inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#endif // SETTINGSFILES_H
