// The user's data in the settings file when the file misbehaves: the
// preferences row deleted by another program, files the settings refuse,
// read-only and full disks and locks, for preferences, History and the
// flashcards. Real SQLite files; the read-only and full disks are a real
// tmpfs (skipped where it cannot be mounted).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "history.h"
#include "scratchdisk.h"
#include "settings.h"
#include "study.h"
#include "studystore.h"

namespace {

void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

int rowCount(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    int count = -1;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int lookupStatus(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PB_LOOKUP),
                  arguments + QStringList{QStringLiteral("--words-db"), QStringLiteral(PB_FIXTURE_DB)});
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

const QStringList kDefaultColours = {"#ff0000", "#ff8a21", "#218c17", "#1764cb", "#323332"};

QStringList colours(const Settings &s)
{
    return {s.tone1Color(), s.tone2Color(), s.tone3Color(), s.tone4Color(), s.tone5Color()};
}

// Another program emptied the preferences table, before the start or while
// the program ran: every change is kept all the same.
TEST(EmptiedPreferences, ChangesAreKept)
{
    for (const bool whileRunning : {false, true}) {
        SCOPED_TRACE(whileRunning ? "emptied while running" : "emptied before the start");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.db"));
        { Settings created(path); }
        if (!whileRunning)
            runSql(path, "DELETE FROM preferences");
        {
            Settings settings(path);
            EXPECT_EQ(colours(settings), kDefaultColours);
            if (whileRunning)
                runSql(path, "DELETE FROM preferences");
            settings.setUseTraditional(true);
            settings.setTone2Color(QStringLiteral("#123456"));
            EXPECT_EQ(settings.unsavedReason(), QString());
        }
        EXPECT_EQ(rowCount(path, "preferences"), 1);
        Settings again(path);
        EXPECT_TRUE(again.useTraditional());
        EXPECT_EQ(again.tone1Color(), QStringLiteral("#ff0000"));
        EXPECT_EQ(again.tone2Color(), QStringLiteral("#123456"));
    }
}

// A row whose values another program cleared: the colours cleared show as
// the defaults (they came up empty), the colours kept stay, and the file
// is not rewritten by reading it.
TEST(EmptiedPreferences, ClearedColoursShowAsTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings created(path); }
    runSql(path, "UPDATE preferences SET tone1_colour = NULL, tone2_colour = NULL, "
                 "tone3_colour = NULL, tone4_colour = NULL, tone5_colour = '#abcdef'");
    Settings settings(path);
    QStringList expected = kDefaultColours;
    expected[4] = QStringLiteral("#abcdef");
    EXPECT_EQ(colours(settings), expected);
    EXPECT_EQ(settings.unsavedReason(), QString());
}

// Colours another program stored as bytes show as the defaults, never as
// garbage; a colour that is text stays.
TEST(EmptiedPreferences, ColoursOfAnotherTypeShowAsTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings created(path); }
    runSql(path, "UPDATE preferences SET tone1_colour = x'00ff0000', tone2_colour = x'', "
                 "tone5_colour = '#abcdef', use_traditional = 'yes'");
    const QByteArray before = contents(path);
    Settings settings(path);
    QStringList expected = kDefaultColours;
    expected[4] = QStringLiteral("#abcdef");
    EXPECT_EQ(colours(settings), expected);
    EXPECT_FALSE(settings.useTraditional());
    EXPECT_EQ(settings.unsavedReason(), QString());
    EXPECT_EQ(contents(path), before);
}

