// plumblossom-lookup's stroke-count lines and --say, on the fixture database.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one run of the tool left behind: its exit code, or -1 if it crashed, and its standard
// output without empty lines.
struct Run
{
    int code;
    QStringList lines;
};

// Puts the fixture database option before the given arguments, so callers pass only what they
// test.
Run lookup(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(PB_LOOKUP),
                  QStringList{QStringLiteral("--words-db"), QStringLiteral(PB_FIXTURE_DB)} + args);
    if (!process.waitForFinished(60000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

// Keeps the order of the input. Callers include the tab in the prefix so that the whole first
// field has to match.
QStringList linesStarting(const QStringList &lines, const QString &prefix)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

} // namespace

// Runs the real executable as a child process and judges it from outside, by exit code, printed
// lines and the file it writes.
class TestLookupSpeechStrokes : public QObject
{
    Q_OBJECT

private slots:
    void detailsCountStrokesPerCharacter_data();
    void detailsCountStrokesPerCharacter();
    void sayWritesTheBestMatch();
    void sayNeedsAFileAndAMatch();
};

void TestLookupSpeechStrokes::detailsCountStrokesPerCharacter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    // One line is expected for each character, in the order of the word: 你 with 7 strokes, then 好
    // with 6.
    QTest::newRow("two characters") << QStringLiteral("你好")
        << QStringList{QStringLiteral("strokes\t你\t7"), QStringLiteral("strokes\t好\t6")};
    QTest::newRow("one") << QStringLiteral("好") << QStringList{QStringLiteral("strokes\t好\t6")};
}

void TestLookupSpeechStrokes::detailsCountStrokesPerCharacter()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    const Run run = lookup({QStringLiteral("--details"), query});
    QCOMPARE(run.code, 0);
    QCOMPARE(linesStarting(run.lines, QStringLiteral("strokes\t")), expected);
}

void TestLookupSpeechStrokes::sayWritesTheBestMatch()
{
    // Speech needs the espeak-ng program on the search path; without it the test is skipped, not
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
        QSKIP("espeak-ng is not installed (Debian package espeak-ng)");
    // Deletes the directory and the recording when it goes out of scope. The QFile below is
    // declared later, so it is destroyed, and thus closed, first.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("nihao.wav"));
    const Run run = lookup({QStringLiteral("--say"), QStringLiteral("ni3hao3"), QStringLiteral("--wav"), wav});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.lines, QStringList{QStringLiteral("你好\tnǐ hǎo")});
    QFile file(wav);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A WAV file begins with the bytes "RIFF". The size check then asks for far more than a bare
    // header, so a file without samples fails.
    QCOMPARE(file.read(4), QByteArray("RIFF"));
    QVERIFY(file.size() > 10000);
}

void TestLookupSpeechStrokes::sayNeedsAFileAndAMatch()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("x.wav"));
    // Exit code 2 marks options that do not go together: --say without --wav, or --wav without
    // --say. Code 1 marks a valid request whose query matches nothing.
    QCOMPARE(lookup({QStringLiteral("--say"), QStringLiteral("你好")}).code, 2);
    QCOMPARE(lookup({QStringLiteral("--wav"), wav, QStringLiteral("你好")}).code, 2);
    QCOMPARE(lookup({QStringLiteral("--say"), QStringLiteral("zzzzqqq"), QStringLiteral("--wav"), wav}).code, 1);
    // Both runs that were given this path failed, and neither may leave a file behind.
    QVERIFY(!QFile::exists(wav));
}

QTEST_GUILESS_MAIN(TestLookupSpeechStrokes)
#include "tst_lookup_speechstrokes.moc"
