/*
 * Reads and writes the single row of reader choices through a UserTable. Loading always yields
 * usable values, and saving replaces the row in one transaction and records SQLite's result for
 * the caller.
 */
#include "readerpreferences.h"

#include <QStringList>

#include <sqlite3.h>

#include "lockwait.h"

namespace {

// save() inserts by position, so the column order here must match the order of its values.
const char kCreatePreferences[] =
    "CREATE TABLE reader_preferences (hsk_level integer NOT NULL, script integer NOT NULL, "
    "show_pinyin integer NOT NULL)";
const QStringList kPreferenceColumns = {"hsk_level", "script", "show_pinyin"};

} // namespace

ReaderPreferences::ReaderPreferences(const QString &settingsPath)
    : m_table(settingsPath, QStringLiteral("reader_preferences"), QString::fromUtf8(kCreatePreferences),
              kPreferenceColumns)
{
    if (m_table.usable())
        LockWait::neverWait(m_table.handle());
}

ReaderPreferences::Values ReaderPreferences::load()
{
    Values values;
    if (!isUsable())
        return values;
    sqlite3_stmt *stmt = m_table.prepare(QStringLiteral("SELECT hsk_level, script, show_pinyin FROM reader_preferences LIMIT 1"));
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const int level = sqlite3_column_int(stmt, 0), script = sqlite3_column_int(stmt, 1);
        // Each value is checked by itself: a row with level 9 and script 1 gives level 0 and
        // script 1.
        if (level >= 0 && level <= 7)
            values.hskLevel = level;
        if (script >= 0 && script <= 2)
            values.script = script;
        values.showPinyin = sqlite3_column_int(stmt, 2) != 0;
    }
    sqlite3_finalize(stmt);
    return values;
}

bool ReaderPreferences::save(const Values &values)
{
    if (!isUsable())
        return false;
    // One transaction, so a failure between DELETE and INSERT does not lose the old row.
    const QByteArray sql = QStringLiteral("BEGIN; DELETE FROM reader_preferences; "
                                          "INSERT INTO reader_preferences VALUES (%1, %2, %3); COMMIT;")
                               .arg(values.hskLevel)
                               .arg(values.script)
                               .arg(values.showPinyin ? 1 : 0)
                               .toUtf8();
    if (m_table.exec(sql.constData())) {
        m_lastResult = SQLITE_DONE;
        return true;
    }
    // Read before the ROLLBACK, which would overwrite it. Without that ROLLBACK a transaction left
    // open would make the next BEGIN fail.
    m_lastResult = sqlite3_extended_errcode(m_table.handle());
    m_table.exec("ROLLBACK");
    return false;
}