// Emptied and read-only: the colours are the defaults, and the banner says why
// nothing will be kept.
TEST(EmptiedPreferences, ReadOnlyFileShowsDefaultsAndSaysWhy)
{
    QTemporaryDir dir;
    ScratchDisk disk(dir.filePath(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QString path = disk.filePath(QStringLiteral("settings.db"));
    { Settings created(path); }
    runSql(path, "DELETE FROM preferences");
    ASSERT_TRUE(disk.makeReadOnly());
    Settings settings(path);
    EXPECT_EQ(colours(settings), kDefaultColours);
    EXPECT_EQ(settings.unsavedReason(), QStringLiteral("the settings file is read-only"));
}

// A file the settings refuse is left exactly as it is by every feature:
// preferences, History, the flashcards, the search kind, and the tool.
TEST(RefusedSettingsFile, NothingWritesToIt)
{
    const struct {
        const char *name;
        const char *change;
    } cases[] = {
        {"preferences in another order",
         "DROP TABLE preferences; CREATE TABLE preferences (use_traditional integer, "
         "search_by_chinese integer, use_tone_colours integer, tone1_colour text, tone2_colour text, "
         "tone3_colour text, tone4_colour text, tone5_colour text, spare1 integer); "
         "INSERT INTO preferences VALUES (1, 0, 0, 'a', 'b', 'c', 'd', 'e', 0)"},
        {"a later version's column", "ALTER TABLE preferences ADD COLUMN font_size integer"},
        {"favourites of another shape",
         "DROP TABLE favourites; CREATE TABLE favourites (words_key integer, english text)"},
        {"another program's file",
         "DROP TABLE favourites; DROP TABLE preferences; CREATE TABLE notes (x); INSERT INTO notes VALUES (1)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.db"));
        { Settings created(path); }
        runSql(path, c.change);
        const QByteArray before = contents(path);
        {
            Settings settings(path);
            EXPECT_NE(settings.unsavedReason(), QString());
            settings.setUseTraditional(true);
            settings.searchKind()->setMode(2);
            History history(path);
            EXPECT_FALSE(history.enabled());
            EXPECT_NE(history.problem(), QString());
            history.record(1, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                           QStringLiteral("1"), QStringLiteral("book"));
            Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
            EXPECT_FALSE(study.available());
            EXPECT_EQ(study.addWord(1, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                                    QStringLiteral("1"), QStringLiteral("book")),
                      -1);
        }
        QTemporaryDir scratch;
        const QString list = scratch.filePath(QStringLiteral("list.txt"));
        QFile listFile(list);
        ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
        listFile.write("你好\n");
        listFile.close();
        for (const char *command : {"--export-cards", "--import-cards", "--import-favourites"}) {
            const QString file = QLatin1String(command).startsWith(QLatin1String("--export"))
                                     ? scratch.filePath(QStringLiteral("anki.txt"))
                                     : list;
            EXPECT_EQ(lookupStatus({QLatin1String(command), file, QStringLiteral("--settings-db"), path}), 1)
                << command;
        }
        EXPECT_EQ(contents(path), before);
    }
}

// A file whose pages do not hold together (here History's) is read as far
// as it reads, and never written: writing could only spread the damage.
// Every feature and the tool refuse it, saying it is damaged.
TEST(DamagedSettingsFile, ReadAsFarAsItGoesAndNothingWritesToIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    {
        Settings created(path);
        created.setToneColorsEnabled(true);
        created.addFavourite(3, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                             QStringLiteral("1"), QStringLiteral("book"));
        History history(path);
        for (int key = 1; key <= 20; ++key)
            history.record(key, QStringLiteral("T%1").arg(key), QStringLiteral("S%1").arg(key),
                           QStringLiteral("pīn"), QStringLiteral("1"), QStringLiteral("e"));
    }
    // History's first page, spoiled.
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                     "FROM sqlite_master WHERE name = 'history'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(stmt, 0);
    const qint64 pageSize = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * pageSize + 8));
        file.write(QByteArray(int(pageSize) - 8, '\xff'));
    }
    const QByteArray before = contents(path);
    const QString damaged = QStringLiteral("the settings file is damaged or is not a database");
    {
        Settings settings(path);
        EXPECT_EQ(settings.unsavedReason(), damaged);
        EXPECT_TRUE(settings.toneColorsEnabled());
        EXPECT_TRUE(settings.isFavourite(3));
        settings.setUseTraditional(true);
        settings.removeFavourite(3);
        EXPECT_FALSE(settings.isFavourite(3));
        settings.searchKind()->setMode(2);
        History history(path);
        EXPECT_FALSE(history.enabled());
        EXPECT_EQ(history.problem(), damaged);
        history.record(1, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                       QStringLiteral("1"), QStringLiteral("book"));
        Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
        EXPECT_FALSE(study.available());
        EXPECT_EQ(study.reason(), damaged);
    }
    QTemporaryDir scratch;
    EXPECT_EQ(lookupStatus({QStringLiteral("--export-cards"), scratch.filePath(QStringLiteral("anki.txt")),
                            QStringLiteral("--settings-db"), path}),
              1);
    EXPECT_EQ(contents(path), before);
}

