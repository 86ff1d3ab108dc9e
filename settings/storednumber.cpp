#include "storednumber.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "usertable.h"

StoredNumber::StoredNumber(const QString &databasePath, const QString &table, const QString &column)
    : m_databasePath(databasePath), m_table(table), m_column(column)
{
}

StoredNumber::~StoredNumber() = default;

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
    if (!m_userTable) {
        m_userTable = std::make_unique<UserTable>(
            m_databasePath, m_table,
            QStringLiteral("CREATE TABLE %1(%2 INTEGER NOT NULL)").arg(m_table, m_column),
            QStringList{m_column});
    }
    const QByteArray sql = QStringLiteral("BEGIN; DELETE FROM %1; INSERT INTO %1(%2) VALUES (%3); COMMIT;")
                               .arg(m_table, m_column)
                               .arg(value)
                               .toUtf8();
    if (m_userTable->usable() && m_userTable->exec(sql.constData()))
        return QString();
    if (!m_userTable->usable())
        return m_userTable->reason();
    m_userTable->exec("ROLLBACK");
    return QStringLiteral("it could not be written");
}
