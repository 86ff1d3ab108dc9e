/*
 * Reads and adds favourites directly in the settings database, on a connection of its own. The
 * constructor keeps that connection only if the file passes its checks; otherwise it closes it and
 * leaves the reason in m_error. Reading then gives an empty list and adding gives Failed, since
 * both test the connection first.
 */
#include "favouritesfile.h"

#include <QFileInfo>

#include <sqlite3.h>

#include "lockwait.h"
#include "settingstables.h"
#include "sqlitetext.h"
#include "usertable.h"

FavouritesFile::FavouritesFile(const QString &settingsPath, bool writable)
{
    if (!QFileInfo::exists(settingsPath)) {
        m_error = QStringLiteral("no settings file at %1").arg(settingsPath);
        return;
    }
    // Neither mode includes SQLITE_OPEN_CREATE, so opening cannot make a new database.
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    const bool opened = sqlite3_open_v2(settingsPath.toUtf8().constData(), &m_db, flags, nullptr) == SQLITE_OK;
    // Another program's write lock is waited out as the application waits.
    if (opened)
        LockWait::install(m_db);
    // LIMIT 0 fetches no rows: the query only has to compile, which fails if the table or a named
    // column is missing.
    if (!opened
        || sqlite3_exec(m_db, "SELECT words_key, traditional, simplified, pinyin, toneNums, english "
                              "FROM favourites LIMIT 0", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Code and message belong to the connection, so both are taken before it is closed.
        const int code = sqlite3_errcode(m_db);
        m_error = (code == SQLITE_BUSY || code == SQLITE_LOCKED
                       ? QStringLiteral("%1 is in use by another program: %2")
                       : QStringLiteral("%1 has no favourites table: %2"))
                      .arg(settingsPath, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Only a file the application would use is written to.
    if (writable && !isOurSettingsFile(m_db)) {
        m_error = QStringLiteral("%1 is not a settings file this program made; it is left as it is")
                      .arg(settingsPath);
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

FavouritesFile::~FavouritesFile()
{
    sqlite3_close(m_db);
}

QVector<StudyWord> FavouritesFile::all()
{
    QVector<StudyWord> words;
    sqlite3_stmt *stmt = nullptr;
    // Columns are read by position, in the order add() binds them: key, traditional, simplified,
    // pinyin, toneNums, english.
    if (!m_db || sqlite3_prepare_v2(m_db, "SELECT * FROM favourites", -1, &stmt, nullptr) != SQLITE_OK)
        return words;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        words.append({sqlite3_column_int(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                      columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5)});
    sqlite3_finalize(stmt);
    return words;
}

AddOutcome FavouritesFile::add(const StudyWord &word)
{
    sqlite3_stmt *lookup = nullptr;
    sqlite3_stmt *insert = nullptr;
    AddOutcome outcome = AddOutcome::Failed;
    if (m_db
        && sqlite3_prepare_v2(m_db, "SELECT * FROM favourites WHERE words_key=?", -1, &lookup, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(m_db, "INSERT INTO favourites VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(lookup, 1, word.wordsKey);
        const int found = sqlite3_step(lookup);
        // Looking first tells a duplicate from a failure. A word already there is reported as such
        // even on a read-only connection; a new one fails there at the insert.
        if (found == SQLITE_ROW) {
            outcome = AddOutcome::AlreadyThere;
        } else if (found == SQLITE_DONE) {
            // Parameters count from 1, while the columns read in all() count from 0.
            sqlite3_bind_int(insert, 1, word.wordsKey);
            bindText(insert, 2, word.traditional);
            bindText(insert, 3, word.simplified);
            bindText(insert, 4, word.pinyin);
            bindText(insert, 5, word.toneNums);
            bindText(insert, 6, word.english);
            if (sqlite3_step(insert) == SQLITE_DONE)
                outcome = AddOutcome::Added;
        }
    }
    // Read before the statements are finalized, as later calls on the connection may replace the
    // message.
    if (outcome == AddOutcome::Failed && m_db)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    // Either may still be null if preparing failed; finalizing null does nothing.
    sqlite3_finalize(lookup);
    sqlite3_finalize(insert);
    return outcome;
}