// History on a read-only or a full disk gives the disk's reason, not
// "not an error". (A disk is remounted read-only only with no file open.)
TEST(HistoryFaults, SaysWhyItCouldNotSave)
{
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "read-only");
        QTemporaryDir dir;
        ScratchDisk disk(dir.filePath(QStringLiteral("disk")));
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        const QString path = disk.filePath(QStringLiteral("settings.db"));
        { Settings created(path); }
        { History made(path); }
        if (!full) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        History history(path);
        ASSERT_TRUE(history.enabled()) << history.problem().toStdString();
        if (full) {
            ASSERT_TRUE(disk.fill());
        }
        // Rows until one needs a page the disk has no room for.
        for (int key = 1; key <= 400 && history.enabled(); ++key)
            history.record(key, QStringLiteral("T%1").arg(key), QStringLiteral("S%1").arg(key),
                           QStringLiteral("pīn"), QStringLiteral("1"), QString(2000, QLatin1Char('e')));
        EXPECT_FALSE(history.enabled());
        EXPECT_FALSE(history.problem().contains(QLatin1String("not an error"))) << history.problem().toStdString();
        EXPECT_TRUE(history.problem().contains(QLatin1String(full ? "full" : "readonly")))
            << history.problem().toStdString();
    }
}

// Flashcards under a lock and on a read-only disk: each failure says why,
// and counts that cannot be read are not shown as "0 cards".
TEST(StudyFaults, FailuresSayWhy)
{
    const auto addBook = [](Study &study) {
        return study.addWord(1, QStringLiteral("書"), QStringLiteral("书"), QStringLiteral("shū"),
                             QStringLiteral("1"), QStringLiteral("book"));
    };
    QTemporaryDir dir;
    {
        // Counts under another program's exclusive lock keep their last values.
        const QString path = dir.filePath(QStringLiteral("settings.db"));
        Settings settings(path);
        Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
        ASSERT_TRUE(study.available()) << study.reason().toStdString();
        ASSERT_EQ(addBook(study), 2);
        EXPECT_EQ(study.problem(), QString());
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        study.refresh();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(study.cardCount(), 2);
        EXPECT_EQ(study.problem(), QStringLiteral("the cards could not be counted (database is locked)"));
        study.refresh();
        EXPECT_EQ(study.problem(), QString());
    }

    ScratchDisk disk(dir.filePath(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QString path = disk.filePath(QStringLiteral("settings.db"));
    {
        Settings settings(path);
        Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
        ASSERT_EQ(addBook(study), 2);
    }
    ASSERT_TRUE(disk.makeReadOnly());
    Settings settings(path);
    Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
    ASSERT_TRUE(study.available()) << study.reason().toStdString();
    study.startSession();
    ASSERT_FALSE(study.currentCard().isEmpty());
    const QString readOnly = QStringLiteral("(attempt to write a readonly database)");
    EXPECT_FALSE(study.rate(3));
    EXPECT_EQ(study.problem().toStdString(), (QStringLiteral("the rating could not be saved ") + readOnly).toStdString());
    EXPECT_EQ(study.sessionReviewed(), 0);
    EXPECT_EQ(study.addWord(2, QStringLiteral("好"), QStringLiteral("好"), QStringLiteral("hǎo"),
                            QStringLiteral("3"), QStringLiteral("good")),
              -1);
    EXPECT_EQ(study.problem().toStdString(), (QStringLiteral("the word could not be added to the flashcards ") + readOnly).toStdString());
    study.removeWord(1);
    EXPECT_EQ(study.problem().toStdString(), (QStringLiteral("the word's cards could not be removed ") + readOnly).toStdString());
    EXPECT_EQ(study.cardCount(), 2);
    // A whole HSK level is a failure too, never "0 words added".
    EXPECT_EQ(study.addHskLevel(1, 3), -1);
    EXPECT_EQ(study.problem().toStdString(),
              (QStringLiteral("the words of the HSK level could not be added to the flashcards ") + readOnly).toStdString());
    EXPECT_EQ(study.cardCount(), 2);
}

} // namespace
