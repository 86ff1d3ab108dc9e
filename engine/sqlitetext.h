#ifndef SQLITETEXT_H
#define SQLITETEXT_H

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

// Text columns are UTF-8; NULL reads as an empty string.
inline QString columnText(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// Binds a text parameter as UTF-8 that SQLite copies.
inline void bindText(sqlite3_stmt *stmt, int parameter, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, parameter, utf8.constData(), -1, SQLITE_TRANSIENT);
}

#endif // SQLITETEXT_H
