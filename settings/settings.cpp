#include "settings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cstdlib>
#include <functional>

#include "searchresult.h"
#include "sqlitetext.h"
#include "lockwait.h"
#include "settingstables.h"
#include "usertable.h"

namespace {

const char kCreateFavourites[] =
    "CREATE TABLE favourites ( words_key integer,traditional text,simplified text,pinyin text,"
    "toneNums text,english text);";
const char kCreatePreferences[] =
    "CREATE TABLE preferences ( search_by_chinese integer,use_traditional integer,"
    "use_tone_colours integer,tone1_colour text,tone2_colour text,tone3_colour text,"
    "tone4_colour text,tone5_colour text,spare1 integer);";
const char kInsertDefaults[] =
    "INSERT INTO preferences VALUES (0, 0, 0, '#ff0000', '#ff8a21', '#218c17', '#1764cb', "
    "'#323332', 0);";
// The same row, put back into a table that has lost it (another program
// emptied it): every change would otherwise update no row and be lost.
const char kRestoreDefaults[] =
    "INSERT INTO preferences SELECT 0, 0, 0, '#ff0000', '#ff8a21', '#218c17', '#1764cb', "
    "'#323332', 0 WHERE NOT EXISTS (SELECT 1 FROM preferences);";
// The session's values as the row, when it went missing while running.
const char kInsertCurrent[] = "INSERT INTO preferences VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0);";
// The default colours, also shown when no row can be read or restored.
const char *const kDefaultColours[] = {"#ff0000", "#ff8a21", "#218c17", "#1764cb", "#323332"};

const QString kPreferencesQuery = QStringLiteral("SELECT * FROM preferences");

// Runs one statement; on failure writes errorText with SQLite's error text.
bool execReporting(sqlite3 *db, const char *sql, const char *errorText)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    qDebug() << errorText << (error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return false;
}

// The banner's reason: what keeps the file from taking this session's changes.
QString faultReason(int rc)
{
    const auto reason = [](const char *text) { return QCoreApplication::translate("Settings", text); };
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return reason("another program is holding the settings file locked");
    case SQLITE_READONLY:
        return reason("the settings file is read-only");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return reason("the settings file is damaged or is not a database");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return reason("the settings file can't be opened");
    case SQLITE_FULL:
        return reason("the disk is full");
    case SQLITE_IOERR:
        return reason("the settings file can't be read or written");
    default:
        return reason("the settings file's tables are not in the expected shape");
    }
}

template <int N>
bool hasColumns(sqlite3_stmt *stmt, const char *const (&columns)[N])
{
    bool expected = sqlite3_column_count(stmt) == N;
    for (int i = 0; expected && i < N; ++i) {
        const char *name = sqlite3_column_name(stmt, i);
        expected = name && sqlite3_stricmp(name, columns[i]) == 0;
    }
    return expected;
}

// The creation text as SQLite keeps it in the schema: without the semicolon.
QByteArray storedCreateText(const char *sql)
{
    QByteArray text(sql);
    text.chop(1);
    return text;
}

enum class HalfMade { No, Empty, FavouritesOnly, Complete };

// How far the creation of a new file got. A first start that failed part
// way leaves nothing, or an empty favourites table made by our own
// statement; both tables made by our statements is a finished file, even
// with more tables beside them (another copy starting at the same moment
// finishes the file and goes on to make its history table before this one
// looks). Anything else is not ours to finish.
HalfMade halfMadeState(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &stmt, nullptr)
        != SQLITE_OK)
        return HalfMade::No;
    bool favourites = false, preferences = false, other = false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const bool table = columnText(stmt, 0) == QLatin1String("table");
        const QString name = columnText(stmt, 1);
        const QByteArray sql = columnText(stmt, 2).toUtf8();
        if (table && name == QLatin1String("favourites") && sql == storedCreateText(kCreateFavourites))
            favourites = true;
        else if (table && name == QLatin1String("preferences")
                 && sql == storedCreateText(kCreatePreferences))
            preferences = true;
        else
            other = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return HalfMade::No;
    if (preferences && favourites)
        return HalfMade::Complete;
    if (other || preferences)
        return HalfMade::No;
    if (!favourites)
        return HalfMade::Empty;

    // Holding favourites means it holds the user's data.
    stmt = nullptr;
    const bool empty = sqlite3_prepare_v2(db, "SELECT 1 FROM favourites LIMIT 1", -1, &stmt, nullptr)
                           == SQLITE_OK
                       && sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return empty ? HalfMade::FavouritesOnly : HalfMade::No;
}

