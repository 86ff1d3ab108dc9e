#ifndef SETTINGS_H
#define SETTINGS_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "pendingwrites.h"
#include "qobjectlistmodel.h"
#include "searchkind.h"

struct sqlite3;
struct sqlite3_stmt;

// The user's preferences and favourites, kept in a small SQLite file of
// their own and shown to the scene as properties and invokable methods.
// Lives on the GUI thread and never waits there for another program's
// lock on the file: a change that finds the file held is shown at once,
// waits in order (pendingWrites()) and is written when the lock goes;
// waitingMessage says so meanwhile. The destructor writes what still
// waits, waiting for the lock a bounded time.
//
// The preference members are a cache of the single preferences row: filled
// once at construction, then each setter writes through and announces the
// change. A write that fails is reported and the in-memory value still
// changes for the rest of the run.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool searchByChinese READ searchByChinese WRITE setSearchByChinese
                   NOTIFY searchByChineseChanged)
    Q_PROPERTY(bool useTraditional READ useTraditional WRITE setUseTraditional
                   NOTIFY useTraditionalChanged)
    Q_PROPERTY(bool toneColorsEnabled READ toneColorsEnabled WRITE setToneColorsEnabled
                   NOTIFY toneColorsEnabledChanged)
    Q_PROPERTY(QString tone1Color READ tone1Color WRITE setTone1Color NOTIFY tone1ColorChanged)
    Q_PROPERTY(QString tone2Color READ tone2Color WRITE setTone2Color NOTIFY tone2ColorChanged)
    Q_PROPERTY(QString tone3Color READ tone3Color WRITE setTone3Color NOTIFY tone3ColorChanged)
    Q_PROPERTY(QString tone4Color READ tone4Color WRITE setTone4Color NOTIFY tone4ColorChanged)
    Q_PROPERTY(QString tone5Color READ tone5Color WRITE setTone5Color NOTIFY tone5ColorChanged)
    Q_PROPERTY(QObjectListModel *favouritesList READ favouritesList NOTIFY favouritesListChanged)
    // Why changes made this session will not be kept, or empty while the
    // file takes every change. The scene shows it in a banner.
    Q_PROPERTY(QString unsavedReason READ unsavedReason NOTIFY unsavedReasonChanged)
    // Empty, or that changes wait for another program to let go of the file.
    Q_PROPERTY(QString waitingMessage READ waitingMessage NOTIFY waitingMessageChanged)
    // Auto, English or Chinese; in a table of its own in the same file.
    Q_PROPERTY(SearchKind *searchKind READ searchKind CONSTANT)

public:
    // "<home>/MyDocs/.plumblossom.settings.1.db".
    static QString defaultDatabasePath();

    // An empty path means defaultDatabasePath(). A missing file is created
    // with its default row; if its directory or the file cannot be created
    // the process ends with status 1. A file this program left half-made
    // (tables missing, no user data) is completed. An existing file that
    // cannot serve (locked past the timeout, unreadable, not a database,
    // other tables or columns) is left untouched, the session runs on
    // defaults in memory and unsavedReason says why.
    explicit Settings(const QString &databasePath = QString());
    ~Settings() override;

    bool searchByChinese() const { return m_searchByChinese; }
    bool useTraditional() const { return m_useTraditional; }
    bool toneColorsEnabled() const { return m_toneColorsEnabled; }
    QString tone1Color() const { return m_tone1Color; }
    QString tone2Color() const { return m_tone2Color; }
    QString tone3Color() const { return m_tone3Color; }
    QString tone4Color() const { return m_tone4Color; }
    QString tone5Color() const { return m_tone5Color; }
    QObjectListModel *favouritesList() { return &m_favouritesList; }
    QString unsavedReason() const { return m_unsavedReason; }
    QString waitingMessage() const { return m_pending.message(); }
    PendingWrites *pendingWrites() { return &m_pending; }
    // False when the file was refused and the session runs in memory.
    bool usesFile() const { return m_usesFile; }
    SearchKind *searchKind() { return m_searchKind.get(); }

    // Flags always write and always announce, even when the value is the same.
    void setSearchByChinese(bool value);
    void setUseTraditional(bool value);
    void setToneColorsEnabled(bool value);
    // Colours do nothing when the value is unchanged; any text is accepted.
    void setTone1Color(const QString &color);
    void setTone2Color(const QString &color);
    void setTone3Color(const QString &color);
    void setTone4Color(const QString &color);
    void setTone5Color(const QString &color);

