#ifndef SQLWRITE_H
#define SQLWRITE_H

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

// Small helpers for the converters that add tables to words.db.

inline bool execSql(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(message));
    sqlite3_free(message);
    return false;
}

inline void bindUtf8(sqlite3_stmt *stmt, int parameter, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A prepared statement that finalizes itself; false when it could not be prepared.
class SqlStatement
{
public:
    SqlStatement(sqlite3 *db, const char *sql, QString *error) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            *error = QStringLiteral("%1: %2").arg(QString::fromUtf8(sql),
                                                  QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~SqlStatement() { sqlite3_finalize(m_stmt); }
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    operator sqlite3_stmt *() const { return m_stmt; }

    // Steps an INSERT once and resets it for the next row.
    bool run(QString *error)
    {
        const bool done = sqlite3_step(m_stmt) == SQLITE_DONE;
        if (!done)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
        return done;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Opens the database at `path` and runs `write` inside one transaction.
template <typename Write>
bool writeInTransaction(const QString &path, Write &&write, QString *error)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (!ok)
        *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
    ok = ok && execSql(db, "PRAGMA journal_mode=OFF", error) && execSql(db, "PRAGMA synchronous=OFF", error)
         && execSql(db, "BEGIN", error) && write(db, error) && execSql(db, "COMMIT", error);
    sqlite3_close(db);
    return ok;
}

#endif // SQLWRITE_H
