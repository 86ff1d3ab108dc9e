#ifndef FAVOURITESFILE_H
#define FAVOURITESFILE_H

#include <QString>
#include <QVector>

#include "studystore.h"
#include "wordimport.h"

struct sqlite3;
struct sqlite3_stmt;

// The favourites table of a settings file, for the command-line tool (the
// application goes through Settings). Uses the table's own statements.
class FavouritesFile
{
public:
    // Opens an existing settings file; never creates one.
    FavouritesFile(const QString &settingsPath, bool writable);
    ~FavouritesFile();
    FavouritesFile(const FavouritesFile &) = delete;
    FavouritesFile &operator=(const FavouritesFile &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Why the file did not open, or why the last add() failed.
    QString error() const { return m_error; }

    // Oldest first, as the favourites page lists them.
    QVector<StudyWord> all();
    // Adds the word unless a favourite has its key already.
    AddOutcome add(const StudyWord &word);

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

#endif // FAVOURITESFILE_H
