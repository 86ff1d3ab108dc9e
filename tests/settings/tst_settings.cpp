/*
 * Exercises Settings against real SQLite files in a temporary directory that is new for every test
 * run. A typical test shapes the file, starts a Settings on it, changes something, and then checks
 * four things: the property values, the change signals, the debug messages and the file itself.
 * Ending one Settings and starting another on the same path stands for a restart. The helpers
 * share one table of preferences and one way of making favourites, so that data-driven tests and
 * plain ones compare against the same values. The class that records messages keeps them in static
 * storage, so one recorder at a time may be alive.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "searchresult.h"
#include "settings.h"
#include "sqlrows.h"

// Run as "<test binary> --construct-settings PATH", the binary only builds a
// Settings on PATH and returns 0: the fatal start-up faults end the process,
// so they are observed from a child.
static const char kConstructArgument[] = "--construct-settings";

namespace {

const QString kDbName = QStringLiteral(".plumblossom.settings.1.db");

// Collects the debug stream for as long as it lives.
class MessageLog
{
public:
    // Clears what an earlier recorder left, because the list is shared by all instances. The
    // handler that was installed before is kept, so that the destructor can put it back.
    MessageLog() { s_messages.clear(); m_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    // Hands over the messages so far and empties the list, so a second call reports just what came
    // in between. Tests use this to check one step at a time.
    QStringList take()
    {
        const QStringList messages = s_messages;
        s_messages.clear();
        return messages;
    }

private:
    // Static because qInstallMessageHandler takes a plain function pointer, which can't carry an
    // object; that is also why the list is static.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Other message types are dropped, not passed on to the previous handler. A warning from
        // query() is therefore not seen while a recorder lives.
        if (type == QtDebugMsg)
            s_messages.append(message);
    }
    static QStringList s_messages;
    QtMessageHandler m_previous;
};
QStringList MessageLog::s_messages;

// Adds the quotes that QDebug puts around a streamed QString. It does no escaping, so it matches
// QDebug for text without quotes, backslashes or unprintable characters.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString pathMessage(const QString &path)
{
    return QStringLiteral("settings db path:  ") + quoted(path);
}

QString openedMessage(const QString &path)
{
    return quoted(path) + QStringLiteral("  opened");
}

// SQLite bumps the header's file change counter on every committed write.
quint32 changeCounter(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The counter is the big-endian 32-bit number at bytes 24 to 27 of the header, so 28 bytes are
    // enough. The file must already hold a database header.
    const QByteArray header = file.read(28);
    return qFromBigEndian<quint32>(header.constData() + 24);
}

// Returns the whole file for before-and-after comparison. A path that can't be opened for reading,
// such as a directory, gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One row per preference drives several tests. The property name is looked up in the meta-object,
// and errorText is the start of the message expected when writing that preference fails.
struct Preference
{
    const char *property;
    QVariant defaultValue;
    QVariant otherValue;
    const char *errorText;
};

// Every otherValue differs from its default, and the colours differ from one another, so a value
// stored in or read from the wrong column shows up in a comparison. A new preference needs a row
// here to be covered by the data-driven tests.
const Preference kPreferences[] = {
    {"searchByChinese", false, true, "Error setting search_by_chinese flag: "},
    {"useTraditional", false, true, "Error setting use_traditional flag: "},
    {"toneColorsEnabled", false, true, "Error setting use_tone_colours flag: "},
    {"tone1Color", QStringLiteral("#ff0000"), QStringLiteral("#000001"), "Error setting tone1_colour flag: "},
    {"tone2Color", QStringLiteral("#ff8a21"), QStringLiteral("#000002"), "Error setting tone2_colour flag: "},
    {"tone3Color", QStringLiteral("#218c17"), QStringLiteral("#000003"), "Error setting tone3_colour flag: "},
    {"tone4Color", QStringLiteral("#1764cb"), QStringLiteral("#000004"), "Error setting tone4_colour flag: "},
    {"tone5Color", QStringLiteral("#323332"), QStringLiteral("#000005"), "Error setting tone5_colour flag: "},
};

// Gives access to the notify signal by property name, so one test body can spy on any preference.
// The name must be a declared property: for an unknown one the index is -1 and the result is an
// invalid QMetaProperty.
QMetaProperty metaProperty(const char *name)
{
    const QMetaObject &meta = Settings::staticMetaObject;
    return meta.property(meta.indexOfProperty(name));
}

// Every preference other than `except` still has its value of a new file.
void verifyOtherDefaults(const Settings &settings, const QByteArray &except)
{
    // A failing QCOMPARE leaves this helper, not the test that called it: the failure is recorded
    // and the caller goes on.
    for (const Preference &preference : kPreferences) {
        if (except != preference.property)
            QCOMPARE(settings.property(preference.property), preference.defaultValue);
    }
}

// The fields stand in the order of the arguments of addFavourite, which lets entry() and the tests
// fill one with a plain brace list.
struct Favourite
{
    int key;
    QString traditional, simplified, pinyin, toneNums, english;
};

void add(Settings &settings, const Favourite &f)
{
    settings.addFavourite(f.key, f.traditional, f.simplified, f.pinyin, f.toneNums, f.english);
}

// Makes a favourite whose texts depend on the key and on the field: entry(3) is {3, "T3", "S3",
// "p3", "t3", "english 3"}. Swapped fields or mixed-up rows can't compare equal by chance.
Favourite entry(int key)
{
    const QString n = QString::number(key);
    return {key, "T" + n, "S" + n, "p" + n, "t" + n, "english " + n};
}

// Reads the keys in the order of the model, duplicates included, so one comparison checks content
// and order together.
QList<int> keys(Settings &settings)
{
    QList<int> result;
    for (int i = 0; i < settings.favouritesList()->count(); ++i)
        result << qobject_cast<SearchResult *>(settings.favouritesList()->get(i))->wordsKey();
    return result;
}

void verifyFavourite(QObject *object, const Favourite &f)
{
    // The cast gives null for a missing object or one of another class, and QVERIFY stops this
    // helper before the pointer is used.
    auto *result = qobject_cast<SearchResult *>(object);
    QVERIFY(result);
    QCOMPARE(result->wordsKey(), f.key);
    QCOMPARE(result->traditional(), f.traditional);
    QCOMPARE(result->simplified(), f.simplified);
    QCOMPARE(result->pinyin(), f.pinyin);
    QCOMPARE(result->toneNums(), f.toneNums);
    QCOMPARE(result->english(), f.english);
}

// Stands in the way of writes to the settings file.
// Read-only: the file's write bits are removed for as long as this lives
// (useless as root, who writes anyway), so writes fail.
// Briefly locked: a second connection holds the write lock and lets go on
// another thread a moment later, well within the busy timeout, so a write
// that waits for it goes through.
class WriteBlocker
{
public:
    enum Kind { ReadOnly, BrieflyLocked };

    WriteBlocker(const QString &path, Kind kind) : m_path(path), m_kind(kind)
    {
        if (kind == ReadOnly) {
            // No connection is opened in this case, so m_db stays null and no thread is started.
            chmod(path.toUtf8().constData(), 0400);
            return;
        }
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Others can still
        // read, so a Settings can be started meanwhile and just its writes have to wait.
        m_locked = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        // The thread gets a copy of the connection pointer and doesn't touch the object's members.
        // The rollback has nothing to undo; it serves to drop the lock after 400 ms.
        m_release = std::thread([db = m_db] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        });
    }
    ~WriteBlocker()
    {
        // Write access comes back here, so a Settings started after the blocker's scope opens the
        // file normally.
        if (m_kind == ReadOnly)
            chmod(m_path.toUtf8().constData(), 0600);
        // The thread must be finished before the connection it uses is closed, and destroying a
        // std::thread that is still joinable would end the process. In the read-only case there is
        // no thread, and sqlite3_close accepts a null pointer.
        if (m_release.joinable())
            m_release.join();
        sqlite3_close(m_db);
    }
    // For the lock this tells whether BEGIN IMMEDIATE succeeded. Tests check it first, as
    // otherwise a write that was never held up would pass for one that waited.
    bool engaged() const { return m_kind == ReadOnly || m_locked; }
    bool writesFail() const { return m_kind == ReadOnly; }

private:
    QString m_path;
    Kind m_kind;
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
    std::thread m_release;
};

const QString kReadOnlyReason = QStringLiteral("the settings file is read-only");

} // namespace

// Lets the kind be a column of test data, fetched with QFETCH. The macro has to stand outside any
// namespace, hence its place after the closing brace.
Q_DECLARE_METATYPE(WriteBlocker::Kind)

class TestSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_path;

    // The returned pointer is one session: when it goes out of scope the Settings is destroyed.
    // Tests put it in an inner block, or use it as a temporary, where the next start must come
    // after that end.
    std::unique_ptr<Settings> start() { return std::make_unique<Settings>(m_path); }
    // Creates the file on a first start and closes it again.
    void createFile() { start(); }

private slots:
    // Qt Test calls this before each test function, and again for each data row, so no test sees
    // another's file.
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // MyDocs is not created here: a first start has to make it, and a test that shapes the
        // file itself must call mkpath first.
        m_path = m_dir->path() + "/MyDocs/" + kDbName;
    }
    // Called after a failed test too. Deleting the QTemporaryDir removes the directory with
    // whatever the test left in it.
    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
    }

    void firstStartCreatesFileInHome()
    {
        // Only the home given here is used, never the real one.
        const QByteArray oldHome = qgetenv("HOME");
        // This directory does not exist yet, so the start has to create both it and MyDocs below
        // it.
        qputenv("HOME", QFile::encodeName(m_dir->path() + "/home"));
        const QString path = Settings::defaultDatabasePath();
        MessageLog log;
        auto settings = std::make_unique<Settings>();
        const QStringList messages = log.take();
        // Restored before the first check: a failing QCOMPARE returns at once and would leave the
        // temporary home in place for the tests that follow.
        qputenv("HOME", oldHome);

        QCOMPARE(path, m_dir->path() + "/home/MyDocs/" + kDbName);
        QCOMPARE(messages, QStringList({pathMessage(path), "creating db", "created favourites table ok",
                                        "created preferences table ok", openedMessage(path)}));

        struct stat info;
        QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask drops the file type bits that st_mode also holds. The owner may read and write;
        // group and others get nothing.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        for (const Preference &preference : kPreferences)
            QCOMPARE(settings->property(preference.property), preference.defaultValue);
        QCOMPARE(settings->favouritesList()->count(), 0);
        for (int key : {0, 1, 42, -1})
            QVERIFY(!settings->isFavourite(key));

        // SQLite keeps the text of each CREATE statement, so this pins the tables down to their
        // spacing. Ordering by rowid gives the order of creation, favourites first.
        QCOMPARE(query(path, "SELECT sql FROM sqlite_master ORDER BY rowid"),
                 QList<QStringList>({
                     {"CREATE TABLE favourites ( words_key integer,traditional text,simplified text,"
                      "pinyin text,toneNums text,english text)"},
                     {"CREATE TABLE preferences ( search_by_chinese integer,use_traditional integer,"
                      "use_tone_colours integer,tone1_colour text,tone2_colour text,tone3_colour text,"
                      "tone4_colour text,tone5_colour text,spare1 integer)"},
                 }));
        // Flags are stored as the integers 0 and 1 and colours as text. The ninth column, spare1,
        // belongs to no property and starts as 0.
        QCOMPARE(query(path, "SELECT * FROM preferences"),
                 QList<QStringList>({{"0", "0", "0", "#ff0000", "#ff8a21", "#218c17", "#1764cb", "#323332", "0"}}));
    }

    void laterStartOnlyOpensAndReadsBack()
    {
        {
            auto settings = start();
            settings->setToneColorsEnabled(true);
            settings->setTone4Color("#abcdef");
        }
        // Taken after the first session has ended, so the comparison at the end shows that opening
        // and reading alone change no byte.
        const QByteArray before = fileBytes(m_path);

        MessageLog log;
        auto settings = start();
        QCOMPARE(log.take(), QStringList({pathMessage(m_path), openedMessage(m_path)}));
        QVERIFY(settings->toneColorsEnabled());
        QCOMPARE(settings->tone4Color(), QStringLiteral("#abcdef"));
        QCOMPARE(query(m_path, "SELECT count(*) FROM preferences"), QList<QStringList>({{"1"}}));
        QCOMPARE(fileBytes(m_path), before);
    }

    void changedPreferenceSurvivesRestart_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        for (const Preference &preference : kPreferences)
            QTest::newRow(preference.property) << QByteArray(preference.property) << preference.otherValue;
    }
    void changedPreferenceSurvivesRestart()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        {
            auto settings = start();
            QSignalSpy spy(settings.get(), metaProperty(property).notifySignal());
            // The counter is read after the start, so that what a first start writes isn't taken
            // for the effect of the change below.
            const quint32 counter = changeCounter(m_path);
            MessageLog log;
            QVERIFY(settings->setProperty(property, value));
            QCOMPARE(log.take(), QStringList());
            QCOMPARE(spy.count(), 1);
            QCOMPARE(settings->property(property), value);
            // Checked while the Settings is still alive: the change has to be committed by the
            // setter, not put off until the object is destroyed.
            QVERIFY(changeCounter(m_path) != counter);
        }
        auto settings = start();
        QCOMPARE(settings->property(property), value);
        // A write to one preference must leave the other seven alone, in the file as well as in
        // memory.
        verifyOtherDefaults(*settings, property);
    }

    void settingCurrentValue_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<bool>("isFlag");
        for (const Preference &preference : kPreferences) {
            QTest::newRow(preference.property)
                << QByteArray(preference.property) << (preference.defaultValue.typeId() == QMetaType::Bool);
        }
    }
    // Flags write and announce even an unchanged value; colours skip it.
    // SQLite leaves the file alone when an update changes nothing, so a
    // trigger counts the updates.
    void settingCurrentValue()
    {
        QFETCH(QByteArray, property);
        QFETCH(bool, isFlag);
        createFile();
        query(m_path, "CREATE TABLE updates (n integer)");
        // The trigger fires once for each updated row and preferences has a single row, so the
        // number of rows in updates is the number of effective UPDATE statements.
        query(m_path, "CREATE TRIGGER counted AFTER UPDATE ON preferences BEGIN "
                      "INSERT INTO updates VALUES (1); END");
        // Started after the trigger exists, so the one counted session is this one.
        auto settings = start();
        const QVariant current = settings->property(property);
        QSignalSpy spy(settings.get(), metaProperty(property).notifySignal());

        MessageLog log;
        QVERIFY(settings->setProperty(property, current));
        QCOMPARE(log.take(), QStringList());
        // For a flag, one signal and one update are expected; for a colour, none of either.
        QCOMPARE(spy.count(), isFlag ? 1 : 0);
        QCOMPARE(settings->property(property), current);
        QCOMPARE(query(m_path, "SELECT count(*) FROM updates"),
                 QList<QStringList>({{isFlag ? "1" : "0"}}));
    }

    void colourStoredVerbatim_data()
    {
        // Texts that would break or change a statement if they were pasted into it. They have to
        // come back character for character, as a setter does not check that a colour is a colour.
        QTest::addColumn<QString>("colour");
        QTest::newRow("apostrophe") << QStringLiteral("#ff'0000");
        QTest::newRow("semicolon") << QStringLiteral("#ff0000; DROP TABLE preferences");
        QTest::newRow("statement break-out") << QStringLiteral("'); DELETE FROM favourites; --");
        QTest::newRow("empty") << QString();
        QTest::newRow("non-ASCII") << QStringLiteral("红色");
    }
    void colourStoredVerbatim()
    {
        QFETCH(QString, colour);
        {
            auto settings = start();
            // Something for an injected DELETE to remove: the check of the keys after the restart
            // would then find an empty list.
            add(*settings, entry(1));
            QSignalSpy spy(settings.get(), &Settings::tone3ColorChanged);
            MessageLog log;
            settings->setTone3Color(colour);
            QCOMPARE(log.take(), QStringList());
            QCOMPARE(spy.count(), 1);
        }
        auto settings = start();
        QCOMPARE(settings->tone3Color(), colour);
        verifyOtherDefaults(*settings, "tone3Color");
        QCOMPARE(keys(*settings), QList<int>({1}));
        // No property shows spare1, so it is read straight from the file.
        QCOMPARE(query(m_path, "SELECT spare1 FROM preferences"), QList<QStringList>({{"0"}}));
    }

    void preferencesTableWithoutRow()
    {
        // SQLite creates a missing file but not a missing directory.
        QDir().mkpath(QFileInfo(m_path).path());
        query(m_path, "CREATE TABLE favourites ( words_key integer,traditional text,simplified text,"
                      "pinyin text,toneNums text,english text);");
        query(m_path, "CREATE TABLE preferences ( search_by_chinese integer,use_traditional integer,"
                      "use_tone_colours integer,tone1_colour text,tone2_colour text,tone3_colour text,"
                      "tone4_colour text,tone5_colour text,spare1 integer);");
        // The row is put back: without it every change would be lost.
        MessageLog log;
        auto settings = start();
        QCOMPARE(log.take(), QStringList({pathMessage(m_path), openedMessage(m_path),
                                          "preferences row was missing: restored the defaults"}));
        // An empty reason means that changes will be kept. The missing row is mended, so unlike
        // damage it doesn't turn the session into a temporary one.
        QCOMPARE(settings->unsavedReason(), QString());
        verifyOtherDefaults(*settings, QByteArray());
        QCOMPARE(query(m_path, "SELECT count(*) FROM preferences"), QList<QStringList>({{"1"}}));
    }

    void unreadablePreferencesRow()
    {
        createFile();
        {
            // This favourite lies on another page than the one spoiled below, and must still be
            // readable afterwards.
            auto settings = start();
            add(*settings, entry(3));
        }
        // The preferences table is the third page of a new file; spoil it.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray header = file.read(18);
        // The header holds the page size as a big-endian 16-bit number at bytes 16 and 17. With
        // 4096, the bytes are 0x10 0x00 and page three starts at 2 * 4096 = 8192; page one holds
        // the header and the schema, page two the favourites.
        const int pageSize = qFromBigEndian<quint16>(header.constData() + 16);
        QVERIFY(file.seek(2 * pageSize));
        // A page of 0xff bytes has no valid page type, so reading the table fails with
        // SQLITE_CORRUPT, the 11 in the message below. The schema is intact, so the statement
        // itself can still be prepared.
        file.write(QByteArray(pageSize, '\xff'));
        file.close();

        MessageLog log;
        auto settings = start();
        QCOMPARE(log.take(), QStringList({pathMessage(m_path), openedMessage(m_path),
                                          "settings file damaged: left as it is, changes kept for this session only",
                                          "Error reading from preferences table  11"}));
        QVERIFY(!settings->searchByChinese());
        QCOMPARE(settings->tone1Color(), QStringLiteral("#ff0000"));
        QCOMPARE(settings->unsavedReason(), QStringLiteral("the settings file is damaged or is not a database"));
        // The readable table is still used: damage to the preferences doesn't cost the user the
        // favourites.
        QCOMPARE(keys(*settings), QList<int>({3}));
        // Damage is never written over: changes last for the session only.
        const QByteArray before = fileBytes(m_path);
        settings->setSearchByChinese(true);
        add(*settings, entry(4));
        QCOMPARE(keys(*settings), QList<int>({3, 4}));
        QVERIFY(settings->searchByChinese());
        QCOMPARE(fileBytes(m_path), before);
    }

    void blockedPreferenceWrite_data();
    // A read-only file fails every write and says so from the start; a lock
    // that goes within the busy timeout only delays the write.
    void blockedPreferenceWrite()
    {
        QFETCH(WriteBlocker::Kind, kind);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, errorText);
        // Root ignores the missing write bits, so the write would succeed and the expectations
        // below would not hold.
        if (kind == WriteBlocker::ReadOnly && geteuid() == 0)
            QSKIP("root writes to read-only files; the faults test covers the failing write");
        createFile();
        bool fails = false;
        {
            // Declared before the Settings, so it is destroyed after it: the whole session runs
            // with the obstacle set up beforehand.
            WriteBlocker blocker(m_path, kind);
            QVERIFY(blocker.engaged());
            fails = blocker.writesFail();
            auto settings = start();
            QCOMPARE(settings->unsavedReason(), fails ? kReadOnlyReason : QString());
            QSignalSpy spy(settings.get(), metaProperty(property).notifySignal());
            MessageLog log;
            QVERIFY(settings->setProperty(property, value));
            // errorText ends in a space and the text added here starts with one, so the message
            // has two spaces before SQLite's own words.
            QCOMPARE(log.take(), fails ? QStringList({errorText + " attempt to write a readonly database"})
                                       : QStringList());
            // Even when the write fails, the new value holds for the session and is announced
            // once. The restart below shows that it did not reach the file.
            QCOMPARE(spy.count(), 1);
            QCOMPARE(settings->property(property), value);
        }
        auto settings = start();
        // After a failed write every preference must have its default, so nothing is excepted;
        // after a delayed one the changed property is left out here and checked below.
        verifyOtherDefaults(*settings, fails ? QByteArray() : property);
        if (!fails)
            QCOMPARE(settings->property(property), value);
    }

    void blockedFavouriteWrite_data()
    {
        QTest::addColumn<WriteBlocker::Kind>("kind");
        QTest::newRow("read-only") << WriteBlocker::ReadOnly;
        QTest::newRow("briefly locked") << WriteBlocker::BrieflyLocked;
    }
    void blockedFavouriteWrite()
    {
        QFETCH(WriteBlocker::Kind, kind);
        if (kind == WriteBlocker::ReadOnly && geteuid() == 0)
            QSKIP("root writes to read-only files; the faults test covers the failing write");
        // The temporary Settings lives until the end of this statement, so the file is closed
        // again before the blocker opens or restricts it.
        add(*start(), entry(1));
        bool fails = false;
        {
            WriteBlocker blocker(m_path, kind);
            QVERIFY(blocker.engaged());
            fails = blocker.writesFail();
            auto settings = start();
            QSignalSpy spy(settings.get(), &Settings::favouritesListChanged);
            // A QPointer turns null when its object is destroyed. It shows that the list is built
            // anew after a write, even after one that failed.
            QPointer<QObject> old = settings->favouritesList()->get(0);
            MessageLog log;

            add(*settings, entry(2));
            QCOMPARE(log.take(), fails ? QStringList({"Error inserting into favourites table "}) : QStringList());
            QCOMPARE(spy.count(), 1);
            // Unlike a preference, a favourite that could not be written does not stay for the
            // session: the list shows what the read-only file holds. The signal is sent all the
            // same.
            QCOMPARE(keys(*settings), fails ? QList<int>({1}) : QList<int>({1, 2}));
            QVERIFY(old.isNull());

            settings->removeFavourite(1);
            QCOMPARE(log.take(), fails ? QStringList({"Error removing from favourites table "}) : QStringList());
            // The spy's count runs on from the addition, so 2 means one further signal for the
            // removal.
            QCOMPARE(spy.count(), 2);
            QCOMPARE(keys(*settings), fails ? QList<int>({1}) : QList<int>({2}));
            QCOMPARE(settings->unsavedReason(), fails ? kReadOnlyReason : QString());
        }
        QCOMPARE(keys(*start()), fails ? QList<int>({1}) : QList<int>({2}));
    }

    void addFavourite()
    {
        auto settings = start();
        QSignalSpy spy(settings.get(), &Settings::favouritesListChanged);
        // Different text in almost every field, with non-ASCII characters, so the comparison
        // covers their way through the database too.
        const Favourite first{7, "好", "好", "hǎo", "hao3", "good"};
        add(*settings, first);
        QCOMPARE(spy.count(), 1);
        QVERIFY(settings->isFavourite(7));
        QVERIFY(!settings->isFavourite(8));
        QCOMPARE(settings->favouritesList()->count(), 1);
        verifyFavourite(settings->favouritesList()->get(0), first);

        add(*settings, entry(3));
        QCOMPARE(spy.count(), 2);
        // Key 3 comes after key 7: the list keeps the order of adding, not that of the keys.
        QCOMPARE(keys(*settings), QList<int>({7, 3}));
        verifyFavourite(settings->favouritesList()->get(1), entry(3));
    }

    void sameKeyTwiceIsRemovedTogether()
    {
        auto settings = start();
        add(*settings, entry(5));
        add(*settings, entry(9));
        add(*settings, entry(5));
        // Adding a key that is already there makes a second entry, and removal goes by key, so one
        // call takes both away with a single signal.
        QCOMPARE(keys(*settings), QList<int>({5, 9, 5}));

        QSignalSpy spy(settings.get(), &Settings::favouritesListChanged);
        settings->removeFavourite(5);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(keys(*settings), QList<int>({9}));
        QVERIFY(!settings->isFavourite(5));

        settings->removeFavourite(9);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(settings->favouritesList()->count(), 0);
    }

    void removeUnknownKey()
    {
        auto settings = start();
        add(*settings, entry(1));
        QPointer<QObject> old = settings->favouritesList()->get(0);
        QSignalSpy spy(settings.get(), &Settings::favouritesListChanged);
        MessageLog log;
        settings->removeFavourite(1234);
        QCOMPARE(log.take(), QStringList());
        // A removal that matches nothing is no error: it is silent, but the list is still rebuilt
        // and announced, so pointers to its old items become invalid.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(settings->favouritesList()->count(), 1);
        verifyFavourite(settings->favouritesList()->get(0), entry(1));
        QVERIFY(old.isNull());
    }

    void reAddedFavouriteMovesToEnd()
    {
        auto settings = start();
        for (int key : {1, 2, 3})
            add(*settings, entry(key));
        settings->removeFavourite(1);
        add(*settings, entry(1));
        QCOMPARE(keys(*settings), QList<int>({2, 3, 1}));
    }

    // The undo of a removal: the word goes back to its place in the list,
    // unless that place was taken since (then at the end), and never twice.
    void undoneRemovalReturnsToItsPlace_data()
    {
        // Three favourites 1, 2, 3 are added first. Removing 3 frees the last place and 4 then
        // takes it, so the restored 3 goes to the end: 1, 2, 4, 3. Removing 1 frees a place that 4
        // doesn't take, so 1 returns to the front. A word added back meanwhile stays at the end
        // and is not doubled.
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("addedMeanwhile"); // 0: none
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("from the middle") << 2 << 0 << QList<int>{1, 2, 3};
        QTest::newRow("the first, one added meanwhile") << 1 << 4 << QList<int>{1, 2, 3, 4};
        QTest::newRow("the last, its place taken meanwhile") << 3 << 4 << QList<int>{1, 2, 4, 3};
        QTest::newRow("added back meanwhile") << 2 << 2 << QList<int>{1, 3, 2};
    }

    void undoneRemovalReturnsToItsPlace()
    {
        QFETCH(int, removed);
        QFETCH(int, addedMeanwhile);
        QFETCH(QList<int>, after);

        {
            auto settings = start();
            for (int key : {1, 2, 3})
                add(*settings, entry(key));
            // The place has to be asked for before the removal, since afterwards the key has none
            // and the answer is -1.
            const qint64 place = settings->favouritePlace(removed);
            QVERIFY(place > 0);
            settings->removeFavourite(removed);
            QCOMPARE(settings->favouritePlace(removed), qint64(-1));
            if (addedMeanwhile)
                add(*settings, entry(addedMeanwhile));
            const Favourite f = entry(removed);
            settings->restoreFavourite(place, f.key, f.traditional, f.simplified, f.pinyin, f.toneNums,
                                       f.english);
            QCOMPARE(keys(*settings), after);
            verifyFavourite(settings->favouritesList()->get(after.indexOf(removed)), f);
        }
        auto settings = start();
        // The order must also hold after a restart, so the place has to be kept in the file and
        // not just in the list in memory.
        QCOMPARE(keys(*settings), after);
    }

    void favouritesSurviveRestart()
    {
        // The keys are deliberately not in ascending order, so reading back sorted by key would
        // fail. The texts cover tone marks, both kinds of quotes, empty fields and a piece of SQL.
        const QList<Favourite> favourites = {
            {3, "學生", "学生", "xué shēng", "xue2 sheng1", "student; schoolchild"},
            {1, "\"引號\"", "'引号'", "yǐn hào", "yin3 hao4", "quotation mark (\" or ')"},
            {2, "", "", "", "", "'); DELETE FROM favourites; --"},
        };
        {
            auto settings = start();
            for (const Favourite &f : favourites)
                add(*settings, f);
        }
        auto settings = start();
        QCOMPARE(settings->favouritesList()->count(), favourites.size());
        for (int i = 0; i < favourites.size(); ++i)
            verifyFavourite(settings->favouritesList()->get(i), favourites.at(i));
    }

    void favouritesListAddressIsStable()
    {
        auto settings = start();
        // The model may be held for as long as the Settings lives, whereas its items may not: they
        // are replaced when the favourites change, as the null pointer below shows.
        QObjectListModel *const model = settings->favouritesList();
        QCOMPARE(settings->property("favouritesList").value<QObjectListModel *>(), model);
        add(*settings, entry(1));
        QPointer<QObject> first = model->get(0);
        add(*settings, entry(2));
        settings->removeFavourite(2);
        QVERIFY(first.isNull());
        QCOMPARE(settings->favouritesList(), model);
        QCOMPARE(settings->property("favouritesList").value<QObjectListModel *>(), model);
    }

    void fileOfAnotherShape_data();
    // Such a file is reported and left alone; the session runs on defaults
    // and says why its changes will not be kept.
    void fileOfAnotherShape()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, statements);
        QFETCH(QString, failedSql);
        QFETCH(QString, error);
        QFETCH(QString, reason);

        QDir().mkpath(QFileInfo(m_path).path());
        // The three ways of preparing the path: raw bytes, SQL statements, or neither. The test
        // for null works because rows without bytes pass a default-constructed QByteArray.
        const bool directory = content.isNull() && statements.isEmpty();
        if (directory) {
            QVERIFY(QDir().mkpath(m_path));
        } else if (!content.isNull()) {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        } else {
            // One call for each statement, because query() prepares just the first statement of
            // the text it is given.
            for (const QString &sql : statements)
                query(m_path, sql.toUtf8().constData());
        }
        const QByteArray before = fileBytes(m_path);

        MessageLog log;
        auto settings = start();
        QStringList expected = {pathMessage(m_path)};
        // SQLite opens a file without reading it, so even one that is no database is reported as
        // opened; a directory fails at that step.
        if (!directory)
            expected << openedMessage(m_path);
        expected << "Error preparing statement < " + quoted(failedSql) + " > " << "error:  " + error;
        // Taking the messages here also empties the log, so the later check sees just what the
        // changes below produced.
        QCOMPARE(log.take(), expected);

        // Where the file has a preferences row, its values differ from the defaults. Finding
        // defaults here shows that a file with one wrong table has none of its values used.
        verifyOtherDefaults(*settings, QByteArray());
        QCOMPARE(settings->favouritesList()->count(), 0);
        QCOMPARE(settings->unsavedReason(), reason);

        // Everything keeps working for the session, without another word and
        // without touching the file.
        for (const Preference &preference : kPreferences)
            QVERIFY(settings->setProperty(preference.property, preference.otherValue));
        add(*settings, entry(4));
        QVERIFY(settings->isFavourite(4));
        QCOMPARE(keys(*settings), QList<int>({4}));
        settings->removeFavourite(4);
        QCOMPARE(settings->favouritesList()->count(), 0);
        QCOMPARE(log.take(), QStringList());
        for (const Preference &preference : kPreferences)
            QCOMPARE(settings->property(preference.property), preference.otherValue);

        // The Settings is destroyed first, so that anything written on closing would show up in
        // the comparison too.
        settings.reset();
        // A directory has no bytes to compare; it must still be there, with no file created inside
        // it.
        if (directory)
            QVERIFY(QFileInfo(m_path).isDir() && QDir(m_path).isEmpty());
        else
            QCOMPARE(fileBytes(m_path), before);
    }

    void halfMadeFileIsCompleted_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("messages");
        // Left by a first start that failed before its first table...
        QTest::newRow("empty file") << QStringList()
                                    << QStringList({"completing half-made db", "created favourites table ok",
                                                    "created preferences table ok"});
        // ...or after it.
        QTest::newRow("favourites table only")
            << QStringList({"CREATE TABLE favourites ( words_key integer,traditional text,simplified text,"
                            "pinyin text,toneNums text,english text);"})
            << QStringList({"completing half-made db", "created preferences table ok"});
    }
    // What a failed first start left is finished, not worked around on every
    // later start.
    void halfMadeFileIsCompleted()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, messages);
        QDir().mkpath(QFileInfo(m_path).path());
        // SQLite takes a file of zero length for an empty database, so it opens without error and
        // then lacks both tables.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        for (const QString &sql : statements)
            query(m_path, sql.toUtf8().constData());

        MessageLog log;
        {
            auto settings = start();
            // The failed statement comes first: the missing preferences table is how the half-made
            // state is noticed, and the completing messages follow it.
            QCOMPARE(log.take(), QStringList({pathMessage(m_path), openedMessage(m_path),
                                              "Error preparing statement < \"SELECT * FROM preferences\" > ",
                                              "error:  no such table: preferences"})
                                     + messages);
            QCOMPARE(settings->unsavedReason(), QString());
            verifyOtherDefaults(*settings, QByteArray());
            settings->setUseTraditional(true);
            add(*settings, entry(5));
        }
        struct stat info;
        QCOMPARE(stat(QFile::encodeName(m_path).constData(), &info), 0);
        // The test made this file with default permissions, so completing it has to narrow them to
        // the owner, as on a normal first start.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        auto settings = start();
        // A second start is an ordinary one, without the failed statement or the completing
        // messages.
        QCOMPARE(log.take(), QStringList({pathMessage(m_path), openedMessage(m_path)}));
        QVERIFY(settings->useTraditional());
        QCOMPARE(keys(*settings), QList<int>({5}));
        QCOMPARE(query(m_path, "SELECT count(*) FROM preferences"), QList<QStringList>({{"1"}}));
    }

    void fatalStartFault_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("tail");
        // Neither fault depends on permissions, so unlike the read-only cases they also work as
        // root. In the second, 14 is SQLITE_CANTOPEN.
        QTest::newRow("directory cannot be created")
            << "file in the way" << QStringList({"creating db", "error creating directory, exiting"});
        QTest::newRow("file cannot be created")
            << "dangling link" << QStringList({"creating db", "Error creating settings database:  14",
                                               "error creating db, exiting"});
    }
    void fatalStartFault()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, tail);
        QString path;
        if (setup == "file in the way") {
            // A plain file named MyDocs makes it impossible to create the directory MyDocs/sub.
            QFile file(m_dir->path() + "/MyDocs");
            QVERIFY(file.open(QIODevice::WriteOnly));
            path = m_dir->path() + "/MyDocs/sub/" + kDbName;
        } else {
            // The directory of the link exists, so that step passes. The link's target lies in a
            // missing directory, so the path counts as absent and creating the file fails.
            path = m_dir->path() + "/" + kDbName;
            QVERIFY(QFile::link(m_dir->path() + "/missing/dir/target.db", path));
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Reduces each line to the bare message, whatever pattern the surrounding environment
        // sets, so the output can be compared exactly.
        environment.insert("QT_MESSAGE_PATTERN", "%{message}");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {kConstructArgument, path});
        QVERIFY(child.waitForFinished(30000));
        // The process must end by itself with code 1: a crash would not be a normal exit, and 0
        // would mean that the Settings was built despite the fault.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        const QString output = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(output.split('\n', Qt::SkipEmptyParts), QStringList({pathMessage(path)}) + tail);
    }
};

// Crosses the two kinds of blocker with the eight preferences, giving 16 rows named like
// "read-only tone1Color".
void TestSettings::blockedPreferenceWrite_data()
{
    QTest::addColumn<WriteBlocker::Kind>("kind");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("errorText");
    for (WriteBlocker::Kind kind : {WriteBlocker::ReadOnly, WriteBlocker::BrieflyLocked}) {
        for (const Preference &preference : kPreferences) {
            QTest::addRow("%s %s", kind == WriteBlocker::ReadOnly ? "read-only" : "briefly locked",
                          preference.property)
                << kind << QByteArray(preference.property) << preference.otherValue
                << QString::fromLatin1(preference.errorText);
        }
    }
}

// In each row failedSql and error are the statement and the SQLite-style text expected in the log,
// and reason is what unsavedReason() must return.
void TestSettings::fileOfAnotherShape_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("failedSql");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("reason");

    const QString favourites = "CREATE TABLE favourites ( words_key integer,traditional text,simplified text,"
                               "pinyin text,toneNums text,english text);";
    // This row is what sets the case below apart from a half-made file: an empty favourites table
    // alone gets completed, one with an entry is left untouched.
    const QString favourite = "INSERT INTO favourites VALUES (1, 'a', 'b', 'c', 'd', 'e');";
    const QString preferences = "CREATE TABLE preferences ( search_by_chinese integer,use_traditional integer,"
                                "use_tone_colours integer,tone1_colour text,tone2_colour text,tone3_colour text,"
                                "tone4_colour text,tone5_colour text,spare1 integer);";
    const QString row = "INSERT INTO preferences VALUES (1, 1, 1, 'a', 'b', 'c', 'd', 'e', 0);";
    const QString selectPreferences = "SELECT * FROM preferences";
    const QString selectFavourites = "SELECT * FROM favourites";
    const QString shape = "the settings file's tables are not in the expected shape";

    QTest::newRow("not a database") << QByteArray(4096, 'x') << QStringList() << selectPreferences
                                    << "file is not a database"
                                    << "the settings file is damaged or is not a database";
    // Favourites kept by the user: not a half-made file of ours to complete.
    QTest::newRow("no preferences table") << QByteArray() << QStringList({favourites, favourite})
                                          << selectPreferences << "no such table: preferences" << shape;
    // The preferences are complete here, so the fault comes to light at the first statement on
    // favourites.
    QTest::newRow("no favourites table") << QByteArray() << QStringList({preferences, row})
                                         << "SELECT * FROM favourites WHERE words_key=?"
                                         << "no such table: favourites" << shape;
    QTest::newRow("favourites lacks a column")
        << QByteArray()
        << QStringList({"CREATE TABLE favourites (words_key integer,traditional text,simplified text,"
                        "pinyin text,english text);",
                        preferences, row})
        << "INSERT INTO favourites VALUES (?, ?, ?, ?, ?, ?)"
        << "table favourites has 5 columns but 6 values were supplied" << shape;
    // Inserted by position, a row would land in the wrong columns.
    QTest::newRow("favourites columns in another order")
        << QByteArray()
        << QStringList({"CREATE TABLE favourites (words_key integer,traditional text,simplified text,"
                        "pinyin text,english text,toneNums text);",
                        preferences, row})
        << selectFavourites << "table favourites does not have the expected columns" << shape;
    // The number and order of the columns are right and one name differs, so counting the columns
    // would not be enough to notice it.
    QTest::newRow("favourites columns renamed")
        << QByteArray()
        << QStringList({"CREATE TABLE favourites (words_key integer,traditional text,simplified text,"
                        "pinyin text,tones text,english text);",
                        preferences, row})
        << selectFavourites << "table favourites does not have the expected columns" << shape;
    QTest::newRow("preferences lacks a column")
        << QByteArray()
        << QStringList({favourites,
                        "CREATE TABLE preferences (search_by_chinese integer,use_traditional integer,"
                        "use_tone_colours integer,tone1_colour text,tone2_colour text,tone3_colour text,"
                        "tone4_colour text,tone5_colour text);",
                        "INSERT INTO preferences VALUES (1, 1, 1, 'a', 'b', 'c', 'd', 'e');"})
        << selectPreferences << "table preferences does not have the expected columns" << shape;
    // The two swapped columns are both integer flags, so reading by position would exchange their
    // meanings without any error.
    QTest::newRow("preferences columns in another order")
        << QByteArray()
        << QStringList({favourites,
                        "CREATE TABLE preferences (use_traditional integer,search_by_chinese integer,"
                        "use_tone_colours integer,tone1_colour text,tone2_colour text,tone3_colour text,"
                        "tone4_colour text,tone5_colour text,spare1 integer);",
                        row})
        << selectPreferences << "table preferences does not have the expected columns" << shape;
    // Null content and no statements: a directory stands at the path.
    QTest::newRow("directory at the path") << QByteArray() << QStringList() << selectPreferences
                                           << "unable to open database file"
                                           << "the settings file can't be opened";
}

int main(int argc, char *argv[])
{
    // Handled before Qt Test sees the arguments, which it would take for its own options.
    // Returning 0 is reached just when the constructor returns.
    if (argc == 3 && qstrcmp(argv[1], kConstructArgument) == 0) {
        Settings settings(QFile::decodeName(argv[2]));
        return 0;
    }
    // Needed by the tests as well: the fatal fault test asks QCoreApplication for the path of this
    // binary to start it as the child.
    QCoreApplication app(argc, argv);
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
