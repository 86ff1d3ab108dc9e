#include "settings.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cstdlib>

#include "searchresult.h"
#include "sqlitetext.h"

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

const QString kPreferencesQuery = QStringLiteral("SELECT * FROM preferences");

// The row is read by column position, so a table whose columns differ from
// these would be misread and written to in the wrong places.
const char *const kPreferenceColumns[] = {
    "search_by_chinese", "use_traditional", "use_tone_colours",
    "tone1_colour",      "tone2_colour",    "tone3_colour",
    "tone4_colour",      "tone5_colour",    "spare1",
};
const int kPreferenceColumnCount = int(sizeof kPreferenceColumns / sizeof kPreferenceColumns[0]);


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

    // A file we cannot read as ours is never written to: the session goes on
    // with the defaults in memory rather than ending or damaging the file.
    if (!prepareAllStatements() || !preferencesHaveExpectedColumns())
        useInMemoryDatabase();

    readPreferences();
    refreshFavourites();
}

Settings::~Settings()
{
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

    // Each step commits on its own; a failure leaves the earlier ones in the file.
    const auto run = [db](const char *sql, const char *errorText) {
        char *error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
            return true;
        qDebug() << errorText << (error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        return false;
    };

    bool ok = run(kCreateFavourites, "Error creating favourites table: ");
    if (ok) {
        qDebug() << "created favourites table ok";
        ok = run(kCreatePreferences, "Error creating preferences table: ")
             && run(kInsertDefaults, "Error inserting default values into preferences table: ");
        if (ok)
            qDebug() << "created preferences table ok";
    }
    sqlite3_close(db);
    return ok;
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

bool Settings::preferencesHaveExpectedColumns()
{
    bool expected = sqlite3_column_count(m_preferencesQuery) == kPreferenceColumnCount;
    for (int i = 0; expected && i < kPreferenceColumnCount; ++i) {
        const char *name = sqlite3_column_name(m_preferencesQuery, i);
        expected = name && sqlite3_stricmp(name, kPreferenceColumns[i]) == 0;
    }
    if (!expected) {
        qDebug() << "Error preparing statement <" << kPreferencesQuery << "> ";
        qDebug() << "error: " << "table preferences does not have the expected columns";
    }
    return expected;
}

void Settings::finalizeStatements()
{
    for (sqlite3_stmt **stmt : {&m_preferencesQuery, &m_favouriteLookup, &m_favouriteInsert,
                                &m_favouriteDelete, &m_favouritesListing}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

void Settings::useInMemoryDatabase()
{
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

void Settings::readPreferences()
{
    int rc = SQLITE_DONE;
    if (m_preferencesQuery) {
        rc = sqlite3_step(m_preferencesQuery);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            qDebug() << "Error reading from preferences table " << rc;
    }

    if (rc == SQLITE_ROW) {
        m_searchByChinese = sqlite3_column_int(m_preferencesQuery, 0) != 0;
        m_useTraditional = sqlite3_column_int(m_preferencesQuery, 1) != 0;
        m_toneColorsEnabled = sqlite3_column_int(m_preferencesQuery, 2) != 0;
        m_tone1Color = columnText(m_preferencesQuery, 3);
        m_tone2Color = columnText(m_preferencesQuery, 4);
        m_tone3Color = columnText(m_preferencesQuery, 5);
        m_tone4Color = columnText(m_preferencesQuery, 6);
        m_tone5Color = columnText(m_preferencesQuery, 7);
    } else {
        m_searchByChinese = m_useTraditional = m_toneColorsEnabled = false;
        m_tone1Color = m_tone2Color = m_tone3Color = m_tone4Color = m_tone5Color = QString();
    }

    if (m_preferencesQuery)
        sqlite3_reset(m_preferencesQuery);
}

// Every change writes through at once and is announced even when the write
// fails: the file keeps its old value, which the next start reads back.
void Settings::changeFlag(bool &member, const char *column, bool value, void (Settings::*changed)())
{
    // Only the digit is ever put into the statement text.
    const QByteArray sql = QByteArray("UPDATE preferences SET ") + column + '=' + (value ? '1' : '0') + ';';
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qDebug() << errorText(column).constData() << (error ? error : sqlite3_errmsg(m_db));
    sqlite3_free(error);
    member = value;
    emit (this->*changed)();
}

void Settings::changeColor(QString &member, const char *column, const QString &color,
                           void (Settings::*changed)())
{
    if (color == member)
        return;
    // The colour is bound, never pasted in, so quotes and semicolons are stored as given.
    const QByteArray sql = QByteArray("UPDATE preferences SET ") + column + "=?;";
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc == SQLITE_OK) {
        bindText(stmt, 1, color);
        rc = sqlite3_step(stmt);
    }
    if (rc != SQLITE_DONE)
        qDebug() << errorText(column).constData() << sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    member = color;
    emit (this->*changed)();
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
    if (!m_favouriteLookup)
        return false;
    sqlite3_bind_int(m_favouriteLookup, 1, key);
    const int rc = sqlite3_step(m_favouriteLookup);
    sqlite3_reset(m_favouriteLookup);
    return rc == SQLITE_ROW;
}

void Settings::addFavourite(int key, const QString &traditional, const QString &simplified,
                            const QString &pinyin, const QString &toneNums, const QString &english)
{
    int rc = SQLITE_ERROR;
    if (m_favouriteInsert) {
        sqlite3_bind_int(m_favouriteInsert, 1, key);
        int parameter = 2;
        for (const QString *text : {&traditional, &simplified, &pinyin, &toneNums, &english})
            bindText(m_favouriteInsert, parameter++, *text);
        rc = sqlite3_step(m_favouriteInsert);
        sqlite3_reset(m_favouriteInsert);
    }
    if (rc != SQLITE_DONE)
        qDebug() << "Error inserting into favourites table ";
    refreshFavourites();
}

void Settings::removeFavourite(int key)
{
    int rc = SQLITE_ERROR;
    if (m_favouriteDelete) {
        sqlite3_bind_int(m_favouriteDelete, 1, key);
        rc = sqlite3_step(m_favouriteDelete);
        sqlite3_reset(m_favouriteDelete);
    }
    if (rc != SQLITE_DONE)
        qDebug() << "Error removing from favourites table ";
    refreshFavourites();
}

void Settings::refreshFavourites()
{
    auto *favourites = new QObjectList;
    if (m_favouritesListing) {
        // An error ends the loop like the last row does; what was read stays.
        while (sqlite3_step(m_favouritesListing) == SQLITE_ROW) {
            favourites->append(new SearchResult(sqlite3_column_int(m_favouritesListing, 0),
                                                columnText(m_favouritesListing, 1),
                                                columnText(m_favouritesListing, 2),
                                                columnText(m_favouritesListing, 3),
                                                columnText(m_favouritesListing, 4),
                                                columnText(m_favouritesListing, 5)));
        }
        sqlite3_reset(m_favouritesListing);
    }

    // Old objects go before the model adopts the new list; the signal comes
    // last so a binding that re-reads the list sees the new contents.
    m_favouritesList.clearAndDelete();
    m_favouritesList.onSetObjectListAsync(favourites);
    emit favouritesListChanged();
}
