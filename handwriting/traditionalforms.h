#ifndef TRADITIONALFORMS_H
#define TRADITIONALFORMS_H

#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

// The traditional forms the dictionary gives a simplified character
// (发 -> 發, 髮), most common entry first. Opens the word database
// read-only on first use; without one, every answer is empty.
class TraditionalForms
{
public:
    explicit TraditionalForms(const QString &wordsDatabasePath);
    ~TraditionalForms();
    TraditionalForms(const TraditionalForms &) = delete;
    TraditionalForms &operator=(const TraditionalForms &) = delete;

    // The forms that differ from `simplified`; empty when there are none.
    QStringList of(const QString &simplified);

private:
    bool open();

    QString m_path;
    bool m_tried = false;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

#endif // TRADITIONALFORMS_H
