#include "usertable.h"

#include <QDebug>
#include <QFileInfo>

#include <sqlite3.h>

#include "lockwait.h"
#include "pendingwrites.h"
#include "settingstables.h"
#include "sqlitetext.h"

namespace {

// Table names come from our own code, but quote them as identifiers anyway.
QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

UserTable::UserTable(const QString &databasePath, const QString &table, const QString &createSql,
                     const QStringList &columns)
{
    if (!open(databasePath))
        return;
    // A file the settings would refuse (another program's, a later
    // version's) is never written to, not even to add this table.
    if (!isOurSettingsFile(m_db)) {
        const int code = sqlite3_errcode(m_db);
        disable(code == SQLITE_BUSY || code == SQLITE_LOCKED
                    ? QStringLiteral("another program is holding the settings file locked")
                    : code == SQLITE_NOTADB || code == SQLITE_CORRUPT || isDamaged(m_db)
                    ? QStringLiteral("the settings file is damaged or is not a database")
                    : QStringLiteral("the settings file %1 is not one this program made; it is left as it is")
                          .arg(QFileInfo(databasePath).fileName()));
        return;
    }
    bool exists = false;
    if (!tableExists(table, &exists))
        return;
    if (!exists && !createUnderLock(table, createSql, &exists))
        return;
    if (exists && !hasColumns(table, columns))
        disable(QStringLiteral("the table \"%1\" in %2 is not one this version can use")
                    .arg(table, QFileInfo(databasePath).fileName()));
}

UserTable::~UserTable()
{
    sqlite3_close_v2(m_db);
}

bool UserTable::open(const QString &databasePath)
{
    if (!QFileInfo::exists(databasePath)) {
        disable(QStringLiteral("the settings file %1 does not exist").arg(databasePath));
        return false;
    }
    const int rc = sqlite3_open_v2(databasePath.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString error = sqliteError();
        disable(QStringLiteral("the settings file could not be opened (%1)").arg(error));
        return false;
    }
    LockWait::install(m_db);
    return true;
}

// Looks again under the write lock and creates the table in the same
// transaction: a second copy starting at the same moment may have just
// made it, and then this one uses it. `exists` says whether it had.
bool UserTable::createUnderLock(const QString &table, const QString &createSql, bool *exists)
{
    // A failure closes the connection, which rolls the transaction back.
    const auto fail = [&] {
        disable(QStringLiteral("the table \"%1\" could not be created (%2)").arg(table, sqliteError()));
        return false;
    };
    // IMMEDIATE takes the write lock now. With a plain BEGIN, two processes could both find the
    // table missing before either wrote.
    if (!exec("BEGIN IMMEDIATE"))
        return fail();
    // No fail() here: tableExists() has already disabled the table with its own reason.
    if (!tableExists(table, exists))
        return false;
    if (!*exists && !exec(createSql.toUtf8().constData()))
        return fail();
    return exec("COMMIT") || fail();
}

bool UserTable::tableExists(const QString &table, bool *exists)
{
    sqlite3_stmt *stmt = prepare(QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
    if (!stmt)
        return false;
    bindText(stmt, 1, table);
    const int rc = sqlite3_step(stmt);
    *exists = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        disable(QStringLiteral("the settings file could not be read (%1)").arg(sqliteError()));
        return false;
    }
    return true;
}

bool UserTable::hasColumns(const QString &table, const QStringList &columns)
{
    sqlite3_stmt *stmt =
        prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(table)));
    if (!stmt)
        return false;
    QStringList found;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        found << columnText(stmt, 1);
    sqlite3_finalize(stmt);
    // Order and count both matter: found (a, b) matches neither (b, a) nor (a, b, c).
    return found == columns;
}

sqlite3_stmt *UserTable::prepare(const QString &sql)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) == SQLITE_OK)
        return stmt;
    qDebug() << "Error preparing statement <" << sql << "> ";
    qDebug() << "error: " << sqlite3_errmsg(m_db);
    disable(QStringLiteral("the settings file could not be read (%1)").arg(sqliteError()));
    return nullptr;
}

bool UserTable::exec(const char *sql)
{
    if (!m_db)
        return false;
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    // A held file is said by the caller (it may only make a change wait).
    if (rc != SQLITE_OK && !PendingWrites::isBusy(rc))
        qDebug() << "error: " << (error ? error : sqlite3_errmsg(m_db));
    const bool ok = rc == SQLITE_OK;
    sqlite3_free(error);
    return ok;
}

void UserTable::disable(const QString &reason)
{
    qDebug() << "user table off:" << reason;
    m_reason = reason;
    m_failedOnLock = m_db && PendingWrites::isBusy(sqlite3_extended_errcode(m_db));
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

QString UserTable::sqliteError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
}
