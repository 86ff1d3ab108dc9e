/*
 * Checks handwriting input at four levels, from parsing JSON strokes up to running the lookup
 * program as a separate process. Fixture strokes are loaded once into a JSON object; the tests
 * pass them through the reader, sometimes reorder, reverse or join them, and look at the ranked
 * candidates that come back. Direct recogniser tests share one loaded instance, while tests of the
 * threaded object build their own and wait for its signals. Many checks are table driven: a
 * function ending in _data supplies rows that its namesake fetches.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#include "handwriting.h"
#include "recognizer.h"
#include "strokematch.h"
#include "strokes.h"
#include "strokeshape.h"
#include "testtiming.h"

// The stroke reader, the recogniser over the stroke data of the real word
// database, the threaded object the scene uses, and the command line.
namespace {
// Serves both as the source of stroke data and, in most tests, as the dictionary. PB_REAL_DB has
// to be a string literal set by the build.
const QString kRealDb = QStringLiteral(PB_REAL_DB);
// The longest the worker may take to answer for a few strokes.
constexpr int kRecognitionWait = scaledTimeout(5000);

// Loaded once: reading every character's strokes takes about a second.
Recognizer &sharedRecognizer()
{
    // A function-level static is built on the first call, so a run that selects only the reader or
    // shaping tests never pays for the loading.
    static Recognizer recognizer(kRealDb);
    return recognizer;
}
} // namespace
// Qt Test calls the private slots in the order declared, initTestCase before the others, and runs
// a slot once for each row of its _data partner. The helpers below sit outside the slots section,
// so they are not taken for tests.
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
    void anyOrderDirectionOrJoin_data();
    void anyOrderDirectionOrJoin();
    void aLearnersProportionsKeepTheCharacter();
    void aStrokeLiftedAtItsTurn_data();
    void aStrokeLiftedAtItsTurn();
    void assignmentFindsTheCheapestPairing();
    void denseStrokesAreReducedFirst();
    void traditionalScriptPrefersTraditionalShapes();
    void candidatesArriveFromTheWorker();
    void newerStrokesOvertakeOlderOnes();
    void traditionalReadersGetTraditionalFormsFirst();
    void missingModelDisablesWithAReason();
    void brokenModelDisablesWithAReason_data();
    void brokenModelDisablesWithAReason();

    void lookupPrintsCandidates();
    void lookupRejectsBadInput_data();
    void lookupRejectsBadInput();

private:
    void requireModel();
    QVariantList fixture(const QString &character) const;
    QStringList characters(const Handwriting &handwriting) const;

    // Maps a character to its list of strokes, each stroke a list of [x, y] points in writing
    // order. Filled in initTestCase and only read afterwards.
    QJsonObject m_fixtures;
};

void TestHandwriting::initTestCase()
{
    QFile file(QStringLiteral(PB_FIXTURE_DIR "/handwriting/characters.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Text that does not parse gives a null document, whose object is empty, so the size check
    // below also catches a damaged fixture file.
    m_fixtures = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(m_fixtures.size() >= 30);
}

void TestHandwriting::requireModel()
{
    // An empty answer means there is nothing to complain of; other text goes into the skip
    // message. A temporary is asked, so the shared recogniser is not loaded just to find out.
    const QString reason = Recognizer(kRealDb).quickCheck();
    if (!reason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no recogniser here: ") + reason));
}

QVariantList TestHandwriting::fixture(const QString &character) const
{
    // A character absent from the fixtures gives an empty list and no failure here, so a misspelt
    // one shows up later, in the test that uses the strokes.
    return m_fixtures.value(character).toArray().toVariantList();
}

QStringList TestHandwriting::characters(const Handwriting &handwriting) const
{
    QStringList list;
    // The order of the candidates is kept, so first() in the tests is the one offered first.
    for (const QVariant &candidate : handwriting.candidates())
        list.append(candidate.toMap().value(QStringLiteral("character")).toString());
    return list;
}

void TestHandwriting::readerRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    // Builds one stroke as JSON: points(3) gives [[0,500],[1,500],[2,500]]. The x wraps after 999,
    // so the coordinates stay inside the box however long the stroke, and only the number of
    // points can be at fault.
    auto points = [](int count) {
        QByteArray stroke = "[";
        for (int i = 0; i < count; ++i)
            stroke += (i ? ",[" : "[") + QByteArray::number(i % 1000) + ",500]";
        return stroke + "]";
    };
    // 20 strokes of 500 points make 10,000 in all. Spreading them out lets the limit on the total
    // be the one that is hit, not the limit on a single stroke.
    QByteArray manyStrokes = "[";
    for (int i = 0; i < 20; ++i)
        manyStrokes += (i ? "," : "") + points(500);
    manyStrokes += "]";
    // One stroke over the limit, each with two valid points. The row below spells out "65
    // strokes", which fits a kMaxStrokes of 64; change the constant and that text has to change
    // too.
    QByteArray tooManyStrokes = "[";
    for (int i = 0; i < kMaxStrokes + 1; ++i)
        tooManyStrokes += (i ? "," : "") + points(2);
    tooManyStrokes += "]";

    QTest::newRow("not JSON") << QByteArray("strokes!") << "not JSON";
    QTest::newRow("empty file") << QByteArray() << "not JSON";
    QTest::newRow("cut short") << QByteArray("[[[1,2],[3,") << "not JSON";
    QTest::newRow("an object") << QByteArray(R"({"strokes": []})") << "expected a list of strokes";
    QTest::newRow("no strokes") << QByteArray("[]") << "no strokes";
    // Messages count strokes and points from 1, so the empty second stroke is reported as stroke
    // 2.
    QTest::newRow("empty stroke") << QByteArray("[[[1,2]],[]]") << "stroke 2: no points";
    QTest::newRow("stroke not a list") << QByteArray("[7]") << "stroke 1: a stroke must be";
    QTest::newRow("point of three") << QByteArray("[[[1,2,3]]]") << "stroke 1, point 1: a point must be [x, y]";
    QTest::newRow("text coordinate") << QByteArray(R"([[[1,2],["3",4]]])") << "stroke 1, point 2: coordinates";
    QTest::newRow("null coordinate") << QByteArray("[[[null,4]]]") << "coordinates must be numbers";
    QTest::newRow("huge coordinate") << QByteArray("[[[1e308,4]]]") << "from 0 to 1000";
    QTest::newRow("beyond the box") << QByteArray("[[[1001,4]]]") << "from 0 to 1000";
    // -0.6 rounds to -1, so it is out of range whether the check comes before or after rounding.
    QTest::newRow("negative") << QByteArray("[[[5,-0.6]]]") << "from 0 to 1000";
    QTest::newRow("10,000 points in a stroke") << "[" + points(10000) + "]" << "stroke 1: 10000 points";
    QTest::newRow("10,000 points in all") << manyStrokes << "more than 8000 points";
    QTest::newRow("65 strokes") << tooManyStrokes << "65 strokes";
    // The brackets are never closed, and the parser has to give up with an error instead of
    // recursing until the stack runs out.
    QTest::newRow("deep nesting") << QByteArray(100000, '[') << "not JSON";
}

void TestHandwriting::readerRejectsBadInput()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const StrokesOrError read = readStrokesJson(json);
    QVERIFY(!read.ok());
    // The rows hold only a fragment of each message, so the wording around it may change freely.
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
    // A failure hands back nothing at all, even where earlier strokes were good, as in the "empty
    // stroke" row.
    QVERIFY(read.strokes.empty());
}

void TestHandwriting::readerRoundsFractions()
{
    // Rounding goes to the nearest whole number with halves going up: 999.6 becomes 1000, which is
    // still inside the box, 12.4 becomes 12 and 0.5 becomes 1.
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

    Stroke wobbly;
    // 81 points that alternate between y 485 and 515. At x 100 and 900, x / 10 is even, so both
    // ends lie at 485, which is why the expected line runs at 485 and not at 500.
    for (int x = 100; x <= 900; x += 10)
        wobbly.push_back(QPoint(x, 500 + (x / 10 % 2 ? 15 : -15)));
    QTest::newRow("a wobbly line") << wobbly << Stroke{QPoint(100, 485), QPoint(900, 485)};
    // The points at (500, 110) and (890, 500) lie only 10 units off the straight lines between
    // their neighbours, so they go; the real turn at (900, 100) stays.
    QTest::newRow("a corner") << Stroke{QPoint(100, 100), QPoint(500, 110), QPoint(900, 100), QPoint(890, 500),
                                        QPoint(900, 900)}
                              << Stroke{QPoint(100, 100), QPoint(900, 100), QPoint(900, 900)};
    // The hook is short, 80 across and 60 up, so 100 units long, but it is part of the character's
    // shape and must not be smoothed away like a wobble.
    QTest::newRow("a hook") << Stroke{QPoint(500, 100), QPoint(500, 800), QPoint(420, 740)}
                            << Stroke{QPoint(500, 100), QPoint(500, 800), QPoint(420, 740)};
    QTest::newRow("a dot") << Stroke{QPoint(3, 4)} << Stroke{QPoint(3, 4)};
    QTest::newRow("two points") << Stroke{QPoint(0, 0), QPoint(1000, 1000)} << Stroke{QPoint(0, 0), QPoint(1000, 1000)};
    // The two ends coincide, so the line between them has no length to measure a distance from;
    // the far point at x 900 must survive all the same.
    QTest::newRow("back on itself") << Stroke{QPoint(100, 500), QPoint(900, 500), QPoint(100, 500)}
                                    << Stroke{QPoint(100, 500), QPoint(900, 500), QPoint(100, 500)};
}

// The recogniser gets each stroke's corners, not the pen's wobble.
void TestHandwriting::shapingKeepsCornersOnly()
{
    QFETCH(Stroke, drawn);
    QFETCH(Stroke, kept);
    QCOMPARE(strokeshape::simplified(drawn), kept);
    // One stroke goes in raw and one already simplified. Both must come out equal to the expected
    // corners, so shaping a shaped stroke changes nothing, and the coordinates are not rescaled
    // for these strokes.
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

    Recognizer &recognizer = sharedRecognizer();
    const QList<Candidate> candidates = recognizer.classify(read.strokes, 10);
    // Ten were asked for and exactly ten must come back, even for a character as simple as 一.
    QCOMPARE(candidates.size(), 10);
    QCOMPARE(candidates.first().character, character);
    // Best first: scores may be equal but must not rise further down the list.
    for (int i = 1; i < candidates.size(); ++i)
        QVERIFY(candidates.at(i - 1).score >= candidates.at(i).score);
}

// The same fixture characters rewritten: strokes in another order, drawn
// backwards, or two drawn without lifting the pen ("2+3"; "r" reverses).
void TestHandwriting::anyOrderDirectionOrJoin_data()
{
    QTest::addColumn<QString>("character");
    // Numbers are the fixture's strokes counted from 1. Spaces separate the strokes as drawn, "+"
    // joins two into one, and a trailing "r" turns a stroke round.
    QTest::addColumn<QString>("order");
    QTest::newRow("十, vertical first") << "十" << "2 1";
    QTest::newRow("十, both backwards") << "十" << "1r 2r";
    QTest::newRow("日, bottom before the right side") << "日" << "1 4 2 3";
    QTest::newRow("中, the long vertical first") << "中" << "4 1 2 3";
    QTest::newRow("日, closed first") << "日" << "1 2 4 3";
    QTest::newRow("木, vertical first") << "木" << "2 1 3 4";
    QTest::newRow("大, 丿 and ㇏ joined") << "大" << "1 2+3";
    QTest::newRow("王, the vertical then the last line") << "王" << "1 2 3+4";
    QTest::newRow("四, bottom first") << "四" << "1 5 2 3 4";
    // Strokes apart in the taught order, joined where they touch.
    QTest::newRow("日, left side and bottom as one L") << "日" << "1+4 2 3";
    QTest::newRow("口, left side and bottom as one L") << "口" << "1+3 2";
}

void TestHandwriting::anyOrderDirectionOrJoin()
{
    requireModel();
    QFETCH(QString, character);
    QFETCH(QString, order);
    const StrokesOrError read = readStrokes(QVariant(fixture(character)));
    QVERIFY2(read.ok(), qPrintable(read.error));
    Strokes strokes;
    // "1 2+3" gives two drawn strokes: the first alone, then one holding the points of 2 followed
    // by those of 3. The jump between them becomes a straight stretch of pen line.
    for (const QString &token : order.split(u' ')) {
        Stroke joined;
        for (QString part : token.split(u'+')) {
            // The "r" has to come off before toInt() below, which returns 0 for "2r"; taking 1
            // from that would give a huge index.
            const bool reversed = part.endsWith(u'r');
            if (reversed)
                part.chop(1);
            Stroke stroke = read.strokes.at(size_t(part.toInt() - 1));
            if (reversed)
                std::reverse(stroke.begin(), stroke.end());
            // The points are appended after any reversal, so in a joined stroke each part keeps
            // its own direction.
            joined.insert(joined.end(), stroke.begin(), stroke.end());
        }
        strokes.push_back(joined);
    }
    Recognizer &recognizer = sharedRecognizer();
    const QList<Candidate> candidates = recognizer.classify(strokes, 10);
    QVERIFY(!candidates.isEmpty());
    QCOMPARE(candidates.first().character, character);
}

// 見 written with its 目 as wide as its 儿, where the stroke data's is
// narrow: the rough picture alone would drop it before the strokes are
// compared.
void TestHandwriting::aLearnersProportionsKeepTheCharacter()
{
    requireModel();
    const Strokes wide{
        {{270, 100}, {272, 400}, {275, 640}},
        {{272, 100}, {500, 98}, {730, 95}, {728, 400}, {725, 640}},
        {{280, 270}, {500, 268}, {720, 266}},
        {{280, 450}, {500, 448}, {720, 446}},
        {{280, 630}, {500, 629}, {720, 628}},
        {{410, 640}, {400, 720}, {380, 780}, {170, 900}},
        {{600, 640}, {600, 760}, {600, 820}, {660, 880}, {850, 875}, {870, 790}},
    };
    QStringList found;
    // The last argument asks for traditional script. The character only has to be somewhere among
    // the ten, since the concern is that it is not dropped early, not that it wins.
    for (const Candidate &candidate : sharedRecognizer().classify(wide, 10, true))
        found.append(candidate.character);
    QVERIFY2(found.contains(QStringLiteral("見")), qPrintable(found.join(u' ')));
}

// A beginner lifts the pen where a stroke turns and goes on with a new
// one from there: 日's 𠃍, 力's 𠃌 and 九's ㇈ each drawn as two strokes.
void TestHandwriting::aStrokeLiftedAtItsTurn_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("strokes"); // "x,y x,y|x,y ..."
    // Five strokes instead of four. The top line ends at (680, 140) and the right side starts at
    // (682, 146): the pieces nearly meet but do not share a point, as happens when a pen is put
    // down again.
    QTest::newRow("日") << "日" << "320,150 322,500 326,850|320,148 500,144 680,140|682,146 680,500 676,850"
                                  "|328,495 500,492 676,490|328,842 500,840 676,838";
    // Three strokes instead of two; the break is at the top right, between (780, 326) and (782,
    // 332).
    QTest::newRow("力") << "力" << "200,340 500,332 780,326|782,332 770,600 740,820 660,790"
                                  "|520,120 510,420 440,650 250,850";
    QTest::newRow("九") << "九" << "480,150 470,400 420,620 320,780 170,870|200,390 420,380 630,365"
                                  "|625,372 610,560 605,740 660,830 800,840 870,760";
}

void TestHandwriting::aStrokeLiftedAtItsTurn()
{
    requireModel();
    QFETCH(QString, character);
    QFETCH(QString, strokes);
    Strokes drawn;
    for (const QString &stroke : strokes.split(u'|')) {
        // Opens an empty stroke that the inner loop fills. For the point "320,150", section 0 is
        // the x, 320, and section 1 the y, 150.
        drawn.emplace_back();
        for (const QString &point : stroke.split(u' '))
            drawn.back().push_back(QPoint(point.section(u',', 0, 0).toInt(), point.section(u',', 1, 1).toInt()));
    }
    const QList<Candidate> candidates = sharedRecognizer().classify(drawn, 10);
    QVERIFY(!candidates.isEmpty());
    QCOMPARE(candidates.first().character, character);
}

void TestHandwriting::assignmentFindsTheCheapestPairing()
{
    // Row by row the greedy choice (0 then 1) costs 1 + 100; the best is 2 + 3.
    const std::vector<float> cost{1, 2, 9,
                                  3, 100, 9};
    std::vector<int> columns;
    // The costs are stored row by row, 2 rows of 3 columns. With more columns than rows, one
    // column stays unused.
    QCOMPARE(strokematch::assignmentCost(cost, 2, 3, &columns), 5.0f);
    // columns[row] is the column given to that row: row 0 takes column 1 at cost 2, row 1 takes
    // column 0 at cost 3.
    QCOMPARE(columns, (std::vector<int>{1, 0}));
}

// A pen reporting every unit (8 strokes of 999 points, the most the reader
// takes in 8 strokes) costs no more than a few points: each stroke is
// resampled before any comparison, and gives the same answer.
void TestHandwriting::denseStrokesAreReducedFirst()
{
    requireModel();
    const StrokesOrError read = readStrokes(QVariant(fixture(QStringLiteral("田"))));
    QVERIFY(read.ok());
    Strokes dense;
    for (const Stroke &stroke : read.strokes) {
        Stroke points;
        // Fills each segment with evenly spaced points. A stroke of three corners has two segments
        // of 499 points, plus the final corner: 999. A stroke of one point skips this loop, which
        // also avoids dividing by zero segments.
        for (size_t i = 1; i < stroke.size(); ++i) {
            for (int k = 0; k < 999 / int(stroke.size() - 1); ++k)
                points.push_back(stroke[i - 1] + (stroke[i] - stroke[i - 1]) * k / (999 / int(stroke.size() - 1)));
        }
        // Each segment stops just short of its end, which the next segment's k = 0 supplies; the
        // last corner has no next segment and is added here.
        points.push_back(stroke.back());
        dense.push_back(points);
    }
    Recognizer &recognizer = sharedRecognizer();
    const QList<Candidate> sparse = recognizer.classify(read.strokes, 3);
    const QList<Candidate> full = recognizer.classify(dense, 3);
    QVERIFY(!full.isEmpty());
    // Compared with the answer for the sparse strokes, not with 田 itself: the point is that
    // density changes nothing.
    QCOMPARE(full.first().character, sparse.first().character);

    Strokes heaviest(8, Stroke(999));
    for (size_t s = 0; s < heaviest.size(); ++s)
        for (size_t p = 0; p < 999; ++p)
            heaviest[s][p] = QPoint(int(p), int(100 * s + p % 7));
    QVERIFY(recognizer.classify(heaviest, 10).size() <= 10);
}

// 門 drawn: its own traditional shape, not only for a traditional reader.
void TestHandwriting::traditionalScriptPrefersTraditionalShapes()
{
    requireModel();
    const Strokes gate{{QPoint(200, 150), QPoint(200, 900)},
                       {QPoint(200, 150), QPoint(420, 150), QPoint(420, 420)},
                       {QPoint(210, 280), QPoint(410, 280)},
                       {QPoint(210, 410), QPoint(410, 410)},
                       {QPoint(580, 150), QPoint(580, 420)},
                       {QPoint(580, 150), QPoint(800, 150), QPoint(800, 880), QPoint(720, 840)},
                       {QPoint(590, 280), QPoint(790, 280)},
                       {QPoint(590, 410), QPoint(790, 410)}};
    Recognizer &recognizer = sharedRecognizer();
    for (const bool traditional : {false, true}) {
        const QList<Candidate> candidates = recognizer.classify(gate, 10, traditional);
        QVERIFY(!candidates.isEmpty());
        QCOMPARE(candidates.first().character, QStringLiteral("門"));
    }
}

void TestHandwriting::candidatesArriveFromTheWorker()
{
    requireModel();
    Handwriting handwriting(kRealDb, kRealDb);
    QVERIFY(handwriting.available());
    // The spy has to exist before recognize() is called, or it could miss the signal. Its wait()
    // also runs the event loop, through which the worker's answer can arrive.
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    handwriting.prepare();
    handwriting.recognize(fixture(QStringLiteral("十")));
    QVERIFY(changed.wait(kRecognitionWait));
    const QStringList found = characters(handwriting);
    QCOMPARE(found.size(), Handwriting::kCandidates);
    QCOMPARE(found.first(), QStringLiteral("十"));

    handwriting.clear();
    // No wait comes before this check: clear() must empty the list at once, without a round trip
    // to the worker.
    QVERIFY(handwriting.candidates().isEmpty());
}

// Only the newest strokes count: an answer for older ones is never shown,
// even when it comes last.
void TestHandwriting::newerStrokesOvertakeOlderOnes()
{
    requireModel();
    Handwriting handwriting(kRealDb, kRealDb);
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    // Both requests are made without returning to the event loop, so the second is already in
    // place before any answer can be handled here.
    handwriting.recognize(fixture(QStringLiteral("一")));
    handwriting.recognize(fixture(QStringLiteral("日")));
    QVERIFY(changed.wait(kRecognitionWait));
    QCOMPARE(characters(handwriting).first(), QStringLiteral("日"));
    // Gives a late answer for 一 the time to arrive, then checks that it did not replace the newer
    // one.
    QTest::qWait(scaledTimeout(100));
    QCOMPARE(characters(handwriting).first(), QStringLiteral("日"));

    // Cleared while an answer is on its way: the pad stays empty.
    handwriting.recognize(fixture(QStringLiteral("十")));
    handwriting.clear();
    // The event loop keeps running during this wait, so an answer for 十 that was already under way
    // would be delivered and show up in the list.
    QTest::qWait(scaledTimeout(300));
    QVERIFY(handwriting.candidates().isEmpty());
}

void TestHandwriting::traditionalReadersGetTraditionalFormsFirst()
{
    requireModel();
    // The two paths differ here: strokes come from the real database, but the character forms from
    // the small fixture dictionary, so the expected order does not depend on what the real one
    // contains.
    Handwriting handwriting(kRealDb, QStringLiteral(PB_FIXTURE_DB));
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    handwriting.recognize(fixture(QStringLiteral("个")), true);
    QVERIFY(changed.wait(kRecognitionWait));
    const QVariantList candidates = handwriting.candidates();
    QVERIFY(candidates.size() >= 3);
    // The fixture dictionary's forms of 个, most common first, then the shape drawn.
    const QStringList expected{QStringLiteral("個"), QStringLiteral("箇"), QStringLiteral("个")};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap candidate = candidates.at(i).toMap();
        QCOMPARE(candidate.value(QStringLiteral("character")).toString(), expected.at(i));
        // Each form keeps the simplified character it came from, so the first three all carry 个,
        // including the drawn shape itself.
        QCOMPARE(candidate.value(QStringLiteral("simplified")).toString(), QStringLiteral("个"));
    }
    // Without traditional script: the recogniser's list as it is.
    handwriting.recognize(fixture(QStringLiteral("个")), false);
    // wait() needs a new signal, so the one from the first request does not satisfy it.
    QVERIFY(changed.wait(kRecognitionWait));
    QCOMPARE(characters(handwriting).first(), QStringLiteral("个"));
    QCOMPARE(characters(handwriting).size(), Handwriting::kCandidates);
}

void TestHandwriting::missingModelDisablesWithAReason()
{
    Handwriting handwriting(QStringLiteral("/nonexistent/words.db"), QString());
    // A missing file is noticed in the constructor, so the object is unavailable from the start,
    // without any loading.
    QVERIFY(!handwriting.available());
    QVERIFY2(handwriting.unavailableReason().contains(QStringLiteral("/nonexistent/words.db")),
             qPrintable(handwriting.unavailableReason()));
    QSignalSpy changed(&handwriting, &Handwriting::candidatesChanged);
    handwriting.recognize(fixture(QStringLiteral("十")));
    // A request to an unavailable object must not announce candidates. The wait has to run out for
    // the test to pass, so this always takes the full 300 ms.
    QVERIFY(!changed.wait(300));
}

// A file that exists but holds no stroke data: found out when loading, off
// the GUI thread, and the pad turns itself off.
void TestHandwriting::brokenModelDisablesWithAReason_data()
{
    QTest::addColumn<QByteArray>("sql"); // empty: a file of rubbish
    QTest::addColumn<QString>("error");
    QTest::newRow("not a database") << QByteArray() << "no stroke data";
    QTest::newRow("no strokes table") << QByteArray("CREATE TABLE words(simplified TEXT)") << "no stroke data";
    QTest::newRow("no characters") << QByteArray("CREATE TABLE strokes(character TEXT, medians TEXT)")
                                   << "no characters";
    // Each row breaks in its own way: a point without a comma, empty medians, an empty character,
    // an empty stroke between or after separators, a missing coordinate, NULL, trailing letters, a
    // number too large for a double. If the loader accepted even one, there would be a character
    // and the expected error would not appear.
    QTest::newRow("only malformed rows")
        << QByteArray("CREATE TABLE strokes(character TEXT, medians TEXT);"
                      "INSERT INTO strokes VALUES ('一', '1;2'), ('二', ''), ('', '1,2 3,4'), "
                      "('三', '1,2;;3,4'), ('四', '1,2 3'), ('五', NULL), ('六', '1,2;'), ('七', '1,2x'), "
                      "('八', '1e999,2'), ('九', ',2')")
        << "no characters";
}

void TestHandwriting::brokenModelDisablesWithAReason()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.db"));
    if (sql.isEmpty()) {
        // The file object lives only in this block, so the bytes are flushed and the file closed
        // before Handwriting opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {path, QString::fromUtf8(sql)});
        // waitForFinished() also returns false when the command could not be started, so a machine
        // without sqlite3 skips the row and does not fail it.
        if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
            QSKIP("sqlite3 (the command) is needed to make the file");
    }

    Handwriting handwriting(path, path);
    // The file exists, which is all that is known before loading. The first recognize() brings out
    // the damage, and availableChanged then reports it.
    QVERIFY(handwriting.available());
    QSignalSpy availability(&handwriting, &Handwriting::availableChanged);
    handwriting.recognize(fixture(QStringLiteral("十")));
    QVERIFY(availability.wait(kRecognitionWait));
    QVERIFY(!handwriting.available());
    QVERIFY2(handwriting.unavailableReason().contains(error), qPrintable(handwriting.unavailableReason()));
}

void TestHandwriting::lookupPrintsCandidates()
{
    requireModel();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("strokes.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(m_fixtures.value(QStringLiteral("木")).toArray()).toJson());
    // Closing writes out what is still buffered; the other process would otherwise find the file
    // empty or cut short.
    file.close();

    QProcess lookup;
    lookup.start(QStringLiteral(PB_LOOKUP), {QStringLiteral("--words-db"), kRealDb,
                                             QStringLiteral("--handwriting"), file.fileName()});
    QVERIFY(lookup.waitForFinished(30000));
    QCOMPARE(lookup.exitCode(), 0);
    // One candidate per line, the character followed by a tab. Skipping empty parts drops the
    // piece after the final newline, so the count is of candidates only.
    const QStringList lines = QString::fromUtf8(lookup.readAllStandardOutput()).split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 10);
    QVERIFY2(lines.first().startsWith(QStringLiteral("木\t")), qPrintable(lines.first()));
}

void TestHandwriting::lookupRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    // Left empty, it stands for the real database; only the last row names another.
    QTest::addColumn<QString>("database");
    // The exit code tells the two kinds of failure apart: 2 for unusable strokes, 3 for a missing
    // word database.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("not JSON") << QByteArray("{{") << QString() << 2 << "not JSON";
    QTest::newRow("empty strokes") << QByteArray("[[]]") << QString() << 2 << "stroke 1: no points";
    QTest::newRow("huge coordinates") << QByteArray("[[[1e300,1]]]") << QString() << 2 << "from 0 to 1000";
    // 5 MiB of spaces would also fail as JSON. Expecting the size message means the limit has to
    // be applied before parsing.
    QTest::newRow("too big a file") << QByteArray(5 * 1024 * 1024, ' ') << QString() << 2 << "larger than";
    QTest::newRow("no word database") << QByteArray("[[[1,2]]]") << "/nonexistent/words.db" << 3
                                      << "missing at /nonexistent/words.db";
}

void TestHandwriting::lookupRejectsBadInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, database);
    QFETCH(int, status);
    QFETCH(QString, error);

    QProcess lookup;
    lookup.start(QStringLiteral(PB_LOOKUP), {QStringLiteral("--words-db"), database.isEmpty() ? kRealDb : database,
                                             QStringLiteral("--handwriting"), QStringLiteral("-")});
    lookup.write(input);
    // Signals the end of the input once the bytes are written; without it the program would go on
    // waiting for more and the wait below would time out.
    lookup.closeWriteChannel();
    QVERIFY(lookup.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(lookup.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lookup.exitCode(), status);
    const QString stderrText = QString::fromUtf8(lookup.readAllStandardError());
    QVERIFY2(stderrText.contains(error), qPrintable(stderrText));
    // Errors go to standard error only, so a caller that reads the candidates never mistakes a
    // message for one.
    QVERIFY(lookup.readAllStandardOutput().isEmpty());
}

// Sets up a QCoreApplication, which provides the event loop the signal waits need, without
// requiring a display.
QTEST_GUILESS_MAIN(TestHandwriting)
#include "tst_handwriting.moc"
