#include "hskchoice.h"

#include <QDebug>
#include <QFileInfo>

#include <sqlite3.h>

#include "usertable.h"

HskChoice::HskChoice(const QString &databasePath)
    : QObject(nullptr), m_databasePath(databasePath), m_list(readStored(databasePath))
{
}

HskChoice::~HskChoice() = default;

// Read-only, so a file that has never had the table gets none from reading.
int HskChoice::readStored(const QString &databasePath)
{
    int list = defaultList;
    if (databasePath.isEmpty() || !QFileInfo::exists(databasePath))
        return list;
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT list FROM hsk_list LIMIT 1", -1, &query, nullptr) == SQLITE_OK
        && sqlite3_step(query) == SQLITE_ROW) {
        const int stored = sqlite3_column_int(query, 0);
        if (stored == 2 || stored == 3)
            list = stored;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return list;
}

void HskChoice::store()
{
    if (m_databasePath.isEmpty() || !m_problem.isEmpty())
        return;
    if (!m_table) {
        m_table = std::make_unique<UserTable>(
            m_databasePath, QStringLiteral("hsk_list"),
            QStringLiteral("CREATE TABLE hsk_list(list INTEGER NOT NULL)"),
            QStringList{QStringLiteral("list")});
    }
    const QByteArray sql = QStringLiteral("BEGIN; DELETE FROM hsk_list; "
                                          "INSERT INTO hsk_list(list) VALUES (%1); COMMIT;")
                               .arg(m_list)
                               .toUtf8();
    if (m_table->usable() && m_table->exec(sql.constData()))
        return;
    if (m_table->usable())
        m_table->exec("ROLLBACK");
    m_problem = QStringLiteral("The HSK list is not remembered: %1.")
                    .arg(m_table->usable() ? QStringLiteral("it could not be written")
                                           : m_table->reason());
    qWarning() << m_problem;
    emit problemChanged();
}

void HskChoice::setList(int list)
{
    if ((list != 2 && list != 3) || list == m_list)
        return;
    m_list = list;
    store();
    emit listChanged();
}
