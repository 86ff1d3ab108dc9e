// Export and import through the real lookup tool against what goes wrong
// with files: a full disk (a small tmpfs), a read-only settings file, a
// device node in place of the output, a broken word database, a lock held
// by another program, hostile lines, and the tool's own export read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "favouritesfile.h"
#include "study.h"
#include "studystore.h"
#include "studytesthelpers.h"

namespace {

struct ToolRun
{
    int status;
    QString out;
    QString err;
};

// As another user when `asUser` and root, so that file modes count.
ToolRun lookup(QStringList arguments, bool asUser = false)
{
    if (!arguments.contains(QStringLiteral("--words-db")))
        arguments << QStringLiteral("--words-db") << QStringLiteral(PB_FIXTURE_DB);
    arguments.prepend(QStringLiteral(PB_LOOKUP));
    if (asUser && geteuid() == 0)
        arguments = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid"), QStringLiteral("1234"),
                                QStringLiteral("--regid"), QStringLiteral("1234"),
                                QStringLiteral("--clear-groups")}
                    + arguments;
    QProcess process;
    process.start(arguments.takeFirst(), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A settings file whose favourites and cards are the words of `list`.
QString profileWith(const QTemporaryDir &dir, const QByteArray &list)
{
    const QString settings = makeSettingsFile(dir);
    const QString listFile = dir.filePath(QStringLiteral("list.txt"));
    writeFile(listFile, list);
    EXPECT_EQ(lookup({QStringLiteral("--import-favourites"), listFile, QStringLiteral("--settings-db"), settings}).status, 0);
    EXPECT_EQ(lookup({QStringLiteral("--import-cards"), listFile, QStringLiteral("--settings-db"), settings}).status, 0);
    return settings;
}

// A 512 KB tmpfs, filled to the last byte by fill(); unmounted at the end.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &path) : m_path(path)
    {
        QDir().mkpath(path);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=512k"), QStringLiteral("tmpfs"), path});
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
                    && mount.exitCode() == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }
    std::string why() const
    {
        return "cannot mount a small tmpfs here (needs root and mount rights): " + m_why.toStdString();
    }
    void fill()
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {}
        const QByteArray byte(1, '\0');
        while (filler.write(byte) == 1) {}
    }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_why;
};

const QByteArray kWords = "你好\nhao4\nshang5\n去\n中國\n卡尔·马克思\n";

// Fault: on a full disk the export emptied the previous file and said "written".
TEST(StudyFilesFaults, ExportOnAFullDiskKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString settings = profileWith(dir, kWords);
    SmallDisk disk(dir.filePath(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QString anki = dir.filePath(QStringLiteral("disk/anki.txt"));
    ASSERT_EQ(lookup({QStringLiteral("--export-favourites"), anki, QStringLiteral("--settings-db"), settings}).status, 0);
    const QByteArray before = fileBytes(anki);
    ASSERT_GT(before.size(), 200);

    disk.fill();
    const ToolRun run = lookup({QStringLiteral("--export-favourites"), anki, QStringLiteral("--settings-db"), settings});
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("No space left on device"))) << run.err.toStdString();
    EXPECT_EQ(fileBytes(anki), before);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("disk"))).entryList(QDir::Files).size(), 2); // no leftovers
}

