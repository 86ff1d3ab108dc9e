// plumblossom-lookup's command line: usage errors, --help, the JSON shape of
// tone numbers, and --wav's reasons, through the real tool.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Runs the built lookup tool as a child process and checks its exit code, stdout and stderr, so
// argument parsing and output are tested together. Qt Test calls each private slot, and one with a
// matching _data slot once per row of that table. Most runs go through withDb(), which names the
// fixture database, then lookup(), which hands back a Run. The codes keep one meaning throughout:
// 0 for results or help, 1 for no results or a file that cannot be written, 2 for a usage error.
struct Run
{
    int code;
    QString out;
    QString err;
};

// As another user when `asUser`, so that file modes count even for root.
Run lookup(const QStringList &args, bool asUser = false)
{
    QProcess process;
    QStringList command = QStringList{QStringLiteral(PB_LOOKUP)} + args;
    // Root passes permission checks whatever the mode bits say, so a root run drops to an ordinary
    // user and group, and clears the extra groups that could still grant access. Any other user is
    // bound by the modes already and runs the tool directly.
    if (asUser && geteuid() == 0)
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid"), QStringLiteral("1234"),
                              QStringLiteral("--regid"), QStringLiteral("1234"), QStringLiteral("--clear-groups")}
                  + command;
    // start() takes the argument list by reference, so it sees the list after takeFirst() has
    // removed the program from it.
    process.start(command.takeFirst(), command);
    if (!process.waitForFinished(60000))
        process.kill();
    // A tool that crashed has no exit code of its own; -1 stands for that and matches no expected
    // code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList withDb(const QStringList &args)
{
    // The database goes in front because a row may contain "--", after which everything is query
    // text and an option would no longer be read.
    return QStringList{QStringLiteral("--words-db"), QStringLiteral(PB_FIXTURE_DB)} + args;
}

} // namespace

