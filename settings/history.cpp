#include "history.h"

#include <QDebug>

#include <sqlite3.h>

#include "searchresult.h"
#include "sqlitetext.h"

namespace {

// "opened" orders the rows: one more than the newest at each opening, so
// the order never depends on the clock.
const QString kCreateHistory = QStringLiteral(
    "CREATE TABLE history (words_key integer PRIMARY KEY, traditional text, simplified text, "
    "pinyin text, toneNums text, english text, opened integer NOT NULL);"
    "CREATE INDEX history_opened ON history (opened);");
const QStringList kHistoryColumns{
    QStringLiteral("words_key"), QStringLiteral("traditional"), QStringLiteral("simplified"),
    QStringLiteral("pinyin"),    QStringLiteral("toneNums"),    QStringLiteral("english"),
    QStringLiteral("opened"),
};

SearchResult *resultFromRow(sqlite3_stmt *stmt)
{
    return new SearchResult(sqlite3_column_int(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                            columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5));
}

} // namespace

History::History(const QString &databasePath)
    : QObject(nullptr),
      m_table(databasePath, QStringLiteral("history"), kCreateHistory, kHistoryColumns)
{
    if (m_table.usable() && !prepareStatements())
        finalizeStatements();
    refresh();
}

History::~History()
{
    finalizeStatements();
}

bool History::prepareStatements()
{
    m_insert = m_table.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO history VALUES (?, ?, ?, ?, ?, ?, "
        "(SELECT coalesce(max(opened), 0) + 1 FROM history))"));
    m_delete = m_table.prepare(QStringLiteral("DELETE FROM history WHERE words_key = ?"));
    m_deleteAll = m_table.prepare(QStringLiteral("DELETE FROM history"));
    m_trim = m_table.prepare(QStringLiteral(
        "DELETE FROM history WHERE opened <= (SELECT opened FROM history ORDER BY opened DESC "
        "LIMIT 1 OFFSET %1)").arg(kMaxEntries));
    m_listing = m_table.prepare(QStringLiteral(
        "SELECT words_key, traditional, simplified, pinyin, toneNums, english FROM history "
        "ORDER BY opened DESC"));
    return m_insert && m_delete && m_deleteAll && m_trim && m_listing;
}

void History::finalizeStatements()
{
    for (sqlite3_stmt **stmt : {&m_insert, &m_delete, &m_deleteAll, &m_trim, &m_listing}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void History::record(int key, const QString &traditional, const QString &simplified,
                     const QString &pinyin, const QString &toneNums, const QString &english)
{
    if (!enabled())
        return;
    sqlite3_bind_int(m_insert, 1, key);
    bindText(m_insert, 2, traditional);
    bindText(m_insert, 3, simplified);
    bindText(m_insert, 4, pinyin);
    bindText(m_insert, 5, toneNums);
    bindText(m_insert, 6, english);
    write(m_insert, true);
}

void History::remove(int key)
{
    if (!enabled())
        return;
    sqlite3_bind_int(m_delete, 1, key);
    write(m_delete, false);
}

void History::clear()
{
    if (!enabled())
        return;
    write(m_deleteAll, false);
}

void History::write(sqlite3_stmt *stmt, bool trim)
{
    // One transaction: the insertion and the trimming reach the disk together.
    bool ok = m_table.exec("BEGIN IMMEDIATE");
    if (ok) {
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (ok && trim)
            ok = sqlite3_step(m_trim) == SQLITE_DONE;
        ok = m_table.exec(ok ? "COMMIT" : "ROLLBACK") && ok;
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(m_table.handle()));
    sqlite3_reset(stmt);
    sqlite3_reset(m_trim);
    if (!ok) {
        qDebug() << "Error writing to history table " << error;
        turnOff(QStringLiteral("the history could not be saved (%1)").arg(error));
    }
    refresh();
}

void History::turnOff(const QString &reason)
{
    finalizeStatements();
    m_table.disable(reason);
    emit enabledChanged();
}

void History::refresh()
{
    auto *all = new QObjectList;
    auto *recent = new QObjectList;
    if (m_listing) {
        // An error ends the loop like the last row does; what was read stays.
        while (sqlite3_step(m_listing) == SQLITE_ROW) {
            all->append(resultFromRow(m_listing));
            if (recent->size() < kRecentCount)
                recent->append(resultFromRow(m_listing));
        }
        sqlite3_reset(m_listing);
    }
    m_entries.clearAndDelete();
    m_entries.onSetObjectListAsync(all);
    m_recent.clearAndDelete();
    m_recent.onSetObjectListAsync(recent);
}
