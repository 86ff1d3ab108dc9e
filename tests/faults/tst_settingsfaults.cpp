// The settings file while another connection holds an exclusive lock on it
// (a second copy of the program, a backup tool): at start a short lock is
// waited for and a longer one is no crash, the session saying its changes
// will not be kept; while running, changes never wait but are kept in
// order until the lock goes. The file comes through intact, with the
// user's values still in it.
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "history.h"
#include "settings.h"
#include "study.h"
#include "studystore.h"
#include "usertable.h"

namespace {

// Sets a Settings object against an SQLite file that a second connection has locked, or whose
// permissions are gone, then judges the outcome by the file's bytes, an integrity check and a
// fresh Settings on the same path. Before each test, init writes a new file with known values.
// ExclusiveLock plays the other program, and MessageLog collects Qt's messages while it is in
// scope. The inner blocks matter: they end the lock before the file is read or opened again.
class MessageLog
{
public:
    // current is set before the handler is installed, so the first message already finds its log.
    // Only one log may live at a time, because they would share this pointer.
    MessageLog() { current = this; previous = qInstallMessageHandler(handler); }
    ~MessageLog() { qInstallMessageHandler(previous); current = nullptr; }
    QStringList lines;

private:
    // Static because Qt takes a plain function pointer. Messages are stored, not printed, so a
    // failing check has to print the lines itself.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (current)
            current->lines << message;
    }
    static inline MessageLog *current = nullptr;
    QtMessageHandler previous = nullptr;
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first row of the check, "ok" for a sound file. If opening, preparing or stepping
// fails the result stays null, which never equals "ok".
QString integrity(const QString &path)
{
    sqlite3 *db = nullptr;
    QString result;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// A second connection that holds the file's exclusive lock while it lives:
// nobody else may read or write.
class ExclusiveLock
{
public:
    explicit ExclusiveLock(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_locked = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveLock()
    {
        if (m_release.joinable())
            m_release.join();
        sqlite3_exec(m_db, m_commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // Lets go from another thread after a while.
    void releaseAfter(std::chrono::milliseconds delay)
    {
        m_release = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        });
    }
    bool locked() const { return m_locked; }
    // A change of the holder's own, committed when it lets go.
    void run(const char *sql)
    {
        QCOMPARE(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        m_commit = true;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
    bool m_commit = false;
    std::thread m_release;
};

const QString kLockedReason = QStringLiteral("another program is holding the settings file locked");
const QString kWaitingMessage = QStringLiteral("Waiting for the settings file…");

void addPerson(Settings &settings, int key)
{
    settings.addFavourite(key, QStringLiteral("人"), QStringLiteral("人"), QStringLiteral("rén"),
                          QStringLiteral("2"), QStringLiteral("person"));
}

int addWord(Study &study, int key)
{
    return study.addWord(key, QStringLiteral("字%1").arg(key), QStringLiteral("字%1").arg(key),
                         QStringLiteral("zì"), QStringLiteral("4"), QStringLiteral("character"));
}

QList<int> keys(QObjectListModel &list)
{
    QList<int> found;
    for (int row = 0; row < list.count(); ++row)
        found << list.get(row)->property("wordsKey").toInt();
    return found;
}

QList<int> keys(Settings &settings)
{
    return keys(*settings.favouritesList());
}

} // namespace

class TestSettingsFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

    // The user's own values, different from every default.
    void personalise(Settings &settings)
    {
        settings.setSearchByChinese(true);
        settings.setUseTraditional(true);
        settings.setTone1Color(QStringLiteral("#123456"));
        settings.addFavourite(42, QStringLiteral("好"), QStringLiteral("好"), QStringLiteral("hǎo"),
                              QStringLiteral("3"), QStringLiteral("good"));
    }
    // A failed check returns from this helper only. The test is marked as failed, but its caller
    // carries on.
    void verifyPersonalised(Settings &settings)
    {
        QVERIFY(settings.searchByChinese());
        QVERIFY(settings.useTraditional());
        QCOMPARE(settings.tone1Color(), QStringLiteral("#123456"));
        QCOMPARE(settings.favouritesList()->count(), 1);
        QVERIFY(settings.isFavourite(42));
    }

private slots:
    // Qt Test runs this before each test function, so no test sees another's changes.
    void init()
    {
        QVERIFY(dir.isValid());
        path = dir.filePath(QStringLiteral("MyDocs/.plumblossom.settings.1.db"));
        QFile::remove(path);
        // Destroyed when init returns, so each test starts with no connection left open here.
        Settings settings(path);
        personalise(settings);
    }

    void lockedAtStart()
    {
        // Read outside the lock's block on purpose: on POSIX systems, closing any descriptor of a
        // file drops the locks this process holds on it, SQLite's included.
        const QByteArray before = fileBytes(path);
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            // Declared before Settings so that messages from its constructor are caught.
            MessageLog log;
            Settings settings(path);
            QVERIFY2(log.lines.contains(QStringLiteral("error:  database is locked")),
                     qPrintable(log.lines.join('\n')));
            QCOMPARE(settings.unsavedReason(), kLockedReason);
            // The session runs on defaults in memory; changes stay there.
            QVERIFY(!settings.searchByChinese());
            QCOMPARE(settings.favouritesList()->count(), 0);
            settings.setSearchByChinese(false);
            settings.setTone1Color(QStringLiteral("#ffffff"));
            settings.addFavourite(7, QStringLiteral("人"), QStringLiteral("人"), QStringLiteral("rén"),
                                  QStringLiteral("2"), QStringLiteral("person"));
            QCOMPARE(settings.favouritesList()->count(), 1);
        }
        // The block destroys settings before lock, so the session also closes while the file is
        // still locked, and the comparison covers anything written at closing.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(integrity(path), QStringLiteral("ok"));
        Settings later(path);
        verifyPersonalised(later);
    }

    // Mode 000: the session runs on defaults, says why, and the file is
    // untouched.
    void unreadableFile()
    {
        if (geteuid() == 0)
            QSKIP("root reads files of any mode");
        const QByteArray before = fileBytes(path);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        {
            Settings settings(path);
            QCOMPARE(settings.unsavedReason(), QStringLiteral("the settings file can't be opened"));
            QVERIFY(!settings.searchByChinese());
            settings.setSearchByChinese(true);
        }
        // Access must come back first, or fileBytes would return an empty array.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(fileBytes(path), before);
    }

    void lockReleasedDuringStart()
    {
        ExclusiveLock lock(path);
        QVERIFY(lock.locked());
        // The constructor below blocks this thread, so the release has to come from another, half
        // a second later.
        lock.releaseAfter(std::chrono::milliseconds(500));
        MessageLog log;
        Settings settings(path);
        QCOMPARE(log.lines.size(), 2); // the path and " opened"
        QCOMPARE(settings.unsavedReason(), QString());
        verifyPersonalised(settings);
    }

    void lockReleasedDuringWrite()
    {
        Settings settings(path);
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            lock.releaseAfter(std::chrono::milliseconds(500));
            MessageLog log;
            settings.addFavourite(7, QStringLiteral("人"), QStringLiteral("人"), QStringLiteral("rén"),
                                  QStringLiteral("2"), QStringLiteral("person"));
            QCOMPARE(log.lines, QStringList());
        }
        // Written once the lock has gone, with nothing said to have failed.
        QTRY_COMPARE(settings.pendingWrites()->count(), 0);
        QCOMPARE(settings.unsavedReason(), QString());
        Settings later(path);
        QVERIFY(later.isFavourite(7));
    }

    // Changes made while another program holds the file never wait for it:
    // the session shows them at once and says it is waiting; nothing is
    // written and nothing is called an error. When the lock goes they are
    // written in the order they were made, and the message goes.
    void lockedWhileRunning()
    {
        Settings settings(path);
        verifyPersonalised(settings);
        const QByteArray before = fileBytes(path);
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            MessageLog log;
            settings.setSearchByChinese(false);
            settings.setTone1Color(QStringLiteral("#ffffff"));
            settings.setTone1Color(QStringLiteral("#abcdef"));
            addPerson(settings, 7);
            addPerson(settings, 9);
            settings.removeFavourite(9);
            settings.removeFavourite(42);
            QCOMPARE(log.lines, QStringList());
            QCOMPARE(settings.pendingWrites()->count(), 7);
            QCOMPARE(settings.waitingMessage(), kWaitingMessage);
            QCOMPARE(settings.unsavedReason(), QString());
            // The session shows every change, and the file is not even readable.
            QVERIFY(!settings.searchByChinese());
            QCOMPARE(settings.tone1Color(), QStringLiteral("#abcdef"));
            QCOMPARE(keys(settings), QList<int>({7}));
            QVERIFY(settings.isFavourite(7));
            QVERIFY(!settings.isFavourite(9));
            QVERIFY(!settings.isFavourite(42));
            // A try while the lock stays writes nothing and keeps everything.
            settings.pendingWrites()->retry();
            QCOMPARE(settings.pendingWrites()->count(), 7);
            QCOMPARE(fileBytes(path), before);
        }
        QTRY_COMPARE(settings.waitingMessage(), QString());
        QCOMPARE(settings.pendingWrites()->count(), 0);
        QCOMPARE(settings.unsavedReason(), QString());
        QCOMPARE(keys(settings), QList<int>({7}));
        QCOMPARE(integrity(path), QStringLiteral("ok"));
        Settings later(path);
        QVERIFY(!later.searchByChinese());
        QVERIFY(later.useTraditional());
        QCOMPARE(later.tone1Color(), QStringLiteral("#abcdef"));
        QCOMPARE(keys(later), QList<int>({7}));
    }

