/*
 * Checks handwriting recognition from end to end: strokes are read and validated, reduced to their
 * corners, classified, and the candidates delivered through signals or printed by the command-line
 * program. Fixture strokes are loaded once into m_fixtures before the first test, and later tests
 * only read it. Reader and shaping tests need no model; those that name a recognised character ask
 * for one first. Answers from the threaded object arrive through the event loop, so those tests
 * set up a signal spy before handing over strokes and then wait. Rejection tests are table driven
 * and match a fragment of the message.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "handwriting.h"
#include "recognizer.h"
#include "strokes.h"
#include "strokeshape.h"

// The stroke reader, zinnia's recogniser over the real model, the threaded
// object the scene uses, and the command line.
class TestHandwriting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void readerRejectsBadInput_data();
    void readerRejectsBadInput();
    void readerRoundsFractions();
    void shapingKeepsCornersOnly_data();
    void shapingKeepsCornersOnly();

    void recognisesFixtureCharacters_data();
    void recognisesFixtureCharacters();
    void candidatesArriveFromTheWorker();
    void newerStrokesOvertakeOlderOnes();
    void traditionalReadersGetTraditionalFormsFirst();
    void missingModelDisablesWithAReason();
    void brokenModelDisablesWithAReason();

    void lookupPrintsCandidates();
    void lookupRejectsBadInput_data();
    void lookupRejectsBadInput();

private:
    void requireModel();
    QVariantList fixture(const QString &character) const;
    QStringList characters(const Handwriting &handwriting) const;

    QJsonObject m_fixtures;
};

// QtTest calls this before the tests and runs none of them if it fails, so no test has to check
// that the fixtures loaded.
void TestHandwriting::initTestCase()
{
    QFile file(QStringLiteral(PB_FIXTURE_DIR "/handwriting/characters.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_fixtures = QJsonDocument::fromJson(file.readAll()).object();
    // Text that is not valid JSON gives an empty object here rather than an error, so the count
    // also catches a damaged file.
    QVERIFY(m_fixtures.size() >= 30);
}

void TestHandwriting::requireModel()
{
    const QString reason = Recognizer().quickCheck();
    if (!reason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no recogniser here: ") + reason));
}

// Returns nested variant lists, the form that readStrokes() and Handwriting::recognize() are
// given. A character missing from the fixtures yields an empty list, not a failure at this point.
QVariantList TestHandwriting::fixture(const QString &character) const
{
    return m_fixtures.value(character).toArray().toVariantList();
}

QStringList TestHandwriting::characters(const Handwriting &handwriting) const
{
    QStringList list;
    for (const QVariant &candidate : handwriting.candidates())
        list.append(candidate.toMap().value(QStringLiteral("character")).toString());
    return list;
}

void TestHandwriting::readerRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    // x runs from 0 to 999 and starts over while y stays at 500, so a stroke of any size keeps its
    // coordinates in range and only its length can be refused. points(2) gives [[0,500],[1,500]].
    auto points = [](int count) {
        QByteArray stroke = "[";
        for (int i = 0; i < count; ++i)
            stroke += (i ? ",[" : "[") + QByteArray::number(i % 1000) + ",500]";
        return stroke + "]";
    };
    // 20 strokes of 500 points make 10,000: too many in total, while neither the number of strokes
    // nor the length of a single one is at fault.
    QByteArray manyStrokes = "[";
    for (int i = 0; i < 20; ++i)
        manyStrokes += (i ? "," : "") + points(500);
    manyStrokes += "]";
    // One stroke over the limit, with two points each to stay clear of the point limits. The
    // expected "65 strokes" ties this row to a kMaxStrokes of 64.
    QByteArray tooManyStrokes = "[";
    for (int i = 0; i < kMaxStrokes + 1; ++i)
        tooManyStrokes += (i ? "," : "") + points(2);
    tooManyStrokes += "]";

    QTest::newRow("not JSON") << QByteArray("strokes!") << "not JSON";
    QTest::newRow("empty file") << QByteArray() << "not JSON";
    QTest::newRow("cut short") << QByteArray("[[[1,2],[3,") << "not JSON";
    QTest::newRow("an object") << QByteArray(R"({"strokes": []})") << "expected a list of strokes";
    QTest::newRow("no strokes") << QByteArray("[]") << "no strokes";
    QTest::newRow("empty stroke") << QByteArray("[[[1,2]],[]]") << "stroke 2: no points";
    QTest::newRow("stroke not a list") << QByteArray("[7]") << "stroke 1: a stroke must be";
    QTest::newRow("point of three") << QByteArray("[[[1,2,3]]]") << "stroke 1, point 1: a point must be [x, y]";
    QTest::newRow("text coordinate") << QByteArray(R"([[[1,2],["3",4]]])") << "stroke 1, point 2: coordinates";
    QTest::newRow("null coordinate") << QByteArray("[[[null,4]]]") << "coordinates must be numbers";
    // 1e308 is a valid double but far outside int, so the range has to be checked before the value
    // is converted.
    QTest::newRow("huge coordinate") << QByteArray("[[[1e308,4]]]") << "from 0 to 1000";
    QTest::newRow("beyond the box") << QByteArray("[[[1001,4]]]") << "from 0 to 1000";
    // -0.6 would turn into 0 if its fraction were cut off; it has to be refused all the same.
    QTest::newRow("negative") << QByteArray("[[[5,-0.6]]]") << "from 0 to 1000";
    QTest::newRow("10,000 points in a stroke") << "[" + points(10000) + "]" << "stroke 1: 10000 points";
    QTest::newRow("10,000 points in all") << manyStrokes << "more than 8000 points";
    QTest::newRow("65 strokes") << tooManyStrokes << "65 strokes";
    QTest::newRow("deep nesting") << QByteArray(100000, '[') << "not JSON";
}

void TestHandwriting::readerRejectsBadInput()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const StrokesOrError read = readStrokesJson(json);
    QVERIFY(!read.ok());
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
    // Nothing half read may be left: in the "empty stroke" row the first stroke is fine, yet it
    // must not be returned.
    QVERIFY(read.strokes.empty());
}

void TestHandwriting::readerRoundsFractions()
{
    // Values go to the nearest whole number, halves upwards: 999.6 becomes 1000, still inside the
    // box, 12.4 becomes 12 and 0.5 becomes 1.
    const StrokesOrError read = readStrokesJson("[[[0,0],[1000,999.6]],[[12.4,0.5]]]");
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.strokes.size(), size_t(2));
    QCOMPARE(read.strokes[0], (Stroke{QPoint(0, 0), QPoint(1000, 1000)}));
    QCOMPARE(read.strokes[1], (Stroke{QPoint(12, 1)}));
}

void TestHandwriting::shapingKeepsCornersOnly_data()
{
    QTest::addColumn<Stroke>("drawn");
    QTest::addColumn<Stroke>("kept");

    // 81 points that swing between y 485 and 515. Both ends have an even x / 10, so they sit at
    // 485, and the points at 515 lie 30 away from the line joining them: shaping has to tolerate
    // that much.
    Stroke wobbly;
    for (int x = 100; x <= 900; x += 10)
        wobbly.push_back(QPoint(x, 500 + (x / 10 % 2 ? 15 : -15)));
    QTest::newRow("a wobbly line") << wobbly << Stroke{QPoint(100, 485), QPoint(900, 485)};
    // (500,110) and (890,500) are only 10 off the straight lines they lie along, so they go;
    // (900,100) is the real corner.
    QTest::newRow("a corner") << Stroke{QPoint(100, 100), QPoint(500, 110), QPoint(900, 100), QPoint(890, 500),
                                        QPoint(900, 900)}
                              << Stroke{QPoint(100, 100), QPoint(900, 100), QPoint(900, 900)};
    QTest::newRow("a hook") << Stroke{QPoint(500, 100), QPoint(500, 800), QPoint(420, 740)}
                            << Stroke{QPoint(500, 100), QPoint(500, 800), QPoint(420, 740)};
    QTest::newRow("a dot") << Stroke{QPoint(3, 4)} << Stroke{QPoint(3, 4)};
    QTest::newRow("two points") << Stroke{QPoint(0, 0), QPoint(1000, 1000)} << Stroke{QPoint(0, 0), QPoint(1000, 1000)};
    // Start and end coincide, so the line joining them has no direction to measure a distance
    // from. The turning point, 800 away, must still be kept.
    QTest::newRow("back on itself") << Stroke{QPoint(100, 500), QPoint(900, 500), QPoint(100, 500)}
                                    << Stroke{QPoint(100, 500), QPoint(900, 500), QPoint(100, 500)};
}

// The recogniser gets each stroke's corners, not the pen's wobble.
void TestHandwriting::shapingKeepsCornersOnly()
{
    QFETCH(Stroke, drawn);
    QFETCH(Stroke, kept);
    QCOMPARE(strokeshape::simplified(drawn), kept);
    // The second stroke is already reduced, so shaping it again must change nothing; the strokes
    // also keep their number and order.
    const Strokes shaped = strokeshape::forModel({drawn, kept});
    QCOMPARE(shaped.size(), size_t(2));
    QCOMPARE(shaped[0], kept);
    QCOMPARE(shaped[1], kept);
}

void TestHandwriting::recognisesFixtureCharacters_data()
{
    QTest::addColumn<QString>("character");
    for (const char *character : {"一", "十", "日", "木", "王", "川", "四", "个", "只"})
        QTest::newRow(character) << QString::fromUtf8(character);
}

void TestHandwriting::recognisesFixtureCharacters()
{
    requireModel();
    QFETCH(QString, character);
    const StrokesOrError read = readStrokes(QVariant(fixture(character)));
    QVERIFY2(read.ok(), qPrintable(read.error));

    Recognizer recognizer;
    const QList<Candidate> candidates = recognizer.classify(read.strokes, 10);
    QCOMPARE(candidates.size(), 10);
    QCOMPARE(candidates.first().character, character);
    // Best first; equal scores may stand next to each other.
    for (int i = 1; i < candidates.size(); ++i)
        QVERIFY(candidates.at(i - 1).score >= candidates.at(i).score);
}

void TestHandwriting::candidatesArriveFromTheWorker()
{
    requireModel();
    Handwriting handwriting;
    QVERIFY(handwriting.available());
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    handwriting.prepare();
    handwriting.recognize(fixture(QStringLiteral("十")));
    // wait() runs the event loop, which is what lets the worker's answer reach this thread.
    QVERIFY(changed.wait(5000));
    const QStringList found = characters(handwriting);
    QCOMPARE(found.size(), Handwriting::kCandidates);
    QCOMPARE(found.first(), QStringLiteral("十"));

    handwriting.clear();
    QVERIFY(handwriting.candidates().isEmpty());
}

// Only the newest strokes count: an answer for older ones is never shown,
// even when it comes last.
void TestHandwriting::newerStrokesOvertakeOlderOnes()
{
    requireModel();
    Handwriting handwriting;
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    handwriting.recognize(fixture(QStringLiteral("一")));
    handwriting.recognize(fixture(QStringLiteral("日")));
    QVERIFY(changed.wait(5000));
    QCOMPARE(characters(handwriting).first(), QStringLiteral("日"));
    // Gives a late answer for 一 time to arrive and replace the newer one, which must not happen.
    QTest::qWait(100);
    QCOMPARE(characters(handwriting).first(), QStringLiteral("日"));

    // Cleared while an answer is on its way: the pad stays empty.
    handwriting.recognize(fixture(QStringLiteral("十")));
    handwriting.clear();
    // The pad is empty right after clear() in any case; only running the event loop shows that the
    // pending answer is dropped.
    QTest::qWait(300);
    QVERIFY(handwriting.candidates().isEmpty());
}

void TestHandwriting::traditionalReadersGetTraditionalFormsFirst()
{
    requireModel();
    Handwriting handwriting(Recognizer::configuredModelPath(), QStringLiteral(PB_FIXTURE_DB));
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    handwriting.recognize(fixture(QStringLiteral("个")), true);
    QVERIFY(changed.wait(5000));
    const QVariantList candidates = handwriting.candidates();
    QVERIFY(candidates.size() >= 3);
    // The fixture dictionary's forms of 个, most common first, then the shape drawn.
    const QStringList expected{QStringLiteral("個"), QStringLiteral("箇"), QStringLiteral("个")};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap candidate = candidates.at(i).toMap();
        QCOMPARE(candidate.value(QStringLiteral("character")).toString(), expected.at(i));
        QCOMPARE(candidate.value(QStringLiteral("simplified")).toString(), QStringLiteral("个"));
    }
    // Without traditional script: the recogniser's list as it is.
    handwriting.recognize(fixture(QStringLiteral("个")), false);
    // The spy has already recorded the first answer, but wait() returns true only for a new
    // signal.
    QVERIFY(changed.wait(5000));
    QCOMPARE(characters(handwriting).first(), QStringLiteral("个"));
    QCOMPARE(characters(handwriting).size(), Handwriting::kCandidates);
}

void TestHandwriting::missingModelDisablesWithAReason()
{
    Handwriting handwriting(QStringLiteral("/nonexistent/handwriting.model"));
    QVERIFY(!handwriting.available());
    QVERIFY2(handwriting.unavailableReason().contains(QStringLiteral("/nonexistent/handwriting.model")),
             qPrintable(handwriting.unavailableReason()));
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    handwriting.recognize(fixture(QStringLiteral("十")));
    QVERIFY(!changed.wait(300));
}

// A file that exists but is no model: found out when loading, off the GUI
// thread, and the pad turns itself off.
void TestHandwriting::brokenModelDisablesWithAReason()
{
    if (!Recognizer::builtWithZinnia())
        QSKIP("built without zinnia");
    QTemporaryDir dir;
    QFile model(dir.filePath(QStringLiteral("broken.model")));
    QVERIFY(model.open(QIODevice::WriteOnly));
    model.write(QByteArray(4096, 'x'));
    model.close();

    Handwriting handwriting(model.fileName());
    // The contents have not been judged yet, so the pad starts out available; the failed load
    // makes itself known through availableChanged.
    QVERIFY(handwriting.available());
    QSignalSpy availability(&handwriting, &Handwriting::availableChanged);
    handwriting.recognize(fixture(QStringLiteral("十")));
    QVERIFY(availability.wait(5000));
    QVERIFY(!handwriting.available());
    QVERIFY2(handwriting.unavailableReason().contains(QStringLiteral("cannot be read")),
             qPrintable(handwriting.unavailableReason()));
}

void TestHandwriting::lookupPrintsCandidates()
{
    requireModel();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("strokes.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(m_fixtures.value(QStringLiteral("木")).toArray()).toJson());
    file.close();

    QProcess lookup;
    lookup.start(QStringLiteral(PB_LOOKUP), {QStringLiteral("--handwriting"), file.fileName()});
    QVERIFY(lookup.waitForFinished(30000));
    QCOMPARE(lookup.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(lookup.readAllStandardOutput()).split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 10);
    QVERIFY2(lines.first().startsWith(QStringLiteral("木\t")), qPrintable(lines.first()));
}

void TestHandwriting::lookupRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // Status 2 stands for refused input and 3 for a missing model. An empty model column leaves
    // the environment as it is.
    QTest::newRow("not JSON") << QByteArray("{{") << QString() << 2 << "not JSON";
    QTest::newRow("empty strokes") << QByteArray("[[]]") << QString() << 2 << "stroke 1: no points";
    QTest::newRow("huge coordinates") << QByteArray("[[[1e300,1]]]") << QString() << 2 << "from 0 to 1000";
    // 5 MiB of spaces would fail as "not JSON" if they were parsed; a message about the size shows
    // that the limit is applied first.
    QTest::newRow("too big a file") << QByteArray(5 * 1024 * 1024, ' ') << QString() << 2 << "larger than";
    QTest::newRow("no model") << QByteArray("[[[1,2]]]") << "/nonexistent/zh.model" << 3
                              << "No handwriting model at /nonexistent/zh.model";
}

void TestHandwriting::lookupRejectsBadInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, model);
    QFETCH(int, status);
    QFETCH(QString, error);

    QProcess lookup;
    if (!model.isEmpty()) {
        // setProcessEnvironment() replaces the whole environment, so start from the current one
        // and change a single variable.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PLUMBLOSSOM_HANDWRITING_MODEL"), model);
        lookup.setProcessEnvironment(environment);
    }
    lookup.start(QStringLiteral(PB_LOOKUP), {QStringLiteral("--handwriting"), QStringLiteral("-")});
    lookup.write(input);
    // Tells the program that its input has ended; it could otherwise keep waiting for more until
    // the timeout.
    lookup.closeWriteChannel();
    QVERIFY(lookup.waitForFinished(30000));
    // A crash must not pass for a refusal, whatever exit code it leaves.
    QCOMPARE(lookup.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lookup.exitCode(), status);
    const QString stderrText = QString::fromUtf8(lookup.readAllStandardError());
    QVERIFY2(stderrText.contains(error), qPrintable(stderrText));
    QVERIFY(lookup.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestHandwriting)
#include "tst_handwriting.moc"