signals:
    void favouritesListChanged();
    void searchByChineseChanged();
    void useTraditionalChanged();
    void toneColorsEnabledChanged();
    void tone1ColorChanged();
    void tone2ColorChanged();
    void tone3ColorChanged();
    void tone4ColorChanged();
    void tone5ColorChanged();
    void unsavedReasonChanged();
    void waitingMessageChanged();

public:
    Q_INVOKABLE bool isFavourite(int key);
    // Adds a row even when the key is already stored.
    Q_INVOKABLE void addFavourite(int key, const QString &traditional, const QString &simplified,
                                  const QString &pinyin, const QString &toneNums,
                                  const QString &english);
    // Removes every row with the key.
    Q_INVOKABLE void removeFavourite(int key);
    // Reads the list again, after another connection added to the table.
    void reloadFavourites() { refreshFavourites(); }

    // The undo of a removal (favouriteplace.cpp): where the word stands in
    // the list (-1 when it is not a favourite), and putting it back there
    // (at the end when that place has been taken since).
    Q_INVOKABLE qint64 favouritePlace(int key);
    Q_INVOKABLE void restoreFavourite(qint64 place, int key, const QString &traditional,
                                      const QString &simplified, const QString &pinyin,
                                      const QString &toneNums, const QString &english);

private:
    bool createDatabase(const QString &path);
    bool prepareStatement(const QString &sql, sqlite3_stmt **stmt);
    bool prepareAllStatements();
    bool tablesHaveExpectedColumns();
    bool completeHalfMadeFile(const QString &path);
    void finalizeStatements();
    void useInMemoryDatabase(const QString &reason);
    bool isDamagedFile();
    void keepWhatReadsInMemory();
    void noteFailedWrite(int rc);
    void setUnsavedReason(const QString &reason);
    void readPreferences();
    void refreshFavourites();
    void changeFlag(bool &member, const char *column, bool value, void (Settings::*changed)());
    void changeColor(QString &member, const char *column, const QString &color,
                     void (Settings::*changed)());
    int writePreference(const char *column, const std::function<void(sqlite3_stmt *)> &bindValue);
    int insertFavourite(int key, const QStringList &texts);
    int deleteFavourite(int key);
    int insertFavouriteAt(qint64 place, int key, const QStringList &texts);
    // The list as the session sees it while changes wait: with one more
    // entry at the end, or without the key's entries.
    void showAddedFavourite(int key, const QStringList &texts);
    void showRemovedFavourite(int key);
    bool isListedFavourite(int key) const;
    void showFavourites(QObjectList *favourites);
    int insertCurrentPreferences();
    void restoreMissingPreferences();
    static QByteArray errorText(const char *column);

    sqlite3 *m_db = nullptr;
    bool m_usesFile = true;
    bool m_damaged = false;
    sqlite3_stmt *m_preferencesQuery = nullptr;
    sqlite3_stmt *m_favouriteLookup = nullptr;
    sqlite3_stmt *m_favouriteInsert = nullptr;
    sqlite3_stmt *m_favouriteDelete = nullptr;
    sqlite3_stmt *m_favouritesListing = nullptr;

    QObjectListModel m_favouritesList;
    std::unique_ptr<SearchKind> m_searchKind;

    bool m_useTraditional = false;
    bool m_searchByChinese = false;
    bool m_toneColorsEnabled = false;

    QString m_tone1Color;
    QString m_tone2Color;
    QString m_tone3Color;
    QString m_tone4Color;
    QString m_tone5Color;

    QString m_unsavedReason;
    // Last: its closures use the statements above.
    PendingWrites m_pending;
};

#endif // SETTINGS_H
