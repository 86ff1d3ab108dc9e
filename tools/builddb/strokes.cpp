/*
 * Loads stroke data from a text source into an SQLite table, one line at a time. addStrokeTable
 * opens the database and passes the connection to writeStrokeTable, which parses each line and has
 * insertStrokes bind it to a single prepared statement. Both report failure as false.
 */
#include "strokes.h"

#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

#include "runsql.h"

#include "sqlitetext.h"
#include "strokeformat.h"

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A rowid table with an index on the character: rows average 2.7 kB, and
// WITHOUT ROWID would keep under 1 kB of each in its B-tree page and spill
// the rest to overflow pages (42 MB instead of 33 MB).
const char *const createStrokeTable =
    "CREATE TABLE strokes(character TEXT PRIMARY KEY, stroke_count INTEGER NOT NULL, "
    "outlines TEXT NOT NULL, medians TEXT NOT NULL)";

bool insertStrokes(sqlite3_stmt *insert, const StrokeData &data)
{
    bindText(insert, 1, data.character);
    sqlite3_bind_int(insert, 2, data.strokeCount());
    bindText(insert, 3, joinOutlines(data.outlines));
    bindText(insert, 4, encodeMedians(data.medians));
    const bool ok = sqlite3_step(insert) == SQLITE_DONE;
    // The reset readies the shared statement for the next row, whose binds replace all four
    // values.
    sqlite3_reset(insert);
    return ok;
}

} // namespace

// The connection must have no transaction open, because BEGIN does not nest. CREATE has no IF NOT
// EXISTS, so an existing strokes table makes the call fail.
bool writeStrokeTable(sqlite3 *db, const QString &sourcePath, StrokeTableCount *count)
{
    *count = StrokeTableCount();
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "cannot read " << sourcePath << ": " << file.errorString() << Qt::endl;
        return false;
    }
    if (!runSql(db, createStrokeTable) || !runSql(db, "BEGIN"))
        return false;
    sqlite3_stmt *insert = nullptr;
    // With OR REPLACE the last line for a character wins; two lines for the same one count as 2
    // characters but leave one row.
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO strokes VALUES (?,?,?,?)", -1, &insert,
                           nullptr) != SQLITE_OK) {
        err() << "prepare failed: " << sqlite3_errmsg(db) << Qt::endl;
        return false;
    }
    bool ok = true;
    StrokeData data;
    while (ok && !file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        if (!parseStrokeSourceLine(line, &data)) {
            ++count->skipped;
            continue;
        }
        ok = insertStrokes(insert, data);
        if (!ok)
            err() << "insert failed: " << sqlite3_errmsg(db) << Qt::endl;
        ++count->characters;
    }
    sqlite3_finalize(insert);
    if (ok && count->characters == 0) {
        err() << "no stroke data found in " << sourcePath << Qt::endl;
        ok = false;
    }
    // Keeps the result false after a failed load even when ROLLBACK itself succeeds.
    return runSql(db, ok ? "COMMIT" : "ROLLBACK") && ok;
}

bool addStrokeTable(const QString &databasePath, const QString &sourcePath)
{
    if (sourcePath.isEmpty())
        return true;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the error message and has to be
        // closed.
        err() << "cannot open " << databasePath << ": " << sqlite3_errmsg(db) << Qt::endl;
        sqlite3_close(db);
        return false;
    }
    StrokeTableCount count;
    const bool ok = runSql(db, "PRAGMA journal_mode=OFF") && runSql(db, "PRAGMA synchronous=OFF")
                    && writeStrokeTable(db, sourcePath, &count);
    sqlite3_close(db);
    if (ok)
        QTextStream(stdout) << "strokes: " << count.characters << " characters (" << count.skipped
                            << " lines skipped)" << Qt::endl;
    return ok;
}
