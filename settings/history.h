#ifndef HISTORY_H
#define HISTORY_H

#include <QObject>
#include <QList>
#include <QString>
#include <QTimer>

#include "qobjectlistmodel.h"
#include "usertable.h"

struct sqlite3_stmt;
class SearchResult;

// The words the user opened, newest first, in the "history" table of the
// settings database. Opening a word again moves it to the top; the oldest
// go beyond kMaxEntries. A table that cannot be used (damaged file, a table
// of another shape, a failed write) turns history off for the session with
// a reason the scene shows; the table is then never touched again.
class History : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY enabledChanged)
    Q_PROPERTY(QObjectListModel *entries READ entries CONSTANT)
    Q_PROPERTY(QObjectListModel *recent READ recent CONSTANT)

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

private:
    bool prepareStatements();
    void finalizeStatements();
    // Runs the statement (already bound) in its own transaction with the
    // trimming to kMaxEntries; turns history off when it fails. Reports
    // whether it succeeded and whether another connection had written to
    // the file since this one last looked.
    bool write(sqlite3_stmt *stmt, bool trim, bool *changedElsewhere);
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
    struct Opened
    {
        int key;
        QString traditional, simplified, pinyin, toneNums, english;
    };
    QList<Opened> m_pending;
    QTimer m_pendingTimer;
};

#endif // HISTORY_H
