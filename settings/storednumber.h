#ifndef STOREDNUMBER_H
#define STOREDNUMBER_H

#include <QString>

#include <memory>
#include <optional>

class UserTable;

// One number a feature keeps in a one-row table of its own in the user's
// settings file (a choice such as the search kind or the HSK list). The
// table is made the first time the number is written, never by reading.
class StoredNumber
{
public:
    // `databasePath` empty: nothing is read or written.
    StoredNumber(const QString &databasePath, const QString &table, const QString &column);
    ~StoredNumber();

    // The stored number, read only; none for a missing file, table or row.
    std::optional<int> read() const;
    // Writes the number in one transaction; empty, or why it could not.
    QString write(int value);

private:
    const QString m_databasePath;
    const QString m_table;
    const QString m_column;
    std::unique_ptr<UserTable> m_userTable;
};

#endif // STOREDNUMBER_H