    // An undo under a lock waits like any change and is written after the
    // removal it undoes.
    void undoUnderALock()
    {
        Settings settings(path);
        const qint64 place = settings.favouritePlace(42);
        QVERIFY(place > 0);
        ExclusiveLock lock(path);
        QVERIFY(lock.locked());
        settings.removeFavourite(42);
        QVERIFY(!settings.isFavourite(42));
        settings.restoreFavourite(place, 42, QStringLiteral("好"), QStringLiteral("好"),
                                  QStringLiteral("hǎo"), QStringLiteral("3"), QStringLiteral("good"));
        QVERIFY(settings.isFavourite(42));
        QCOMPARE(settings.pendingWrites()->count(), 2);
        lock.releaseAfter(std::chrono::milliseconds(0));
        QTRY_COMPARE(settings.pendingWrites()->count(), 0);
        Settings later(path);
        QCOMPARE(keys(later), QList<int>({42}));
    }

    // A lock that outlasts the usual wait: the message says the changes are
    // not saved yet, and they are still written once it goes.
    void outlastingLockSaysNotSavedYet()
    {
        Settings settings(path);
        settings.pendingWrites()->setPatienceMs(0);
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            settings.setUseTraditional(false);
            settings.pendingWrites()->retry();
            QCOMPARE(settings.waitingMessage(),
                     QStringLiteral("Another program is holding the settings file: 1 change(s) not saved "
                                    "yet. Still trying…"));
        }
        QTRY_COMPARE(settings.waitingMessage(), QString());
        Settings later(path);
        QVERIFY(!later.useTraditional());
    }

    // Quitting writes what waits, waiting for a lock that goes soon.
    void quitWritesWhatWaits()
    {
        {
            Settings settings(path);
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            addPerson(settings, 7);
            QCOMPARE(settings.pendingWrites()->count(), 1);
            lock.releaseAfter(std::chrono::milliseconds(300));
        }
        Settings later(path);
        QCOMPARE(keys(later), QList<int>({42, 7}));
    }

    // A lock that stays past the wait at quit: the change is reported as
    // not saved, and the file is left as it was.
    void quitUnderALastingLockSaysSo()
    {
        Settings *settings = new Settings(path);
        const QByteArray before = fileBytes(path);
        ExclusiveLock lock(path);
        QVERIFY(lock.locked());
        addPerson(*settings, 7);
        MessageLog log;
        delete settings;
        QCOMPARE(log.lines,
                 QStringList({"1 change(s) to the settings file were not saved: another program held it"}));
        QCOMPARE(fileBytes(path), before);
    }

    // History under a lock: the words opened show at once, their writes
    // wait in order, and history stays on.
    void historyUnderALock()
    {
        History history(path);
        const auto open = [&history](int key) {
            history.record(key, QStringLiteral("T%1").arg(key), QStringLiteral("S%1").arg(key),
                           QStringLiteral("pīn"), QStringLiteral("1"), QStringLiteral("e"));
        };
        open(1);
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            open(2);
            open(3);
            open(1);
            history.remove(2);
            QVERIFY(history.enabled());
            QCOMPARE(history.problem(), QString());
            QCOMPARE(history.pendingWrites()->count(), 4);
            QCOMPARE(history.waitingMessage(), kWaitingMessage);
            QCOMPARE(keys(*history.entries()), QList<int>({1, 3}));
        }
        QTRY_COMPARE(history.waitingMessage(), QString());
        QVERIFY(history.enabled());
        QCOMPARE(keys(*history.entries()), QList<int>({1, 3}));
        History later(path);
        QCOMPARE(keys(*later.entries()), QList<int>({1, 3}));
    }

    // Flashcards under a lock: "+ Study" and a rating move on at once, the
    // last counts stay, and both are written in order when the lock goes;
    // the counts follow then.
    void studyUnderALock()
    {
        Settings settings(path);
        Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
        QVERIFY2(study.available(), qPrintable(study.reason()));
        QCOMPARE(addWord(study, 1), 2);
        study.startSession();
        QVERIFY(!study.currentCard().isEmpty());
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            QSignalSpy counts(&study, &Study::countsChanged);
            QCOMPARE(addWord(study, 2), 0);
            QVERIFY(study.hasWord(2));
            QVERIFY(counts.count() > 0); // "+ Study" asks again and shows "Studying"
            QVERIFY(study.rate(3));
            QCOMPARE(study.sessionReviewed(), 1);
            QCOMPARE(study.pendingWrites()->count(), 2);
            QCOMPARE(study.waitingMessage(), kWaitingMessage);
            QCOMPARE(study.problem(), QString());
            study.refresh();
            QCOMPARE(study.cardCount(), 2);
            QCOMPARE(study.problem(), QString());
        }
        QTRY_COMPARE(study.waitingMessage(), QString());
        QCOMPARE(study.cardCount(), 4);
        QCOMPARE(study.problem(), QString());
        StudyStore store(path);
        QVERIFY(store.hasWord(2));
        QCOMPARE(store.reviewCount(), 1);
    }

    // A rating that waited and then failed for another reason (the card was
    // deleted meanwhile by another program) says so once written.
    void waitedRatingThatFailsSaysSo()
    {
        Settings settings(path);
        Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
        QCOMPARE(addWord(study, 1), 2);
        study.startSession();
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            QVERIFY(study.rate(3));
            QCOMPARE(study.pendingWrites()->count(), 1);
            lock.run("DELETE FROM study_cards");
        }
        QTRY_COMPARE(study.waitingMessage(), QString());
        QVERIFY2(study.problem().startsWith(QLatin1String("the rating could not be saved")),
                 qPrintable(study.problem()));
    }

    // The search kind, in a table of its own, made on its first change:
    // chosen under a lock it shows at once and is stored once the file is free.
    void searchKindUnderALock()
    {
        Settings settings(path);
        SearchKind *kind = settings.searchKind();
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
            kind->setMode(SearchKind::English);
            kind->setMode(SearchKind::Chinese);
            QCOMPARE(kind->mode(), int(SearchKind::Chinese));
            QCOMPARE(kind->waitingMessage(), kWaitingMessage);
            QCOMPARE(kind->problem(), QString());
        }
        QTRY_COMPARE(kind->waitingMessage(), QString());
        QTRY_COMPARE(settings.waitingMessage(), QString());
        QCOMPARE(kind->problem(), QString());
        Settings later(path);
        QCOMPARE(later.searchKind()->mode(), int(SearchKind::Chinese));
        QVERIFY(later.searchByChinese());
    }

    // A session started while another program holds the file finds nothing
    // it can read: it says why rather than "no cards due".
    void sessionUnderALockSaysWhy()
    {
        Settings settings(path);
        Study study(path, QStringLiteral(PB_FIXTURE_DB), &settings);
        QCOMPARE(addWord(study, 1), 2);
        ExclusiveLock lock(path);
        QVERIFY(lock.locked());
        study.startSession();
        QVERIFY(study.currentCard().isEmpty());
        QVERIFY2(study.problem().contains(QLatin1String("another program is holding the settings file")),
                 qPrintable(study.problem()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
