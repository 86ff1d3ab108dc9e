#ifndef USERTABLE_H
#define USERTABLE_H

#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// A feature's own table in the user's settings database (history, study
// cards, ...), on a connection of the feature's own.
//
// The file belongs to the user: it is opened, never created here (the
// settings object creates it at start-up), the only change ever made to
// its schema is creating this feature's table when it is missing, and a
// table of another shape is left exactly as found. A file whose preferences
// and favourites tables are not this program's is not used at all. When the table cannot
// be used, usable() is false and reason() says why in words for the user;
// the feature then stays off for the session and the rest of the app works.
//
// Waits up to kBusyTimeoutMs for another process's lock on every statement
// (see lockwait.h), until its owner, set up, switches the waits off for the
// GUI thread (LockWait::neverWait; the changes then wait in PendingWrites).
class UserTable
{
public:
    static constexpr int kBusyTimeoutMs = 5000;

    // `columns` are the column names in order; an existing table must have
    // exactly these, in this order. `createSql` makes the table (and may
    // carry indexes after a ';').
    UserTable(const QString &databasePath, const QString &table, const QString &createSql,
              const QStringList &columns);
    ~UserTable();
    UserTable(const UserTable &) = delete;
    UserTable &operator=(const UserTable &) = delete;

    bool usable() const { return m_db != nullptr; }
    // Turned off only because another program held the file at that moment.
    bool failedOnLock() const { return m_failedOnLock; }
    QString reason() const { return m_reason; }
    sqlite3 *handle() const { return m_db; }

    // Prepares a statement on this connection; null (and the reason set,
    // the table then unusable) when it cannot be prepared.
    sqlite3_stmt *prepare(const QString &sql);
    // Runs statements without results; false and a diagnostic line on failure.
    bool exec(const char *sql);

    // Turns the feature off for the rest of the session with this reason.
    void disable(const QString &reason);

private:
    bool open(const QString &databasePath);
    bool createUnderLock(const QString &table, const QString &createSql, bool *exists);
    bool tableExists(const QString &table, bool *exists);
    bool hasColumns(const QString &table, const QStringList &columns);
    QString sqliteError() const;

    sqlite3 *m_db = nullptr;
    QString m_reason;
    bool m_failedOnLock = false;
};

#endif // USERTABLE_H
