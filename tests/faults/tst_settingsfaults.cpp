// The settings file while another connection holds an exclusive lock on it
// (a second copy of the program, a backup tool): a short lock is waited
// for; a longer one is no crash, the session says its changes will not be
// kept, and the file comes through unchanged and intact, with the user's
// values still in it.
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "settings.h"
#include "usertable.h"

namespace {

class MessageLog
{
public:
    MessageLog() { current = this; previous = qInstallMessageHandler(handler); }
    ~MessageLog() { qInstallMessageHandler(previous); current = nullptr; }
    QStringList lines;

private:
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

QString integrity(const QString &path)
{
    sqlite3 *db = nullptr;
    QString result;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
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
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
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

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
    std::thread m_release;
};

const QString kLockedReason = QStringLiteral("another program is holding the settings file locked");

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
    void verifyPersonalised(Settings &settings)
    {
        QVERIFY(settings.searchByChinese());
        QVERIFY(settings.useTraditional());
        QCOMPARE(settings.tone1Color(), QStringLiteral("#123456"));
        QCOMPARE(settings.favouritesList()->count(), 1);
        QVERIFY(settings.isFavourite(42));
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        path = dir.filePath(QStringLiteral("MyDocs/.plumblossom.settings.1.db"));
        QFile::remove(path);
        Settings settings(path);
        personalise(settings);
    }

    void lockedAtStart()
    {
        const QByteArray before = fileBytes(path);
        {
            ExclusiveLock lock(path);
            QVERIFY(lock.locked());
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
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(fileBytes(path), before);
    }

    void lockReleasedDuringStart()
    {
        ExclusiveLock lock(path);
        QVERIFY(lock.locked());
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
        QCOMPARE(settings.unsavedReason(), QString());
        Settings later(path);
        QVERIFY(later.isFavourite(7));
    }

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
            settings.addFavourite(7, QStringLiteral("人"), QStringLiteral("人"), QStringLiteral("rén"),
                                  QStringLiteral("2"), QStringLiteral("person"));
            settings.removeFavourite(42);
            QCOMPARE(log.lines,
                     (QStringList{"Error setting search_by_chinese flag:  database is locked",
                                  "Error setting tone1_colour flag:  database is locked",
                                  "Error inserting into favourites table ",
                                  "Error removing from favourites table "}));
            // The session shows what the user chose even though it was not
            // stored, and says that it was not.
            QCOMPARE(settings.unsavedReason(), kLockedReason);
            QVERIFY(!settings.searchByChinese());
            QCOMPARE(settings.tone1Color(), QStringLiteral("#ffffff"));
        }
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(integrity(path), QStringLiteral("ok"));
        Settings later(path);
        verifyPersonalised(later);
    }

    // A star pressed under a lock that lasts: the insert waits for the
    // lock, and the statements of the same press after it (the list read
    // again, the star's state) do not wait all over again on the GUI
    // thread (three waits in a row froze the window for 15 s).
    void oneWaitPerAction()
    {
        Settings settings(path);
        ExclusiveLock lock(path);
        QVERIFY(lock.locked());
        MessageLog log;
        QElapsedTimer press;
        press.start();
        settings.addFavourite(7, QStringLiteral("人"), QStringLiteral("人"), QStringLiteral("rén"),
                              QStringLiteral("2"), QStringLiteral("person"));
        QVERIFY(!settings.isFavourite(7));
        const qint64 took = press.elapsed();
        QVERIFY2(took >= UserTable::kBusyTimeoutMs - 500, qPrintable(QString::number(took)));
        QVERIFY2(took < UserTable::kBusyTimeoutMs + 2000, qPrintable(QString::number(took)));
        QCOMPARE(settings.unsavedReason(), kLockedReason);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