class TestLookupCli : public QObject
{
    Q_OBJECT

private slots:
    // Rows with code 2 name a part of the message that tells their error from the others. The last
    // row expects 0, and its empty err matches whatever stderr holds, so the code alone decides: 0
    // also means that something was found, since an empty search gives 1.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err"); // a part of stderr
        QTest::newRow("a typo of --details") << QStringList{"--detail", "你好"} << 2 << "Unknown option 'detail'";
        QTest::newRow("--words-db without its path") << QStringList{"--words-db"} << 2
                                                     << "Missing value after '--words-db'";
        QTest::newRow("no query") << QStringList{"--english"} << 2 << "no query";
        QTest::newRow("--say without --wav") << QStringList{"--say", "你好"} << 2 << "--say and --wav";
        QTest::newRow("export with a query") << QStringList{"--export-cards", "x", "hello"} << 2
                                             << "a query does not go";
        QTest::newRow("export with --details") << QStringList{"--export-cards", "x", "--details"} << 2
                                               << "--details does not go";
        QTest::newRow("two imports") << QStringList{"--import-cards", "x", "--import-favourites", "y"} << 2
                                     << "one export or import";
        QTest::newRow("handwriting with a query") << QStringList{"--handwriting", "-", "好"} << 2
                                                  << "--handwriting FILE goes alone";
        // After "--" everything is the query: searched as text.
        QTest::newRow("option-like query after --") << QStringList{"--english", "--", "--hello"} << 0 << "";
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        // The row that tests a missing path goes in as it stands, so that its --words-db is the
        // only one on the command line.
        const Run run = lookup(args.first() == QLatin1String("--words-db") ? args : withDb(args));
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // A usage error must keep stdout empty, so that a script reading results never takes the
        // usage text for one.
        if (code == 2) {
            QVERIFY2(run.err.contains(QStringLiteral("Usage: ")), qPrintable(run.err));
            QCOMPARE(run.out, QString());
        }
    }

    // What the tool says on stderr beside the results: the spelling note,
    // "no results", and its start-up diagnostics only when asked.
    void notes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out"); // a part of stdout
        QTest::addColumn<QString>("err"); // all of stderr
        QTest::newRow("a misspelling, corrected") << QStringList{"helo"} << 0 << QString::fromUtf8("你好")
            << QString::fromUtf8("Showing results for hello · search for helo instead (--as-typed)\n");
        QTest::newRow("the misspelling as typed") << QStringList{"--as-typed", "helo"} << 1 << ""
                                                  << "no results for helo\n";
        QTest::newRow("a good match, no diagnostics") << QStringList{"hello"} << 0 << QString::fromUtf8("你好") << "";
        QTest::newRow("diagnostics with --verbose") << QStringList{"--verbose", "hello"} << 0
                                                    << QString::fromUtf8("你好")
                                                    << "words db exists, opened ok\n";
        QTest::newRow("nothing at all") << QStringList{"qqqxz"} << 1 << "" << "no results for qqqxz\n";
    }
    void notes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = lookup(withDb(args));
        QCOMPARE(run.code, code);
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        // Compared whole, unlike stdout: one extra line on stderr fails the row. That is how the
        // plain "hello" row shows that the diagnostics stay quiet without --verbose.
        QCOMPARE(run.err, err);
    }

    void helpListsEachOptionOnce()
    {
        const Run run = lookup({QStringLiteral("--help")});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
        // The pattern wants the option at the start of a help line, after two spaces and perhaps a
        // short form such as "-x, ". A mention inside another option's description therefore does
        // not count, while a second entry does.
        for (const char *option : {"--json", "--words-db", "--settings-db", "--details", "--say",
                                   "--wav", "--export-cards", "--import-favourites", "--handwriting"})
            QVERIFY2(run.out.count(QRegularExpression(QStringLiteral("^  (-\\w, )?%1\\b").arg(QLatin1String(option)),
                                                      QRegularExpression::MultilineOption))
                         == 1,
                     option);
    }

    // Results, measure words and components all give tone numbers as numbers.
    void jsonToneNumbersAreArrays()
    {
        // The checks below sit inside loops and conditions that may never be entered, so these
        // counts make sure that both kinds of tone numbers were really seen.
        int measureWords = 0;
        int components = 0;
        QString out;
        for (const char *word : {"人", "中国"}) {
            const Run run = lookup(withDb({QStringLiteral("--json"), QStringLiteral("--details"), QString::fromUtf8(word)}));
            QCOMPARE(run.code, 0);
            // The two outputs are joined with nothing between them, so each must end in a newline;
            // otherwise the last object of one and the first of the next would share a line and
            // not parse.
            out += run.out;
        }
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            for (const QJsonValue &item : object.value(QLatin1String("measureWords")).toArray()) {
                ++measureWords;
                QVERIFY2(item[QLatin1String("toneNums")].isArray(), qPrintable(line));
                QVERIFY(item[QLatin1String("toneNums")][0].isDouble());
            }
            if (object.contains(QLatin1String("component"))) {
                ++components;
                const QJsonValue tones = object[QLatin1String("component")][QLatin1String("toneNums")];
                QVERIFY2(tones.isArray() && tones[0].isDouble(), qPrintable(line));
            }
        }
        QVERIFY(measureWords > 0);
        QCOMPARE(components, 3); // 人, then 中 and 国
    }

    void wavGivesTheRealReason_data()
    {
        QTest::addColumn<QString>("target"); // under the scratch folder; %1 is the folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << "%1/absent/x.wav" << "cannot write %1/absent/x.wav: No such file or directory";
        QTest::newRow("a folder that cannot be written") << "%1/locked/x.wav"
                                                         << "cannot write %1/locked/x.wav: Permission denied";
        QTest::newRow("a device node") << "%1/node" << "cannot write %1/node: not a regular file";
        QTest::newRow("a folder") << "%1/locked" << "cannot write %1/locked: not a regular file";
    }
    void wavGivesTheRealReason()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // QTemporaryDir makes a folder for its owner only. The user that lookup() switches to has
        // to get through it, or each row would end in "Permission denied" and hide the reason it
        // is about.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        // Write is missing for the owner as well as for others: under root the tool comes in as
        // another user, otherwise as the folder's owner, and both must be refused.
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        const QString node = dir.filePath(QStringLiteral("node"));
        // The node is made just for its own row, so the other rows need no root.
        if (target.endsWith(QLatin1String("node"))
            && mknod(node.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            QSKIP("cannot make a device node here (needs root)");

        const QString path = target.arg(dir.path());
        const Run run = lookup(withDb({QStringLiteral("--say"), QStringLiteral("你好"), QStringLiteral("--wav"), path}),
                               true);
        // The command line was right and the writing failed, hence 1 and not the 2 of a usage
        // error.
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(reason.arg(dir.path())), qPrintable(run.err));
        if (target.endsWith(QLatin1String("node"))) {
            // Refusing the target must also leave it alone: the node is still a character device,
            // not replaced by a sound file.
            struct stat info;
            QVERIFY(stat(node.toLocal8Bit().constData(), &info) == 0 && S_ISCHR(info.st_mode));
        }
        // No row may leave a file behind in the locked folder, not even a partial one.
        QVERIFY(QDir(dir.filePath(QStringLiteral("locked"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLookupCli)
#include "tst_lookup_cli.moc"
