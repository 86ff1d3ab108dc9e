#ifndef READER_READERPREFERENCES_H
#define READER_READERPREFERENCES_H

#include <QString>

#include "usertable.h"

// The reader's choices that last from one session to the next: the HSK
// level up to which words count as known, the script the text is shown
// in, and whether pinyin shows. One row in a table of their own
// ("reader_preferences") of the user's settings file. When the table
// cannot be used, the choices last for the session and reason() says why.
// Once set up, nothing on its connection waits for another program's lock.
class ReaderPreferences
{
public:
    struct Values
    {
        int hskLevel = 0;      // 0: no HSK words count as known; 7: HSK 3.0's 7-9 band
        int script = 0;        // 0 as written, 1 simplified, 2 traditional
        bool showPinyin = true;
    };

    explicit ReaderPreferences(const QString &settingsPath);

    bool isUsable() const { return m_table.usable(); }
    QString reason() const { return m_table.reason(); }

    // The kept values (out-of-range ones as the defaults), or the defaults.
    Values load();
    bool save(const Values &values);
    // SQLite's result for the last save: busy when another program held the file.
    int lastResult() const { return m_lastResult; }

private:
    UserTable m_table;
    int m_lastResult = 0;
};

#endif // READER_READERPREFERENCES_H