enum class Creation { Failed, Created, AlreadyThere, NotOurs };

// Creates the tables a new or half-made file lacks, in one transaction
// and after looking under the write lock: a second copy starting at the
// same moment finds either nothing or the finished file, never half of it.
// `note` is written before anything is created.
Creation createMissingTables(sqlite3 *db, const char *note)
{
    if (!execReporting(db, "BEGIN IMMEDIATE", "Error creating settings database: "))
        return Creation::Failed;
    const HalfMade state = halfMadeState(db);
    if (state == HalfMade::No || state == HalfMade::Complete) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return state == HalfMade::Complete ? Creation::AlreadyThere : Creation::NotOurs;
    }
    if (note)
        qDebug() << note;
    bool ok = true;
    if (state == HalfMade::Empty) {
        ok = execReporting(db, kCreateFavourites, "Error creating favourites table: ");
        if (ok)
            qDebug() << "created favourites table ok";
    }
    ok = ok && execReporting(db, kCreatePreferences, "Error creating preferences table: ")
         && execReporting(db, kInsertDefaults, "Error inserting default values into preferences table: ")
         && execReporting(db, "COMMIT", "Error creating settings database: ");
    if (!ok) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Creation::Failed;
    }
    qDebug() << "created preferences table ok";
    return Creation::Created;
}

// New objects for the entries of `list` that `keep` accepts, in order.
template <typename Keep>
QObjectList *copyOfList(const QObjectListModel &list, Keep keep)
{
    auto *copy = new QObjectList;
    for (int row = 0; row < list.count(); ++row) {
        const auto *entry = static_cast<const SearchResult *>(list.at(row));
        if (keep(*entry))
            copy->append(new SearchResult(entry->wordsKey(), entry->traditional(), entry->simplified(),
                                          entry->pinyin(), entry->toneNums(), entry->english()));
    }
    return copy;
}

} // namespace

QString Settings::defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
           + QStringLiteral("/MyDocs") + QStringLiteral("/.plumblossom.settings.1.db");
}

Settings::Settings(const QString &databasePath)
    : QObject(nullptr), m_favouritesList(nullptr)
{
    const QString path = databasePath.isEmpty() ? defaultDatabasePath() : databasePath;
    qDebug() << "settings db path: " << path;

    if (!QFileInfo::exists(path)) {
        qDebug() << "creating db";
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            qDebug() << "error creating directory, exiting";
            std::exit(1);
        }
        if (!createDatabase(path)) {
            qDebug() << "error creating db, exiting";
            std::exit(1);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK && m_db)
        qDebug() << path << " opened";
    // Another program (a second copy of this one, a backup tool) may hold
    // the file for a moment: wait, at start-up and on every write.
    if (m_db)
        LockWait::install(m_db);

    bool prepared = prepareAllStatements();
    int fault = rc != SQLITE_OK ? rc : sqlite3_errcode(m_db);
    // Tables missing: a first start that failed part way, or another copy
    // creating the file at this moment.
    if (!prepared && fault == SQLITE_ERROR && completeHalfMadeFile(path)) {
        finalizeStatements();
        prepared = prepareAllStatements();
        fault = sqlite3_errcode(m_db);
    }

    // A file we cannot read as ours is never written to: the session goes on
    // with the defaults in memory rather than ending or damaging the file,
    // and says so.
    // A damaged file (pages that do not hold together) is read as far as it
    // reads, then left as it is: writing to it could only spread the damage.
    const bool usable = prepared && tablesHaveExpectedColumns() && !isDamagedFile();
    if (!prepared)
        useInMemoryDatabase(faultReason(fault));
    else if (!usable && m_damaged)
        keepWhatReadsInMemory();
    else if (!usable)
        useInMemoryDatabase(faultReason(SQLITE_SCHEMA));
    else if (sqlite3_db_readonly(m_db, "main") == 1)
        setUnsavedReason(faultReason(SQLITE_READONLY));
    if (usable)
        restoreMissingPreferences();

    readPreferences();
    refreshFavourites();
    m_searchKind = std::make_unique<SearchKind>(usable ? path : QString(), this);
    // Set up: from now on nothing on this connection waits for a lock on
    // the GUI thread. Writes that find the file held wait in m_pending.
    if (m_usesFile && m_db)
        LockWait::neverWait(m_db);
    connect(&m_pending, &PendingWrites::messageChanged, this, &Settings::waitingMessageChanged);
    // The file now holds every change of the session: the list as it is there.
    connect(&m_pending, &PendingWrites::drained, this, &Settings::refreshFavourites);
}

