#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "settings.h"
#include "usertable.h"

namespace {

// The program offscreen with its home in `home`, its output merged; its
// start-up reports ("waiting for the settings file", "scene shown") on.
void startApp(QProcess &process, const QString &home, const QStringList &arguments = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("plumblossom.*.info=true"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PB_APP_BINARY), arguments);
}

} // namespace

// The shipped binary started as a user would: what happens before the
// window shows, and the command line.
class TestAppProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUp_data();
    void startUp();
    void settingsFileLockedAtStart_data();
    void settingsFileLockedAtStart();

private:
    // Lives as long as the test object, so the database file written while the rows are built is
    // still there when they run.
    QTemporaryDir m_dir;
};

void TestAppProcess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo::exists(QStringLiteral(PB_APP_BINARY)));
}

void TestAppProcess::startUp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<bool>("windowShown");

    // 4096 letters x: the path exists, so this row must fail on the content of the file, not on a
    // missing one.
    QFile garbage(m_dir.filePath(QStringLiteral("garbage.db")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    const QString missing = QStringLiteral("/nonexistent");
    QTest::newRow("missing word database")
        << QStringList{QStringLiteral("--words-db"), missing} << 1
        << QStringList{QStringLiteral("Error opening  \"%1\"").arg(missing),
                       QStringLiteral("error, could not find db file")}
        << false;
    QTest::newRow("file that is no database")
        << QStringList{QStringLiteral("--words-db"), garbage.fileName()} << 1
        << QStringList{QStringLiteral("Error preparing statement <")} << false;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringList{QStringLiteral("--words-db <path>")} << false;
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--no-such-option")} << 1
                                    << QStringList{QStringLiteral("no-such-option")} << false;
}

void TestAppProcess::startUp()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expectedLines);
    QFETCH(bool, windowShown);

    QProcess process;
    startApp(process, m_dir.path(), arguments);
    QVERIFY(process.waitForStarted());
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        QFAIL("the program did not end by itself");
    }
    const QString output = QString::fromUtf8(process.readAll());

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    for (const QString &line : expectedLines)
        QVERIFY2(output.contains(line), qPrintable(output));
    QCOMPARE(output.contains(QStringLiteral("scene shown")), windowShown);
    // The settings are only made once the engine stands.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("MyDocs/.plumblossom.settings.1.db"))));
}

void TestAppProcess::settingsFileLockedAtStart_data()
{
    QTest::addColumn<int>("releaseAfterMs"); // -1: held to the end
    QTest::addColumn<QString>("settingsLine");
    QTest::newRow("released during the wait") << 1500 << "the settings file is free";
    QTest::newRow("held throughout") << -1 << "the settings file is still held";
}

// Another program holds the settings file when the program starts: the
// window comes up at once saying it waits, instead of no window while each
// feature waits for the lock in turn on the GUI thread; once the file is
// free the scene comes, or after one wait without the file.
void TestAppProcess::settingsFileLockedAtStart()
{
    QFETCH(int, releaseAfterMs);
    QFETCH(QString, settingsLine);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(QStringLiteral("MyDocs/.plumblossom.settings.1.db"));
    { Settings made(path); }
    sqlite3 *holder = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM favourites", nullptr, nullptr, nullptr),
             SQLITE_OK);

    QProcess process;
    QElapsedTimer clock;
    clock.start();
    startApp(process, home.path());
    QVERIFY(process.waitForStarted());

    QString output;
    qint64 waitingAt = -1;
    qint64 sceneAt = -1;
    bool released = false;
    while (sceneAt < 0 && clock.elapsed() < 40000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        output += QString::fromUtf8(process.readAll());
        if (waitingAt < 0 && output.contains(QStringLiteral("waiting for the settings file")))
            waitingAt = clock.elapsed();
        if (output.contains(QStringLiteral("scene shown")))
            sceneAt = clock.elapsed();
        if (!released && releaseAfterMs >= 0 && clock.elapsed() >= releaseAfterMs) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            released = true;
        }
    }
    process.terminate();
    process.waitForFinished(10000);
    output += QString::fromUtf8(process.readAll());
    sqlite3_close(holder);

    QVERIFY2(waitingAt >= 0, qPrintable(output));
    // The window is up before any feature touched the file.
    QVERIFY2(waitingAt < 3000, qPrintable(QString::number(waitingAt) + QLatin1Char('\n') + output));
    QVERIFY2(sceneAt >= 0, qPrintable(output));
    QVERIFY2(output.contains(settingsLine), qPrintable(output));
    // After the one wait, no feature waits again: the lock is found at once.
    QVERIFY2(sceneAt < UserTable::kBusyTimeoutMs + 4000, qPrintable(QString::number(sceneAt)));
    const bool refused = output.contains(QStringLiteral("another program is holding the settings file locked"));
    QCOMPARE(refused, releaseAfterMs < 0);
}

// The test process itself makes no window, so it needs no GUI application.
QTEST_GUILESS_MAIN(TestAppProcess)
#include "tst_app_process.moc"
