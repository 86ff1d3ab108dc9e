#include "history.h"

#include <QDebug>

#include <sqlite3.h>

#include <utility>

#include "lockwait.h"
#include "searchresult.h"
#include "sqlitetext.h"

namespace {

// "opened" orders the rows: one more than the newest at each opening, so
// the order never depends on the clock.
const QString kCreateHistory = QStringLiteral(
    "CREATE TABLE history (words_key integer PRIMARY KEY, traditional text, simplified text, "
    "pinyin text, toneNums text, english text, opened integer NOT NULL);"
    "CREATE INDEX history_opened ON history (opened);");
// The INSERT fills a row by position: parameters 1 to 6 follow this order and its subselect
// supplies "opened".
const QStringList kHistoryColumns{
    QStringLiteral("words_key"), QStringLiteral("traditional"), QStringLiteral("simplified"),
    QStringLiteral("pinyin"),    QStringLiteral("toneNums"),    QStringLiteral("english"),
    QStringLiteral("opened"),
};

// Column numbers follow the SELECT in m_listing, and the statement must be standing on a row.
SearchResult *resultFromRow(sqlite3_stmt *stmt)
{
    return new SearchResult(sqlite3_column_int(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                            columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5));
}

// Builds a separate object because the entry may be a temporary, as in record(), or already sit in
// the other list.
SearchResult *copyOf(const SearchResult &entry)
{
    return new SearchResult(entry.wordsKey(), entry.traditional(), entry.simplified(), entry.pinyin(),
                            entry.toneNums(), entry.english());
}

// The key is not compared, as moveToTop() has already matched it.
bool sameEntry(const QObject *listed, const SearchResult &entry)
{
    const auto *old = static_cast<const SearchResult *>(listed);
    return old->traditional() == entry.traditional() && old->simplified() == entry.simplified()
           && old->pinyin() == entry.pinyin() && old->toneNums() == entry.toneNums()
           && old->english() == entry.english();
}

// The row holding that word; -1 when it is not listed.
int rowOfKey(const QObjectListModel &list, int key)
{
    // The first match is enough: words_key is the primary key, so a word has one row.
    for (int row = 0; row < list.count(); ++row) {
        if (static_cast<const SearchResult *>(list.at(row))->wordsKey() == key)
            return row;
    }
    return -1;
}

// The word to the top of the list: moved when listed as it is, otherwise
// (new, or listed with other text) put there afresh; at most `limit` stay.
void moveToTop(QObjectListModel &list, const SearchResult &entry, int limit)
{
    const int row = rowOfKey(list, entry.wordsKey());
    if (row >= 0 && sameEntry(list.at(row), entry)) {
        list.moveObject(row, 0);
        return;
    }
    if (row >= 0)
        list.removeObjects(row, 1);
    // With a limit of 8 and 8 rows listed, a new word makes 9 and the next call removes the one at
    // row 8.
    list.insertObject(0, copyOf(entry));
    list.removeObjects(limit, list.count() - limit);
}

} // namespace

History::History(const QString &databasePath)
    : QObject(nullptr),
      m_table(databasePath, QStringLiteral("history"), kCreateHistory, kHistoryColumns)
{
    if (m_table.usable() && !prepareStatements())
        finalizeStatements();
    refresh();
    // Nothing waits for a lock on the GUI thread from now on (m_pending).
    if (m_table.usable())
        LockWait::neverWait(m_table.handle());
    m_openedTimer.setSingleShot(true);
    m_openedTimer.setInterval(kRecordDelayMs);
    connect(&m_openedTimer, &QTimer::timeout, this, &History::flush);
    connect(&m_pending, &PendingWrites::messageChanged, this, &History::waitingMessageChanged);
    // Every change is in the file now: the lists as they are there.
    connect(&m_pending, &PendingWrites::drained, this, &History::refresh);
}

History::~History()
{
    flush();
    disconnect(&m_pending, nullptr, this, nullptr);
    m_pending.flush(UserTable::kBusyTimeoutMs);
    finalizeStatements();
}