Settings::~Settings()
{
    disconnect(&m_pending, nullptr, this, nullptr);
    m_pending.flush(UserTable::kBusyTimeoutMs);
    finalizeStatements();
    sqlite3_close(m_db);
}

bool Settings::createDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK || !db) {
        qDebug() << "Error creating settings database: " << rc;
        sqlite3_close(db);
        return false;
    }

    // Another copy may be creating the same file: wait for it, then find
    // its tables.
    LockWait::install(db);
    const bool ok = createMissingTables(db, nullptr) != Creation::Failed;
    sqlite3_close(db);
    return ok;
}

// True when the file now has both tables: completed here, or by another
// copy starting at the same moment.
bool Settings::completeHalfMadeFile(const QString &path)
{
    const Creation result = createMissingTables(m_db, "completing half-made db");
    if (result == Creation::Created)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return result == Creation::Created || result == Creation::AlreadyThere;
}

bool Settings::prepareStatement(const QString &sql, sqlite3_stmt **stmt)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), stmt, nullptr);
    if (rc == SQLITE_OK)
        return true;
    qDebug() << "Error preparing statement <" << sql << "> ";
    qDebug() << "error: " << sqlite3_errmsg(m_db);
    return false;
}

bool Settings::prepareAllStatements()
{
    return prepareStatement(kPreferencesQuery, &m_preferencesQuery)
           && prepareStatement(QStringLiteral("SELECT * FROM favourites WHERE words_key=?"),
                               &m_favouriteLookup)
           && prepareStatement(QStringLiteral("INSERT INTO favourites VALUES (?, ?, ?, ?, ?, ?)"),
                               &m_favouriteInsert)
           && prepareStatement(QStringLiteral("DELETE FROM favourites WHERE words_key=?"),
                               &m_favouriteDelete)
           && prepareStatement(QStringLiteral("SELECT * FROM favourites"), &m_favouritesListing);
}

bool Settings::tablesHaveExpectedColumns()
{
    sqlite3_stmt *misshapen = !hasColumns(m_preferencesQuery, kPreferenceColumns) ? m_preferencesQuery
                              : !hasColumns(m_favouritesListing, kFavouriteColumns) ? m_favouritesListing
                                                                                    : nullptr;
    if (!misshapen)
        return true;
    const QString table = misshapen == m_preferencesQuery ? QStringLiteral("preferences")
                                                          : QStringLiteral("favourites");
    qDebug() << "Error preparing statement <" << QString::fromUtf8(sqlite3_sql(misshapen)) << "> ";
    qDebug() << "error: "
             << qPrintable(QStringLiteral("table %1 does not have the expected columns").arg(table));
    return false;
}

