/*
 * Keeps texts in one SQLite table, a row per document, with the user's word boundaries packed into
 * a string column. Public operations first check that the table is usable, then prepare a
 * statement that finalizes itself, bind and step it. Writes go through step(), which records
 * SQLite's result for lastResult(); reads call sqlite3_step() directly and leave that result
 * alone.
 */
#include "documentstore.h"

#include <QStringList>

#include <sqlite3.h>

#include "lockwait.h"
#include "pendingwrites.h"
#include "sqlitetext.h"

namespace {

const char kCreateDocuments[] =
    "CREATE TABLE documents (id integer PRIMARY KEY, title text NOT NULL, body text NOT NULL, "
    "position integer NOT NULL, splits text NOT NULL, opened integer NOT NULL);"
    "CREATE INDEX documents_opened ON documents (opened)";
// Handed to UserTable along with the CREATE text above, so a column added to one has to be added
// to the other.
const QStringList kDocumentColumns = {"id", "title", "body", "position", "splits", "opened"};

// A statement that finalizes itself.
class Statement
{
public:
    // The statement may be null, so callers test it before binding; finalizing null does nothing.
    Statement(UserTable &table, const char *sql) : m_stmt(table.prepare(QString::fromUtf8(sql))) {}
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    sqlite3_stmt *m_stmt;
};

// Columns are read by number, so each SELECT that feeds this must keep the order id, title, body,
// position, splits, opened. Without withText the text stays empty.
StoredDocument documentFromRow(sqlite3_stmt *stmt, bool withText)
{
    StoredDocument document;
    document.id = sqlite3_column_int64(stmt, 0);
    document.title = columnText(stmt, 1);
    if (withText)
        document.text = columnText(stmt, 2);
    document.position = sqlite3_column_int(stmt, 3);
    document.splits = DocumentStore::splitsFromText(columnText(stmt, 4));
    document.opened = sqlite3_column_int64(stmt, 5);
    return document;
}

} // namespace

DocumentStore::DocumentStore(const QString &settingsPath)
    : m_table(settingsPath, QStringLiteral("documents"), QString::fromUtf8(kCreateDocuments), kDocumentColumns)
{
    // m_table is already built here, so the no-wait rule does not cover its own setup.
    if (m_table.usable())
        LockWait::neverWait(m_table.handle());
}

DocumentStore::~DocumentStore() = default;

QString DocumentStore::splitsToText(const QVector<WordSpan> &splits)
{
    QStringList parts;
    // Spans {3, 2} and {8, 4} become "3+2 8+4"; no spans give an empty string, the same as a new
    // row's splits.
    for (const WordSpan &span : splits)
        parts.append(QStringLiteral("%1+%2").arg(span.start).arg(span.length));
    return parts.join(QLatin1Char(' '));
}

QVector<WordSpan> DocumentStore::splitsFromText(const QString &text)
{
    // Pieces that do not read as "start+length" are skipped, not fatal: a
    // lost split costs one word's boundary, never the document.
    QVector<WordSpan> splits;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool okStart = false, okLength = false;
        const int start = part.section(QLatin1Char('+'), 0, 0).toInt(&okStart);
        const int length = part.section(QLatin1Char('+'), 1, 1).toInt(&okLength);
        // "7" has no second part and fails to parse, "-1+2" has a negative start and "3+0" covers
        // nothing: all three are dropped.
        if (okStart && okLength && start >= 0 && length > 0)
            splits.append(WordSpan{start, length});
    }
    return splits;
}

