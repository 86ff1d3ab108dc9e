/*
 * Starts the built program as a child process and checks how it ends when it has no reason to show
 * its window. Each data row holds the arguments, the expected exit code, text that must turn up in
 * the output, and whether the window should have come up. One temporary directory serves the whole
 * run, as the home of the child and as the place of the broken database. It is checked in
 * initTestCase, before the rows are built in it.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The shipped binary started as a user would: what happens before the
// window shows, and the command line.
class TestAppProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUp_data();
    void startUp();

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The settings check at the end of this function looks under this directory.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    // Start-up reports "scene shown" on this category once the window is up.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("plumblossom.*.info=true"));
    process.setProcessEnvironment(env);
    // Merged, so the expected text is found whichever stream it was written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PB_APP_BINARY), arguments);
    QVERIFY(process.waitForStarted());
    // A child that stays in its event loop is killed after a minute and waited for first, because
    // QFAIL returns at once.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        QFAIL("the program did not end by itself");
    }
    const QString output = QString::fromUtf8(process.readAll());

    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    for (const QString &line : expectedLines)
        QVERIFY2(output.contains(line), qPrintable(output));
    QCOMPARE(output.contains(QStringLiteral("scene shown")), windowShown);
    // The settings are only made once the engine stands.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("MyDocs/.plumblossom.settings.1.db"))));
}

// The test process itself makes no window, so it needs no GUI application.
QTEST_GUILESS_MAIN(TestAppProcess)
#include "tst_app_process.moc"