void Settings::finalizeStatements()
{
    for (sqlite3_stmt **stmt : {&m_preferencesQuery, &m_favouriteLookup, &m_favouriteInsert,
                                &m_favouriteDelete, &m_favouritesListing}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void Settings::useInMemoryDatabase(const QString &reason)
{
    setUnsavedReason(reason);
    m_usesFile = false;
    finalizeStatements();
    sqlite3_close(m_db);
    m_db = nullptr;

    // Built silently from the same statements as a new file, so every
    // feature keeps working until the process ends. Should even this fail,
    // the statements stay null and every operation becomes a no-op.
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK
        || sqlite3_exec(m_db, kCreateFavourites, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(m_db, kCreatePreferences, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(m_db, kInsertDefaults, nullptr, nullptr, nullptr) != SQLITE_OK
        || !prepareAllStatements()) {
        finalizeStatements();
    }
}

bool Settings::isDamagedFile()
{
    m_damaged = isDamaged(m_db);
    if (m_damaged)
        qDebug() << "settings file damaged: left as it is, changes kept for this session only";
    return m_damaged;
}

// The session goes on with what the damaged file still gives (the
// preferences row, the favourites read before the damage), in memory.
void Settings::keepWhatReadsInMemory()
{
    readPreferences();
    refreshFavourites();
    QList<QStringList> favourites;
    QList<int> keys;
    for (int row = 0; row < m_favouritesList.count(); ++row) {
        const auto *entry = static_cast<const SearchResult *>(m_favouritesList.at(row));
        keys << entry->wordsKey();
        favourites << QStringList{entry->traditional(), entry->simplified(), entry->pinyin(),
                                  entry->toneNums(), entry->english()};
    }
    useInMemoryDatabase(faultReason(SQLITE_CORRUPT));
    if (!m_db || !m_favouriteInsert)
        return;
    sqlite3_exec(m_db, "DELETE FROM preferences", nullptr, nullptr, nullptr);
    insertCurrentPreferences();
    for (int i = 0; i < favourites.size(); ++i)
        insertFavourite(keys.at(i), favourites.at(i));
}

void Settings::readPreferences()
{
    int rc = SQLITE_DONE;
    if (m_preferencesQuery) {
        rc = sqlite3_step(m_preferencesQuery);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            qDebug() << "Error reading from preferences table " << rc;
            noteFailedWrite(rc); // the defaults show, and the banner says why
        }
    }

    if (rc == SQLITE_ROW) {
        m_searchByChinese = sqlite3_column_int(m_preferencesQuery, 0) != 0;
        m_useTraditional = sqlite3_column_int(m_preferencesQuery, 1) != 0;
        m_toneColorsEnabled = sqlite3_column_int(m_preferencesQuery, 2) != 0;
        // A colour another program cleared (NULL) or stored as something
        // other than text (a number, bytes) shows as the default, never as
        // no colour or garbage; the file keeps what it has.
        QString *colours[] = {&m_tone1Color, &m_tone2Color, &m_tone3Color, &m_tone4Color, &m_tone5Color};
        for (int i = 0; i < 5; ++i)
            *colours[i] = sqlite3_column_type(m_preferencesQuery, 3 + i) != SQLITE_TEXT
                              ? QLatin1String(kDefaultColours[i])
                              : columnText(m_preferencesQuery, 3 + i);
    } else {
        m_searchByChinese = m_useTraditional = m_toneColorsEnabled = false;
        QString *colours[] = {&m_tone1Color, &m_tone2Color, &m_tone3Color, &m_tone4Color, &m_tone5Color};
        for (int i = 0; i < 5; ++i)
            *colours[i] = QLatin1String(kDefaultColours[i]);
    }

    if (m_preferencesQuery)
        sqlite3_reset(m_preferencesQuery);
}

// Every change writes through at once and is announced even when the write
// fails: the file keeps its old value, which the next start reads back.
// A change the file cannot take yet (another program holds it) waits in
// m_pending and is written when the lock goes.
void Settings::changeFlag(bool &member, const char *column, bool value, void (Settings::*changed)())
{
    member = value;
    m_pending.run([this, column, value] {
        return writePreference(column, [value](sqlite3_stmt *stmt) { sqlite3_bind_int(stmt, 1, value ? 1 : 0); });
    });
    emit (this->*changed)();
}

void Settings::changeColor(QString &member, const char *column, const QString &color,
                           void (Settings::*changed)())
{
    if (color == member)
        return;
    member = color;
    // The colour is bound, never pasted in, so quotes and semicolons are stored as given.
    m_pending.run([this, column, color] {
        return writePreference(column, [color](sqlite3_stmt *stmt) { bindText(stmt, 1, color); });
    });
    emit (this->*changed)();
}

// The column is one of ours, never the user's text; the value is bound. An
// update that found no row (the table was emptied while running) writes
// the session's values as the row instead, so the change is kept. A busy
// file is no failure: the change waits (PendingWrites).
int Settings::writePreference(const char *column, const std::function<void(sqlite3_stmt *)> &bindValue)
{
    const QByteArray sql = QByteArray("UPDATE preferences SET ") + column + "=?;";
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc == SQLITE_OK) {
        bindValue(stmt);
        rc = sqlite3_step(stmt);
    }
    if (rc == SQLITE_DONE && sqlite3_changes(m_db) == 0) {
        qDebug() << "preferences row missing, writing this session's values";
        rc = insertCurrentPreferences();
    }
    if (rc != SQLITE_DONE && !PendingWrites::isBusy(rc)) {
        qDebug() << errorText(column).constData() << sqlite3_errmsg(m_db);
        noteFailedWrite(rc);
    }
    sqlite3_finalize(stmt);
    return rc;
}

int Settings::insertCurrentPreferences()
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, kInsertCurrent, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(stmt, 1, m_searchByChinese ? 1 : 0);
        sqlite3_bind_int(stmt, 2, m_useTraditional ? 1 : 0);
        sqlite3_bind_int(stmt, 3, m_toneColorsEnabled ? 1 : 0);
        int parameter = 4;
        for (const QString *colour : {&m_tone1Color, &m_tone2Color, &m_tone3Color, &m_tone4Color, &m_tone5Color})
            bindText(stmt, parameter++, *colour);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    return rc;
}

