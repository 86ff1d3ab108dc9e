#ifndef STOREDNUMBER_H
#define STOREDNUMBER_H

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "pendingwrites.h"

class UserTable;

// One number a feature keeps in a one-row table of its own in the user's
// settings file (a choice such as the search kind or the HSK list). The
// table is made the first time the number is written, never by reading.
// A write never waits for another program's lock: it waits in
// pendingWrites() and goes in when the file is free.
class StoredNumber
{
public:
    // `databasePath` empty: nothing is read or written.
    StoredNumber(const QString &databasePath, const QString &table, const QString &column);
    ~StoredNumber();

    // The stored number, read only; none for a missing file, table or row.
    std::optional<int> read() const;
    // Writes the number in one transaction, now or once the file is free;
    // empty, or why it could not. A write that waited and then failed
    // tells the failure handler.
    QString write(int value);
    void setFailureHandler(std::function<void(const QString &)> handler) { m_onFailure = std::move(handler); }
    PendingWrites *pendingWrites() { return &m_pending; }

private:
    const QString m_databasePath;
    const QString m_table;
    const QString m_column;
    // One attempt, as PendingWrites runs it; m_failure says why it failed.
    int writeNow(int value);

    std::unique_ptr<UserTable> m_userTable;
    QString m_failure;
    bool m_writingNow = false;
    std::function<void(const QString &)> m_onFailure;
    // Last: its writes use the table above.
    PendingWrites m_pending;
};

#endif // STOREDNUMBER_H