bool DocumentStore::step(sqlite3_stmt *stmt)
{
    const int rc = sqlite3_step(stmt);
    // Stored before the success test, so lastResult() tells a busy file from other failures after
    // a false return.
    m_lastResult = rc;
    if (rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    // A held file is no failure to report: the write waits (Reader).
    if (!PendingWrites::isBusy(rc))
        qWarning("documents: %s", sqlite3_errmsg(m_table.handle()));
    return false;
}

std::optional<StoredDocument> DocumentStore::open(const QString &title, const QString &text, std::int64_t now)
{
    if (!isUsable())
        return std::nullopt;
    std::optional<StoredDocument> found;
    {
        // Should several rows hold the same text, the most recently opened one is taken. The
        // enclosing braces finalize this SELECT before any write below.
        Statement find(m_table, "SELECT id, title, body, position, splits, opened FROM documents WHERE body = ? "
                                "ORDER BY opened DESC LIMIT 1");
        if (!find)
            return std::nullopt;
        bindText(find.get(), 1, text);
        if (sqlite3_step(find.get()) == SQLITE_ROW)
            found = documentFromRow(find.get(), true);
    }
    // A kept document keeps its old title, and the one passed in is ignored. If the new time
    // cannot be written, nothing is returned even though the row was found.
    if (found) {
        Statement touch(m_table, "UPDATE documents SET opened = ? WHERE id = ?");
        if (!touch)
            return std::nullopt;
        sqlite3_bind_int64(touch.get(), 1, now);
        sqlite3_bind_int64(touch.get(), 2, found->id);
        if (!step(touch.get()))
            return std::nullopt;
        found->opened = now;
        return found;
    }
    Statement insert(m_table, "INSERT INTO documents (title, body, position, splits, opened) VALUES (?, ?, 0, '', ?)");
    // Prepared before the insert runs, so a failure to prepare either statement leaves the table
    // untouched.
    Statement trim(m_table, "DELETE FROM documents WHERE id NOT IN "
                            "(SELECT id FROM documents ORDER BY opened DESC LIMIT 50)");
    static_assert(kMaxDocuments == 50, "the LIMIT above");
    if (!insert || !trim)
        return std::nullopt;
    bindText(insert.get(), 1, title);
    bindText(insert.get(), 2, text);
    sqlite3_bind_int64(insert.get(), 3, now);
    if (!step(insert.get()))
        return std::nullopt;
    StoredDocument document;
    // The id column is the table's rowid, so this is the new document's id; it has to be read
    // before another insert on this connection.
    document.id = sqlite3_last_insert_rowid(m_table.handle());
    document.title = title;
    document.text = text;
    document.opened = now;
    // The result is not checked, because the new document is already stored; lastResult() now
    // reports on this delete rather than the insert.
    step(trim.get());
    return document;
}

std::optional<StoredDocument> DocumentStore::load(std::int64_t id)
{
    if (!isUsable())
        return std::nullopt;
    Statement select(m_table, "SELECT id, title, body, position, splits, opened FROM documents WHERE id = ?");
    if (!select)
        return std::nullopt;
    sqlite3_bind_int64(select.get(), 1, id);
    if (sqlite3_step(select.get()) != SQLITE_ROW)
        return std::nullopt;
    return documentFromRow(select.get(), true);
}

QVector<StoredDocument> DocumentStore::recent()
{
    QVector<StoredDocument> documents;
    if (!isUsable())
        return documents;
    // The empty literal stands in the body's place, so column numbers still fit documentFromRow()
    // and no text is read from the file.
    Statement select(m_table, "SELECT id, title, '', position, splits, opened FROM documents ORDER BY opened DESC");
    // A statement that failed to prepare gives an empty list; an error midway ends the list at the
    // rows read so far.
    while (select && sqlite3_step(select.get()) == SQLITE_ROW)
        documents.append(documentFromRow(select.get(), false));
    return documents;
}

bool DocumentStore::savePosition(std::int64_t id, int position)
{
    if (!isUsable())
        return false;
    Statement update(m_table, "UPDATE documents SET position = ? WHERE id = ?");
    if (!update)
        return false;
    sqlite3_bind_int(update.get(), 1, position);
    sqlite3_bind_int64(update.get(), 2, id);
    // An id with no row still counts as success: the UPDATE changes nothing and finishes normally.
    // The same holds for saveSplits() and remove().
    return step(update.get());
}

bool DocumentStore::saveSplits(std::int64_t id, const QVector<WordSpan> &splits)
{
    if (!isUsable())
        return false;
    Statement update(m_table, "UPDATE documents SET splits = ? WHERE id = ?");
    if (!update)
        return false;
    // The whole list is replaced, so callers pass every split of the document, not just the new
    // one.
    bindText(update.get(), 1, splitsToText(splits));
    sqlite3_bind_int64(update.get(), 2, id);
    return step(update.get());
}

bool DocumentStore::remove(std::int64_t id)
{
    if (!isUsable())
        return false;
    Statement erase(m_table, "DELETE FROM documents WHERE id = ?");
    if (!erase)
        return false;
    sqlite3_bind_int64(erase.get(), 1, id);
    return step(erase.get());
}
