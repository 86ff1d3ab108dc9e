/*
 * Remembers a three-way mode in a one-row SQLite table. The constructor reads it through a brief
 * read-only connection; setMode() then changes it in memory, has store() replace the row, and
 * brings the older flag in Settings into line. After a failed store m_problem is set and later
 * choices stay in memory.
 */
#include "searchkind.h"

#include <QDebug>

#include <sqlite3.h>

#include "settings.h"
#include "usertable.h"

SearchKind::SearchKind(const QString &databasePath, Settings *settings)
    : QObject(nullptr), m_databasePath(databasePath), m_settings(settings)
{
    readStored();
}

SearchKind::~SearchKind() = default;

// Read-only, so a file that has never had the table gets none from reading.
void SearchKind::readStored()
{
    if (m_databasePath.isEmpty())
        return;
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    // Failure at any step, such as a missing table, leaves m_mode at Auto.
    if (sqlite3_open_v2(m_databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT mode FROM search_kind LIMIT 1", -1, &query, nullptr)
               == SQLITE_OK
        && sqlite3_step(query) == SQLITE_ROW) {
        const int stored = sqlite3_column_int(query, 0);
        // A stored value outside 0 to 2 is ignored.
        if (stored >= Auto && stored <= Chinese)
            m_mode = stored;
    }
    // Reached on every path: a failed open can still leave a handle to close.
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void SearchKind::store()
{
    if (m_databasePath.isEmpty() || !m_problem.isEmpty())
        return;
    if (!m_table) {
        m_table = std::make_unique<UserTable>(
            m_databasePath, QStringLiteral("search_kind"),
            QStringLiteral("CREATE TABLE search_kind(mode INTEGER NOT NULL)"),
            QStringList{QStringLiteral("mode")});
    }
    // Deleting first keeps the table to one row; the transaction keeps the old row if the insert
    // fails.
    const QByteArray sql = QStringLiteral("BEGIN; DELETE FROM search_kind; "
                                          "INSERT INTO search_kind(mode) VALUES (%1); COMMIT;")
                               .arg(m_mode)
                               .toUtf8();
    if (m_table->usable() && m_table->exec(sql.constData()))
        return;
    // A failure after BEGIN can leave the transaction open.
    if (m_table->usable())
        m_table->exec("ROLLBACK");
    m_problem = QStringLiteral("The search kind is not remembered: %1.")
                    .arg(m_table->usable() ? QStringLiteral("it could not be written")
                                           : m_table->reason());
    qWarning() << m_problem;
    emit problemChanged();
}

void SearchKind::setMode(int mode)
{
    if (mode < Auto || mode > Chinese || mode == m_mode)
        return;
    m_mode = mode;
    store();
    // What an older version reads: it searched English first when unset.
    if (m_settings && m_settings->searchByChinese() != (mode == Chinese))
        m_settings->setSearchByChinese(mode == Chinese);
    emit modeChanged();
}

void SearchKind::cycle()
{
    // From Chinese, (2 + 1) % 3 gives 0, Auto.
    setMode((m_mode + 1) % 3);
}