// Fault: a card import that could not write said "already there".
TEST(StudyFilesFaults, ImportThatCannotWriteSaysSo)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("words.txt"));
    writeFile(list, kWords);

    // Read-only: the file's mode, and its folder's, for another user.
    const QString settings = makeSettingsFile(dir);
    StudyStore(settings).counts(0); // the study tables exist already
    ASSERT_TRUE(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(settings).path(), QFile::ReadOwner | QFile::ExeOwner
                                                                      | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    for (const char *command : {"--import-cards", "--import-favourites"}) {
        const ToolRun run = lookup({QLatin1String(command), list, QStringLiteral("--settings-db"), settings}, true);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_TRUE(run.out.contains(QStringLiteral("added 0, already there 0, failed 6"))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("readonly database"))) << run.err.toStdString();
    }
    EXPECT_EQ(StudyStore(settings).counts(0).total, 0);

    // A full disk.
    SmallDisk disk(dir.filePath(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QString full = dir.filePath(QStringLiteral("disk/settings.db"));
    ASSERT_TRUE(QFile::copy(settings, full));
    ASSERT_TRUE(QFile::setPermissions(full, QFile::ReadOwner | QFile::WriteOwner));
    disk.fill();
    const ToolRun run = lookup({QStringLiteral("--import-cards"), list, QStringLiteral("--settings-db"), full});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("added 0, already there 0, failed 6"))) << run.out.toStdString();
    EXPECT_FALSE(run.err.isEmpty());

    // The application's import into study says the same.
    Study study(full, QStringLiteral(PB_FIXTURE_DB), nullptr);
    const QVariantMap report = study.importText(QString::fromUtf8(kWords), true);
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(report.value(QStringLiteral("failed")).toInt(), 6);
    EXPECT_EQ(report.value(QStringLiteral("alreadyThere")).toInt(), 0);
}

// A file made before the browser's and the drill's tables, that this user
// cannot write: its cards still export, and the file stays as it was.
TEST(StudyFilesFaults, OlderFileThatCannotBeWrittenStillExports)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the tool as another user";
    QTemporaryDir dir;
    const QString settings = profileWith(dir, kWords);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(settings.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE study_card_flags; DROP TABLE study_tone_answers; "
                               "DROP TABLE study_settings", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const QByteArray before = fileBytes(settings);
    ASSERT_TRUE(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(settings).path(), QFile::ReadOwner | QFile::ExeOwner
                                                                      | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther));
    const QString out = dir.filePath(QStringLiteral("cards.txt"));
    const ToolRun run = lookup({QStringLiteral("--export-cards"), out, QStringLiteral("--settings-db"), settings}, true);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("6 words written"))) << run.out.toStdString();
    EXPECT_EQ(fileBytes(settings), before);
}

