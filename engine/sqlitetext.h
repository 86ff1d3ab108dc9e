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

// Many short reads as one read transaction: each statement on its own would
// take and drop the file lock and check the file again, which costs more
// than the read itself. Does nothing inside a transaction already open.
class ReadTransaction
{
public:
    explicit ReadTransaction(sqlite3 *db)
        : m_db(sqlite3_get_autocommit(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
                   ? db
                   : nullptr)
    {
    }
    ~ReadTransaction()
    {
        if (m_db)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    sqlite3 *const m_db;
};

#endif // SQLITETEXT_H
