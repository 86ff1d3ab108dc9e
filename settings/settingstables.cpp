/*
 * Tells from a file's own schema and pages whether the settings may write to it; the column
 * comparison comes first, and the page check runs only when both tables match.
 */
#include "settingstables.h"

#include <sqlite3.h>

namespace {

template <int N>
bool tableHasColumns(sqlite3 *db, const char *sql, const char *const (&columns)[N])
{
    sqlite3_stmt *stmt = nullptr;
    // Preparing SELECT * is enough to learn the column names, so no row is read. A missing table
    // fails here, and stmt stays null, which sqlite3_finalize accepts.
    bool expected = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK
                    && sqlite3_column_count(stmt) == N;
    for (int i = 0; expected && i < N; ++i) {
        const char *name = sqlite3_column_name(stmt, i);
        expected = name && sqlite3_stricmp(name, columns[i]) == 0;
    }
    sqlite3_finalize(stmt);
    return expected;
}

} // namespace

bool isOurSettingsFile(sqlite3 *db)
{
    return db && tableHasColumns(db, "SELECT * FROM preferences", kPreferenceColumns)
           && tableHasColumns(db, "SELECT * FROM favourites", kFavouriteColumns) && !isDamaged(db);
}

bool isDamaged(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (!db || sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(stmt);
    // A sound file gives the single row "ok". Without a row, the mask reduces an extended code to
    // its primary one, such as 267 to 11 (SQLITE_CORRUPT), so a busy result is not damage.
    const bool damaged = rc == SQLITE_ROW
                             ? sqlite3_stricmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), "ok") != 0
                             : (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
    sqlite3_finalize(stmt);
    return damaged;
}