// Fault: exporting onto a device node replaced the node with a file.
TEST(StudyFilesFaults, ExportNeverReplacesADevice)
{
    QTemporaryDir dir;
    const QString settings = profileWith(dir, kWords);
    const QString node = dir.filePath(QStringLiteral("node"));
    if (mknod(node.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device node here (needs root)";
    for (const char *command : {"--export-favourites", "--export-cards"}) {
        const ToolRun run = lookup({QLatin1String(command), node, QStringLiteral("--settings-db"), settings});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("not a regular file"))) << run.err.toStdString();
        struct stat info;
        ASSERT_EQ(stat(node.toLocal8Bit().constData(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
}

// Fault: a broken word database gave an export with empty columns and an
// import where every line was "unmatched".
TEST(StudyFilesFaults, BrokenWordDatabaseFailsWithItsError)
{
    QTemporaryDir dir;
    const QString settings = profileWith(dir, kWords);
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    writeFile(dir.filePath(QStringLiteral("empty.db")), QByteArray());
    writeFile(dir.filePath(QStringLiteral("text.db")), "CC-CEDICT\n");
    const struct { const char *file; const char *error; } databases[] = {
        {"missing.db", "unable to open database file"},
        {"empty.db", "no such table: words"},
        {"text.db", "file is not a database"},
    };
    for (const auto &db : databases) {
        const QString path = dir.filePath(QLatin1String(db.file));
        const QString anki = dir.filePath(QStringLiteral("anki.txt"));
        for (const QStringList &command : {QStringList{"--export-favourites", anki}, QStringList{"--import-cards", list}}) {
            const ToolRun run = lookup(command + QStringList{QStringLiteral("--settings-db"), settings,
                                                         QStringLiteral("--words-db"), path});
            EXPECT_EQ(run.status, 1) << db.file;
            EXPECT_TRUE(run.err.contains(QStringLiteral("cannot read the word database")) && run.err.contains(QLatin1String(db.error)))
                << db.file << ": " << run.err.toStdString();
            EXPECT_FALSE(run.out.contains(QStringLiteral("unmatched"))) << run.out.toStdString();
        }
        EXPECT_FALSE(QFile::exists(anki));
    }
}

// Fault: a settings file another program holds locked failed at once; the
// application waits for such a lock, and so does the tool now.
TEST(StudyFilesFaults, ExportWaitsOutAShortLock)
{
    QTemporaryDir dir;
    const QString settings = profileWith(dir, kWords);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(settings.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    QProcess process;
    process.start(QStringLiteral(PB_LOOKUP), {QStringLiteral("--export-favourites"), dir.filePath(QStringLiteral("a.txt")),
                                              QStringLiteral("--settings-db"), settings, QStringLiteral("--words-db"),
                                              QStringLiteral(PB_FIXTURE_DB)});
    // While the lock is held the tool must not give up; it finishes once
    // the lock goes.
    const bool endedUnderLock = process.waitForFinished(1500);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    process.waitForFinished(60000);
    EXPECT_FALSE(endedUnderLock) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
}

// Fault: escape codes in a list were echoed raw to the terminal.
TEST(StudyFilesFaults, UnmatchedLinesAreShownEscaped)
{
    QTemporaryDir dir;
    const QString settings = makeSettingsFile(dir);
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    writeFile(list, "\x1b]0;owned\x07\x1b[2J\n\xe2\x80\xaetxt.exe\nback\\slash\n");
    const ToolRun run = lookup({QStringLiteral("--import-favourites"), list, QStringLiteral("--settings-db"), settings});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              QStringLiteral("unmatched\t1\t\\u{1b}]0;owned\\u{7}\\u{1b}[2J\n"
                             "unmatched\t2\t\\u{202e}txt.exe\n"
                             "unmatched\t3\tback\\\\slash\n"
                             "added 0, already there 0\n"));
}

// A line holding a NUL is a line that matches no word: it ended the
// full-text query inside its quotes, and the import then blamed the word
// database for the whole list.
TEST(StudyFilesFaults, ALineWithANulIsNoDatabaseError)
{
    QTemporaryDir dir;
    const QString settings = makeSettingsFile(dir);
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    writeFile(list, QByteArray("你好\nab\0cd\n去\n", 17));
    const ToolRun run = lookup({QStringLiteral("--import-favourites"), list, QStringLiteral("--settings-db"), settings});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QStringLiteral("unmatched\t2\tab\\u{0}cd\nadded 2, already there 0\n"));
    EXPECT_EQ(run.err, QString());
}

// Fault: the tool could not read its own export. Export, then import into
// an empty profile, gives the very same entries (and readings: 好 hào
// stays hào), for favourites and for cards.
TEST(StudyFilesFaults, ExportThenImportIsLossless)
{
    QTemporaryDir dir;
    const QString from = profileWith(dir, kWords);
    QTemporaryDir other;
    const QString to = makeSettingsFile(other);
    const QString anki = dir.filePath(QStringLiteral("anki.txt"));

    ASSERT_EQ(lookup({QStringLiteral("--export-favourites"), anki, QStringLiteral("--settings-db"), from}).status, 0);
    ToolRun run = lookup({QStringLiteral("--import-favourites"), anki, QStringLiteral("--settings-db"), to});
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("added 6, already there 0\n"));
    const auto keys = [](const QVector<StudyWord> &words) {
        QStringList list;
        for (const StudyWord &w : words)
            list << QStringLiteral("%1 %2 %3 %4").arg(w.wordsKey).arg(w.simplified, w.pinyin, w.english);
        return list;
    };
    EXPECT_EQ(keys(FavouritesFile(to, false).all()), keys(FavouritesFile(from, false).all()));

    ASSERT_EQ(lookup({QStringLiteral("--export-cards"), anki, QStringLiteral("--settings-db"), from}).status, 0);
    run = lookup({QStringLiteral("--import-cards"), anki, QStringLiteral("--settings-db"), to});
    EXPECT_EQ(run.out, QStringLiteral("added 6, already there 0\n"));
    QStringList fromCards, toCards;
    for (const StudyCard &card : StudyStore(from).allCards())
        fromCards << keys({card.word});
    for (const StudyCard &card : StudyStore(to).allCards())
        toCards << keys({card.word});
    fromCards.sort();
    toCards.sort();
    EXPECT_EQ(toCards, fromCards);
}

} // namespace