// A preferences table without its row (emptied by another program) gets
// the default row back; when that cannot be written the banner says why.
void Settings::restoreMissingPreferences()
{
    // Looked at first: a file with its row is not written to at start.
    const int found = sqlite3_step(m_preferencesQuery);
    sqlite3_reset(m_preferencesQuery);
    if (found != SQLITE_DONE)
        return;
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, kRestoreDefaults, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        qDebug() << "Error restoring the preferences row: " << (error ? error : sqlite3_errmsg(m_db));
        noteFailedWrite(rc);
    } else if (sqlite3_changes(m_db) > 0) {
        qDebug() << "preferences row was missing: restored the defaults";
    }
    sqlite3_free(error);
}

// The first fault stays the reason shown: the change it lost stays lost,
// and the banner does not come back for every later write.
void Settings::noteFailedWrite(int rc)
{
    if (m_unsavedReason.isEmpty())
        setUnsavedReason(faultReason(rc));
}

void Settings::setUnsavedReason(const QString &reason)
{
    if (reason == m_unsavedReason)
        return;
    m_unsavedReason = reason;
    emit unsavedReasonChanged();
}

// "Error setting <column> flag: ", colours included.
QByteArray Settings::errorText(const char *column)
{
    return QByteArray("Error setting ") + column + " flag: ";
}

void Settings::setSearchByChinese(bool value)
{
    changeFlag(m_searchByChinese, "search_by_chinese", value, &Settings::searchByChineseChanged);
}

void Settings::setUseTraditional(bool value)
{
    changeFlag(m_useTraditional, "use_traditional", value, &Settings::useTraditionalChanged);
}

void Settings::setToneColorsEnabled(bool value)
{
    changeFlag(m_toneColorsEnabled, "use_tone_colours", value, &Settings::toneColorsEnabledChanged);
}

void Settings::setTone1Color(const QString &color)
{
    changeColor(m_tone1Color, "tone1_colour", color, &Settings::tone1ColorChanged);
}

void Settings::setTone2Color(const QString &color)
{
    changeColor(m_tone2Color, "tone2_colour", color, &Settings::tone2ColorChanged);
}

void Settings::setTone3Color(const QString &color)
{
    changeColor(m_tone3Color, "tone3_colour", color, &Settings::tone3ColorChanged);
}

void Settings::setTone4Color(const QString &color)
{
    changeColor(m_tone4Color, "tone4_colour", color, &Settings::tone4ColorChanged);
}

void Settings::setTone5Color(const QString &color)
{
    changeColor(m_tone5Color, "tone5_colour", color, &Settings::tone5ColorChanged);
}

bool Settings::isFavourite(int key)
{
    // While changes wait, the session's list is the truth; the file may
    // not even be readable.
    if (m_pending.waiting() || !m_favouriteLookup)
        return m_pending.waiting() && isListedFavourite(key);
    NoLockWaitHere noWait;
    sqlite3_bind_int(m_favouriteLookup, 1, key);
    const int rc = sqlite3_step(m_favouriteLookup);
    sqlite3_reset(m_favouriteLookup);
    if (PendingWrites::isBusy(rc))
        return isListedFavourite(key);
    return rc == SQLITE_ROW;
}

