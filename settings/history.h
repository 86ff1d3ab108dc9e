#ifndef HISTORY_H
#define HISTORY_H

#include <QObject>
#include <QList>
#include <QString>
#include <QTimer>

#include "pendingwrites.h"
#include "qobjectlistmodel.h"
#include "usertable.h"

struct sqlite3_stmt;
class SearchResult;

// The words the user opened, newest first, in the "history" table of the
// settings database. Opening a word again moves it to the top; the oldest
// go beyond kMaxEntries. A table that cannot be used (damaged file, a table
// of another shape, a failed write) turns history off for the session with
// a reason the scene shows; the table is then never touched again. A file
// another program holds is no failure: the lists change at once, the
// writes wait in order (waitingMessage says so) and go in when it lets go.
class History : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY enabledChanged)
    Q_PROPERTY(QObjectListModel *entries READ entries CONSTANT)
    Q_PROPERTY(QObjectListModel *recent READ recent CONSTANT)
    // Empty, or that changes wait for another program to let go of the file.
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY waitingMessageChanged)

public:
    static constexpr int kMaxEntries = 1000;
    // How many the start page shows.
    static constexpr int kRecentCount = 8;

    // The settings database must exist (Settings creates it).
    explicit History(const QString &databasePath);
    ~History() override;

    bool enabled() const { return m_table.usable(); }
    QString problem() const { return m_table.reason(); }
    // Every stored word, newest first; and the first kRecentCount of them.
    QObjectListModel *entries() { return &m_entries; }
    QObjectListModel *recent() { return &m_recent; }
    QString waitingMessage() const { return m_pending.message(); }
    PendingWrites *pendingWrites() { return &m_pending; }

    Q_INVOKABLE void record(int key, const QString &traditional, const QString &simplified,
                            const QString &pinyin, const QString &toneNums, const QString &english);
    // As record(), a moment later (kRecordDelayMs, or at flush()): opening a
    // word must not wait for the disk. Words opened in between are written
    // in their order; remove(), clear() and the destructor write them first.
    Q_INVOKABLE void recordSoon(int key, const QString &traditional, const QString &simplified,
                                const QString &pinyin, const QString &toneNums, const QString &english);
    Q_INVOKABLE void flush();
    static constexpr int kRecordDelayMs = 800;
    Q_INVOKABLE void remove(int key);
    Q_INVOKABLE void clear();

signals:
    void enabledChanged();
    void waitingMessageChanged();

private:
    bool prepareStatements();
    void finalizeStatements();
    struct Opened
    {
        int key;
        QString traditional, simplified, pinyin, toneNums, english;
    };
    // Runs the statement (already bound) in its own transaction with the
    // trimming to kMaxEntries; turns history off when it fails. Returns
    // SQLite's result: SQLITE_DONE when written; a busy file writes
    // nothing and is no failure. m_changedElsewhere then says whether
    // another connection had written to the file since this one last looked.
    int write(sqlite3_stmt *stmt, bool trim);
    // The three writes, as PendingWrites runs them.
    int writeOpened(const Opened &opened);
    int writeRemoval(int key);
    int writeClearing();
    // Shows the file's lists after a write of ours that ran to an end.
    bool wroteAsShown(int rc) const;
    void turnOff(const QString &reason);
    // Reads the whole table into both lists.
    void refresh();
    // The one-row changes that keep the lists in step with a write of our
    // own, without reading the table again.
    void showOnTop(const SearchResult &entry);
    void removeFromLists(int key);

    UserTable m_table;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    sqlite3_stmt *m_deleteAll = nullptr;
    sqlite3_stmt *m_trim = nullptr;
    sqlite3_stmt *m_listing = nullptr;
    sqlite3_stmt *m_dataVersion = nullptr;
    // The file's data_version when this connection last read or wrote it.
    int m_seenVersion = -1;
    QObjectListModel m_entries;
    QObjectListModel m_recent;
    bool m_changedElsewhere = false;
    QList<Opened> m_opened;
    QTimer m_openedTimer;
    // Last: its writes use the statements above.
    PendingWrites m_pending;
};

#endif // HISTORY_H