bool History::prepareStatements()
{
    // REPLACE drops the word's earlier row. If the newest "opened" is 7 the word gets 8; in an
    // empty table coalesce makes it 1.
    m_insert = m_table.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO history VALUES (?, ?, ?, ?, ?, ?, "
        "(SELECT coalesce(max(opened), 0) + 1 FROM history))"));
    m_delete = m_table.prepare(QStringLiteral("DELETE FROM history WHERE words_key = ?"));
    m_deleteAll = m_table.prepare(QStringLiteral("DELETE FROM history"));
    // OFFSET 1000 picks the 1001st newest row, and that one and all older go. With 1000 rows or
    // fewer the subselect is NULL, the comparison is never true and nothing is deleted.
    m_trim = m_table.prepare(QStringLiteral(
        "DELETE FROM history WHERE opened <= (SELECT opened FROM history ORDER BY opened DESC "
        "LIMIT 1 OFFSET %1)").arg(kMaxEntries));
    m_listing = m_table.prepare(QStringLiteral(
        "SELECT words_key, traditional, simplified, pinyin, toneNums, english FROM history "
        "ORDER BY opened DESC"));
    m_dataVersion = m_table.prepare(QStringLiteral("PRAGMA data_version"));
    return m_insert && m_delete && m_deleteAll && m_trim && m_listing && m_dataVersion;
}