bool Settings::isListedFavourite(int key) const
{
    for (int row = 0; row < m_favouritesList.count(); ++row) {
        if (static_cast<const SearchResult *>(m_favouritesList.at(row))->wordsKey() == key)
            return true;
    }
    return false;
}

void Settings::addFavourite(int key, const QString &traditional, const QString &simplified,
                            const QString &pinyin, const QString &toneNums, const QString &english)
{
    const QStringList texts{traditional, simplified, pinyin, toneNums, english};
    if (m_pending.run([this, key, texts] { return insertFavourite(key, texts); }))
        refreshFavourites();
    else
        showAddedFavourite(key, texts);
}

// Reports a failure other than a busy file, which only makes the change wait.
int Settings::insertFavourite(int key, const QStringList &texts)
{
    int rc = SQLITE_ERROR;
    if (m_favouriteInsert) {
        sqlite3_bind_int(m_favouriteInsert, 1, key);
        int parameter = 2;
        for (const QString &text : texts)
            bindText(m_favouriteInsert, parameter++, text);
        rc = sqlite3_step(m_favouriteInsert);
        sqlite3_reset(m_favouriteInsert);
    }
    if (rc != SQLITE_DONE && !PendingWrites::isBusy(rc)) {
        qDebug() << "Error inserting into favourites table ";
        noteFailedWrite(rc);
    }
    return rc;
}

void Settings::removeFavourite(int key)
{
    if (m_pending.run([this, key] { return deleteFavourite(key); }))
        refreshFavourites();
    else
        showRemovedFavourite(key);
}

int Settings::deleteFavourite(int key)
{
    int rc = SQLITE_ERROR;
    if (m_favouriteDelete) {
        sqlite3_bind_int(m_favouriteDelete, 1, key);
        rc = sqlite3_step(m_favouriteDelete);
        sqlite3_reset(m_favouriteDelete);
    }
    if (rc != SQLITE_DONE && !PendingWrites::isBusy(rc)) {
        qDebug() << "Error removing from favourites table ";
        noteFailedWrite(rc);
    }
    return rc;
}

void Settings::refreshFavourites()
{
    // Read on the GUI thread without waiting: a file another program holds
    // keeps the list the session has.
    NoLockWaitHere noWait;
    auto *favourites = new QObjectList;
    if (m_favouritesListing) {
        int rc;
        // An error ends the loop like the last row does; what was read stays.
        while ((rc = sqlite3_step(m_favouritesListing)) == SQLITE_ROW) {
            favourites->append(new SearchResult(sqlite3_column_int(m_favouritesListing, 0),
                                                columnText(m_favouritesListing, 1),
                                                columnText(m_favouritesListing, 2),
                                                columnText(m_favouritesListing, 3),
                                                columnText(m_favouritesListing, 4),
                                                columnText(m_favouritesListing, 5)));
        }
        sqlite3_reset(m_favouritesListing);
        if (PendingWrites::isBusy(rc) && favourites->isEmpty()) {
            delete favourites;
            favourites = copyOfList(m_favouritesList, [](const SearchResult &) { return true; });
        }
    }
    showFavourites(favourites);
}

// Old objects go before the model adopts the new list; the signal comes
// last so a binding that re-reads the list sees the new contents.
void Settings::showFavourites(QObjectList *favourites)
{
    m_favouritesList.clearAndDelete();
    m_favouritesList.onSetObjectListAsync(favourites);
    emit favouritesListChanged();
}

void Settings::showAddedFavourite(int key, const QStringList &texts)
{
    QObjectList *favourites = copyOfList(m_favouritesList, [](const SearchResult &) { return true; });
    favourites->append(new SearchResult(key, texts.at(0), texts.at(1), texts.at(2), texts.at(3), texts.at(4)));
    showFavourites(favourites);
}

void Settings::showRemovedFavourite(int key)
{
    showFavourites(copyOfList(m_favouritesList,
                              [key](const SearchResult &entry) { return entry.wordsKey() != key; }));
}
