// Undoing the removal of a favourite puts it back where it was. The list
// shows the rows of the `favourites` table in storage order, which is rowid
// order, so the place of a row is its rowid: kept before the removal and
// given back to the row on the undo. The table's own statements are left
// as they are; these two statements sit beside them and are prepared only
// when used (removals and undos are rare).

#include "settings.h"

#include <QDebug>

#include <sqlite3.h>

#include "lockwait.h"
#include "sqlitetext.h"

namespace {

// Prepares, binds through `bind`, steps once and finalizes; the result of
// the step (SQLITE_ROW, SQLITE_DONE or an error), with the first column of
// a row in *value when one is asked for.
template <typename Bind>
int runOnce(sqlite3 *db, const char *sql, Bind bind, qint64 *value = nullptr)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        bind(stmt);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && value)
            *value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return rc;
}

} // namespace

qint64 Settings::favouritePlace(int key)
{
    qint64 place = -1;
    // Unknown while changes wait or the file is held: the undo then puts
    // the word back at the end.
    if (!m_db || !m_favouriteLookup || m_pending.waiting())
        return place;
    NoLockWaitHere noWait;
    runOnce(m_db, "SELECT min(rowid) FROM favourites WHERE words_key=?",
            [key](sqlite3_stmt *stmt) { sqlite3_bind_int(stmt, 1, key); }, &place);
    return place > 0 ? place : -1;
}

void Settings::restoreFavourite(qint64 place, int key, const QString &traditional,
                                const QString &simplified, const QString &pinyin,
                                const QString &toneNums, const QString &english)
{
    if (isFavourite(key)) // added again meanwhile
        return;
    const QStringList texts{traditional, simplified, pinyin, toneNums, english};
    if (m_pending.run([this, place, key, texts] { return insertFavouriteAt(place, key, texts); }))
        refreshFavourites();
    else
        showAddedFavourite(key, texts);
}

// The place was taken meanwhile (a favourite added after the removal
// reuses the last rowid), or is unknown: the word comes back at the end.
int Settings::insertFavouriteAt(qint64 place, int key, const QStringList &texts)
{
    if (!m_db || !m_favouriteInsert || place <= 0)
        return insertFavourite(key, texts);
    auto bindRow = [&](sqlite3_stmt *stmt) {
        sqlite3_bind_int64(stmt, 1, place);
        sqlite3_bind_int(stmt, 2, key);
        int parameter = 3;
        for (const QString &text : texts)
            bindText(stmt, parameter++, text);
    };
    const int rc = runOnce(m_db,
                           "INSERT INTO favourites (rowid, words_key, traditional, simplified, pinyin, "
                           "toneNums, english) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           bindRow);
    if (rc == SQLITE_DONE || PendingWrites::isBusy(rc))
        return rc;
    return insertFavourite(key, texts);
}