void History::finalizeStatements()
{
    // Finalizing null does nothing, so this works after a partial prepare and again in the
    // destructor after turnOff().
    for (sqlite3_stmt **stmt : {&m_insert, &m_delete, &m_deleteAll, &m_trim, &m_listing, &m_dataVersion}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void History::record(int key, const QString &traditional, const QString &simplified,
                     const QString &pinyin, const QString &toneNums, const QString &english)
{
    flush(); // words opened before this one stay older
    if (!enabled())
        return;
    const Opened opened{key, traditional, simplified, pinyin, toneNums, english};
    int rc = SQLITE_DONE;
    if (m_pending.run([this, opened] { return writeOpened(opened); }, &rc) && !wroteAsShown(rc))
        refresh();
    else
        showOnTop(SearchResult(key, traditional, simplified, pinyin, toneNums, english));
}

void History::recordSoon(int key, const QString &traditional, const QString &simplified,
                         const QString &pinyin, const QString &toneNums, const QString &english)
{
    if (!enabled())
        return;
    m_opened.append({key, traditional, simplified, pinyin, toneNums, english});
    // Restarted: while words are opened one after another, none waits on the disk.
    m_openedTimer.start();
}

void History::flush()
{
    m_openedTimer.stop();
    const QList<Opened> opened = std::exchange(m_opened, {});
    for (const Opened &word : opened)
        record(word.key, word.traditional, word.simplified, word.pinyin, word.toneNums, word.english);
}

void History::remove(int key)
{
    flush();
    if (!enabled())
        return;
    int rc = SQLITE_DONE;
    if (m_pending.run([this, key] { return writeRemoval(key); }, &rc) && !wroteAsShown(rc))
        refresh();
    else
        removeFromLists(key);
}

void History::clear()
{
    flush();
    if (!enabled())
        return;
    if (m_pending.run([this] { return writeClearing(); })) {
        refresh();
    } else {
        m_entries.onSetObjectListAsync(new QObjectList);
        m_recent.onSetObjectListAsync(new QObjectList);
    }
}

bool History::wroteAsShown(int rc) const
{
    return rc == SQLITE_DONE && !m_changedElsewhere;
}

// Writes that waited behind one that turned history off find it off.
int History::writeOpened(const Opened &opened)
{
    if (!enabled())
        return SQLITE_MISUSE;
    sqlite3_bind_int(m_insert, 1, opened.key);
    bindText(m_insert, 2, opened.traditional);
    bindText(m_insert, 3, opened.simplified);
    bindText(m_insert, 4, opened.pinyin);
    bindText(m_insert, 5, opened.toneNums);
    bindText(m_insert, 6, opened.english);
    return write(m_insert, true);
}

int History::writeRemoval(int key)
{
    if (!enabled())
        return SQLITE_MISUSE;
    sqlite3_bind_int(m_delete, 1, key);
    return write(m_delete, false);
}

int History::writeClearing()
{
    return enabled() ? write(m_deleteAll, false) : SQLITE_MISUSE;
}

int History::write(sqlite3_stmt *stmt, bool trim)
{
    // One transaction: the insertion and the trimming reach the disk
    // together. The version is read under the write lock, so no other
    // connection can commit between the look and the write.
    // The reason is read where the write failed: ROLLBACK resets SQLite's
    // error text to "not an error".
    QString error;
    int rc = SQLITE_DONE;
    const auto failed = [&] {
        rc = sqlite3_extended_errcode(m_table.handle());
        error = QString::fromUtf8(sqlite3_errmsg(m_table.handle()));
        return false;
    };
    m_changedElsewhere = false;
    bool ok = m_table.exec("BEGIN IMMEDIATE") || failed();
    if (ok) {
        if (sqlite3_step(m_dataVersion) == SQLITE_ROW) {
            const int version = sqlite3_column_int(m_dataVersion, 0);
            m_changedElsewhere = version != m_seenVersion;
            m_seenVersion = version;
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE || failed();
        if (ok && trim)
            ok = sqlite3_step(m_trim) == SQLITE_DONE || failed();
        if (ok)
            ok = m_table.exec("COMMIT") || failed();
        if (!ok)
            m_table.exec("ROLLBACK");
    }
    sqlite3_reset(m_dataVersion);
    sqlite3_reset(stmt);
    sqlite3_reset(m_trim);
    if (!ok && !PendingWrites::isBusy(rc)) {
        qDebug() << "Error writing to history table " << error;
        turnOff(QStringLiteral("the history could not be saved (%1)").arg(error));
    }
    return rc;
}

void History::turnOff(const QString &reason)
{
    finalizeStatements();
    m_table.disable(reason);
    // Emitted last, so a listener reading enabled or problem sees the new state.
    emit enabledChanged();
}

void History::refresh()
{
    // Read without waiting on the GUI thread: a file another program
    // holds keeps the lists as they are.
    NoLockWaitHere noWait;
    auto *all = new QObjectList;
    auto *recent = new QObjectList;
    if (m_listing) {
        if (sqlite3_step(m_dataVersion) == SQLITE_ROW)
            m_seenVersion = sqlite3_column_int(m_dataVersion, 0);
        sqlite3_reset(m_dataVersion);
        // An error ends the loop like the last row does; what was read stays.
        int rc;
        while ((rc = sqlite3_step(m_listing)) == SQLITE_ROW) {
            all->append(resultFromRow(m_listing));
            if (recent->size() < kRecentCount)
                recent->append(resultFromRow(m_listing));
        }
        sqlite3_reset(m_listing);
        if (PendingWrites::isBusy(rc) && all->isEmpty()) {
            delete all;
            delete recent;
            return;
        }
    }
    m_entries.onSetObjectListAsync(all);
    m_recent.onSetObjectListAsync(recent);
}

// The lists are handled separately: a word at row 12 of m_entries is moved there, but inserted
// afresh in m_recent.
void History::showOnTop(const SearchResult &entry)
{
    moveToTop(m_entries, entry, kMaxEntries);
    moveToTop(m_recent, entry, kRecentCount);
}

// Relies on m_recent being the first rows of m_entries. With 20 words and 8 recent, removing a
// recent one leaves 19 and 7, and m_entries row 7 is copied to the end of m_recent.
void History::removeFromLists(int key)
{
    for (QObjectListModel *list : {&m_entries, &m_recent}) {
        const int row = rowOfKey(*list, key);
        if (row >= 0)
            list->removeObjects(row, 1);
    }
    // The start page's list takes the next word up.
    if (m_recent.count() < kRecentCount && m_entries.count() > m_recent.count())
        m_recent.insertObject(m_recent.count(),
                              copyOf(*static_cast<const SearchResult *>(m_entries.at(m_recent.count()))));
}
