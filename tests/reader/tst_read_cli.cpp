// plumblossom-lookup --read and --vocabulary as a user runs them: a real
// process over the fixture word database, files and standard input.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the lookup tool as a separate process over a small fixture database and compares what it
// prints for reading and vocabulary, as tab-separated columns and as JSON lines, and how it
// refuses bad input. The tests put their files into one temporary folder, pass the paths to a
// helper that adds the database option, and check the status and both output streams it returns.
// The folder is checked first, since the other tests depend on it.
class TestReadCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void prints_data();
    void prints();
    void jsonLines();
    void refusals_data();
    void refusals();

private:
    struct Run
    {
        // Stays -1 when the tool could not be started, a value no test expects.
        int status = -1;
        QString out;
        QString err;
    };
    Run lookup(const QStringList &arguments, const QByteArray &input = {});
    QString write(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

void TestReadCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

TestReadCli::Run TestReadCli::lookup(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    // The fixture database goes in front of the caller's arguments, so the expected words do not
    // depend on a database installed on the machine.
    process.start(QStringLiteral(PB_LOOKUP),
                  QStringList{QStringLiteral("--words-db"), QStringLiteral(PB_FIXTURE_DB)} + arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(20000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The file is closed when this returns, so its bytes are on disk before the tool opens it. An
// existing file of that name is emptied first, which lets two rows both use lesson.txt.
QString TestReadCli::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void TestReadCli::prints_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file"); // "-" for standard input
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray text("你好！中国人\n\n是好人。");
    // Punctuation keeps its line with two empty columns, and an empty line separates the
    // paragraphs.
    QTest::newRow("read") << "--read" << "lesson.txt" << text
                          << "你好\tnǐ hǎo\thello; hi\n！\t\t\n中国\tZhōng guó\tChina\n人\trén\tperson\n\n"
                             "是\tshì\tto be\n好\thǎo\tgood\n人\trén\tperson\n。\t\t\n";
    QTest::newRow("read stdin") << "--read" << "-" << QByteArray("中国") << "中国\tZhōng guó\tChina\n";
    // The second column is the count over the whole text: 人 occurs in both paragraphs, so it is
    // listed once, at its first place, with 2. Punctuation is left out.
    QTest::newRow("vocabulary") << "--vocabulary" << "lesson.txt" << text
                                << "你好\t1\tnǐ hǎo\t1\thello; hi\n中国\t1\tZhōng guó\t2\tChina\n人\t2\trén\t1\tperson\n"
                                   "是\t1\tshì\t1\tto be\n好\t1\thǎo\t1\tgood\n";
    QTest::newRow("subtitles") << "--read" << "film.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n中国\n")
                               << "中国\tZhōng guó\tChina\n";
}

void TestReadCli::prints()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const bool standardInput = file == QLatin1String("-");
    const QString path = standardInput ? file : write(file, bytes);
    const Run run = lookup({option, path}, standardInput ? bytes : QByteArray());
    // Standard error is compared first, so a failing run shows the tool's own message in the test
    // report.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, expected);
}

void TestReadCli::jsonLines()
{
    const QString path = write(QStringLiteral("json.txt"), "中国人。\n好");
    const Run read = lookup({QStringLiteral("--read"), path, QStringLiteral("--json")});
    QCOMPARE(read.status, 0);
    const QStringList lines = read.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    const QJsonObject first = QJsonDocument::fromJson(lines.first().toUtf8()).object();
    QCOMPARE(first.value(QStringLiteral("word")).toString(), QStringLiteral("中国"));
    QCOMPARE(first.value(QStringLiteral("pinyin")).toString(), QStringLiteral("Zhōng guó"));
    QCOMPARE(first.value(QStringLiteral("paragraph")).toInt(), 1);
    QCOMPARE(QJsonDocument::fromJson(lines.last().toUtf8()).object().value(QStringLiteral("paragraph")).toInt(), 2);

    const Run vocabulary = lookup({QStringLiteral("--vocabulary"), path, QStringLiteral("--json")});
    QCOMPARE(vocabulary.status, 0);
    // Without the full stop the words are 中国, 人, 好, so index 2 is 好.
    const QJsonObject good = QJsonDocument::fromJson(vocabulary.out.split(QLatin1Char('\n')).at(2).toUtf8()).object();
    QCOMPARE(good.value(QStringLiteral("word")).toString(), QStringLiteral("好"));
    QCOMPARE(good.value(QStringLiteral("count")).toInt(), 1);
    QCOMPARE(good.value(QStringLiteral("hsk")).toInt(), 1);
}

void TestReadCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // The length is given because the bytes contain zeros, where a plain C string would end.
    const QString binary = write(QStringLiteral("image.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\r", 12));
    const QString empty = write(QStringLiteral("empty.txt"), QByteArray());
    // The byte E9 followed by a space is broken in both encodings: UTF-8 wants a continuation byte
    // there, and GB18030 has no such second byte.
    const QString invalid = write(QStringLiteral("latin.txt"), QByteArray("caf\xE9 cr\xE8me"));
    QTest::newRow("missing") << QStringList{"--read", m_dir.filePath("none.txt")} << 1 << "does not exist";
    QTest::newRow("binary") << QStringList{"--read", binary} << 1 << "not a text file";
    QTest::newRow("empty") << QStringList{"--vocabulary", empty} << 1 << "empty";
    QTest::newRow("invalid") << QStringList{"--read", invalid} << 1 << "neither UTF-8 nor GB18030";
    // The file named here is empty, which alone would give status 1. Status 2 shows that the
    // options are checked before the file is judged.
    QTest::newRow("both") << QStringList{"--read", empty, "--vocabulary", empty} << 2 << "exclude each other";
    QTest::newRow("with a query") << QStringList{"--read", empty, "hello"} << 2 << "a query does not go";
    QTest::newRow("foreign option") << QStringList{"--read", empty, "--details"} << 2 << "--details does not go";
}

void TestReadCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run run = lookup(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

QTEST_GUILESS_MAIN(TestReadCli)
#include "tst_read_cli.moc"
