#include "storednumber.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "lockwait.h"
#include "usertable.h"

StoredNumber::StoredNumber(const QString &databasePath, const QString &table, const QString &column)
    : m_databasePath(databasePath), m_table(table), m_column(column)
{
}

// Quitting writes a choice that still waits, waiting for the lock a while.
StoredNumber::~StoredNumber()
{
    m_pending.flush(UserTable::kBusyTimeoutMs);
}

std::optional<int> StoredNumber::read() const
{
    if (m_databasePath.isEmpty() || !QFileInfo::exists(m_databasePath))
        return std::nullopt;
    std::optional<int> stored;
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    // Table and column names are this program's own, never the user's.
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(m_column, m_table).toUtf8();
    if (sqlite3_open_v2(m_databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr) == SQLITE_OK
        && sqlite3_step(query) == SQLITE_ROW)
        stored = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return stored;
}

QString StoredNumber::write(int value)
{
    if (m_databasePath.isEmpty())
        return QString();
    int rc = SQLITE_OK;
    m_writingNow = true;
    const bool ran = m_pending.run([this, value] {
        const int result = writeNow(value);
        // A write that waited says its failure itself.
        if (!m_writingNow && result != SQLITE_OK && !PendingWrites::isBusy(result) && m_onFailure)
            m_onFailure(m_failure);
        return result;
    }, &rc);
    m_writingNow = false;
    return ran && rc != SQLITE_OK ? m_failure : QString();
}

int StoredNumber::writeNow(int value)
{
    // Not even readable now: no connection is set up just to find that out.
    if (!m_userTable && LockWait::isHeld(m_databasePath))
        return SQLITE_BUSY;
    if (!m_userTable) {
        m_userTable = std::make_unique<UserTable>(
            m_databasePath, m_table,
            QStringLiteral("CREATE TABLE %1(%2 INTEGER NOT NULL)").arg(m_table, m_column),
            QStringList{m_column});
    }
    if (!m_userTable->usable()) {
        // Held at that moment: made again on the next try.
        if (m_userTable->failedOnLock()) {
            m_userTable.reset();
            return SQLITE_BUSY;
        }
        m_failure = m_userTable->reason();
        return SQLITE_ERROR;
    }
    const QByteArray sql = QStringLiteral("BEGIN; DELETE FROM %1; INSERT INTO %1(%2) VALUES (%3); COMMIT;")
                               .arg(m_table, m_column)
                               .arg(value)
                               .toUtf8();
    if (m_userTable->exec(sql.constData()))
        return SQLITE_OK;
    const int rc = sqlite3_extended_errcode(m_userTable->handle());
    m_userTable->exec("ROLLBACK");
    m_failure = QStringLiteral("it could not be written");
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}
