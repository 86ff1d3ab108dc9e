/*
 * Drives the handwriting pad with mouse strokes: the canvas takes them, the recogniser answers
 * some time later with candidates, and a click on one adds it to the query. start() makes a new
 * home, creates the Handwriting object over the given model and publishes it before the scene
 * starts; cleanup() stops the scene again. The tests that need the real model ask quickCheck()
 * first and skip with its message when it has one. Recogniser answers are waited for up to
 * kRecognitionWait, while the direct effects of a click are mostly compared at once.
 */
#include <QQmlProperty>
#include <QtTest>

#include "sceneharness.h"
#include "testtiming.h"

namespace {
// The longest the recogniser may take to answer for the strokes drawn.
constexpr int kRecognitionWait = scaledTimeout(5000);
} // namespace

// The handwriting pad in the real scene, with the real recogniser and a
// real engine over the fixture database: strokes drawn with the mouse,
// candidates, a tap, the query.
class TestSceneHandwriting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SceneHarness::registerTypes(); }
    void cleanup()
    {
        // The scene stops before the object published to it is deleted. Member destruction alone
        // would do it the other way round, as m_handwriting is declared after h.
        h.stop();
        m_handwriting.reset();
    }

    void strokeGivesCandidatesAndTapSearches();
    void undoAndClear();
    void escapeClosesThePadAndKeepsTheQuery();
    void traditionalReaderChoosesTraditionalForm();
    void missingModelDisablesTheButton();

private:
    void start(const QString &strokeDatabasePath);
    // Null while the pad is not in the scene, which is how the tests tell closed from open. It is
    // looked up again at each call, so QTRY_VERIFY can poll it.
    QQuickItem *pad() const { return h.item(QStringLiteral("handwritingPad")); }
    // A stroke through points given in the recogniser's 1000-unit box.
    void draw(const QList<QPoint> &points);
    void drawFixture(const char *character);
    QString firstCandidate() const;

    SceneHarness h;
    QScopedPointer<Handwriting> m_handwriting;
};

// The model's path is passed on unchecked, so a test can start with a file that is not there. The
// dictionary is the fixture database whatever the model.
void TestSceneHandwriting::start(const QString &strokeDatabasePath)
{
    h.newHome();
    m_handwriting.reset(new Handwriting(strokeDatabasePath, QStringLiteral(PB_FIXTURE_DB)));
    h.publish(QStringLiteral("handwriting"), m_handwriting.data());
    QVERIFY(h.start());
}

// One call is one stroke: a press, the moves and a release. The list must hold at least one point,
// as the first is read without a check.
void TestSceneHandwriting::draw(const QList<QPoint> &points)
{
    QQuickItem *canvas = h.item(QStringLiteral("handwritingCanvas"));
    QVERIFY(canvas);
    // Each axis is scaled by itself, so 1000 units span the canvas whatever its size: x 500 on a
    // canvas 300 wide becomes 150. mapToScene then adds the canvas's own place in the window,
    // where the mouse events are aimed.
    auto at = [canvas](const QPoint &p) {
        return canvas->mapToScene(QPointF(p.x() * canvas->width() / 1000.0,
                                          p.y() * canvas->height() / 1000.0)).toPoint();
    };
    QTest::mousePress(h.view, Qt::LeftButton, Qt::NoModifier, at(points.first()));
    // The pointer passes through the line between the points, as a hand would.
    for (int i = 1; i < points.size(); ++i) {
        // Step 8 lands exactly on the next point. From x 100 to x 900 the moves go to 200, 300 and
        // so on up to 900. Multiplying before dividing leaves only one rounding for each move,
        // which comes after a 5 ms delay.
        for (int step = 1; step <= 8; ++step) {
            const QPoint from = points.at(i - 1);
            const QPoint to = points.at(i);
            QTest::mouseMove(h.view, at(from + (to - from) * step / 8), 5);
        }
    }
    QTest::mouseRelease(h.view, Qt::LeftButton, Qt::NoModifier, at(points.last()));
}

void TestSceneHandwriting::drawFixture(const char *character)
{
    QFile file(QStringLiteral(PB_FIXTURE_DIR "/handwriting/characters.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file maps a character to its strokes, each a list of x and y pairs, drawn in the order
    // stored. A character that is not in it gives an empty array, which the next check catches.
    const QJsonArray strokes =
        QJsonDocument::fromJson(file.readAll()).object().value(QString::fromUtf8(character)).toArray();
    QVERIFY(!strokes.isEmpty());
    for (const QJsonValue &stroke : strokes) {
        QList<QPoint> points;
        for (const QJsonValue &point : stroke.toArray())
            points.append(QPoint(point[0].toInt(), point[1].toInt()));
        draw(points);
    }
}

QString TestSceneHandwriting::firstCandidate() const
{
    // Read from the object, not from the row on screen, which may follow a little later. With no
    // candidates the result is an empty string, so it can be polled.
    const QVariantList candidates = m_handwriting->candidates();
    return candidates.isEmpty() ? QString()
                                : candidates.first().toMap().value(QStringLiteral("character")).toString();
}

void TestSceneHandwriting::strokeGivesCandidatesAndTapSearches()
{
    if (!Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck()));
    start(QStringLiteral(PB_REAL_DB));
    QVERIFY(!pad());
    QQuickItem *button = h.item(QStringLiteral("handwritingButton"));
    QVERIFY(button && button->isEnabled());
    h.click(button);
    QTRY_VERIFY(pad());

    // One stroke already gives a row of candidates.
    draw({QPoint(100, 450), QPoint(900, 450)});
    QTRY_COMPARE_WITH_TIMEOUT(h.items(QStringLiteral("handwritingCandidate")).size(), Handwriting::kCandidates,
                              kRecognitionWait);
    // The vertical stroke crosses the first and completes 十. The row is already full from the
    // first stroke, so its size would prove nothing here; the leading character is waited for
    // instead.
    draw({QPoint(500, 100), QPoint(500, 920)});
    QTRY_COMPARE_WITH_TIMEOUT(firstCandidate(), QStringLiteral("十"), kRecognitionWait);

    QTRY_VERIFY(!h.items(QStringLiteral("handwritingCandidate")).isEmpty());
    QQuickItem *best = h.items(QStringLiteral("handwritingCandidate")).first();
    QTRY_COMPARE(best->property("character").toString(), QStringLiteral("十"));
    h.click(best);
    // Compared without waiting: once the click is handled, the field, the query, the candidates
    // and the strokes must all have changed.
    QCOMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("十"));
    QCOMPARE(h.root()->property("lastQuery").toString(), QStringLiteral("十"));
    QVERIFY(m_handwriting->candidates().isEmpty());
    QCOMPARE(pad()->property("strokes").toList().size(), 0);

    // The next character is added to the query; Ctrl+H closes the pad.
    drawFixture("日");
    // Choosing 十 emptied the pad, so 日 is recognised by itself while the field keeps what it had.
    QTRY_COMPARE_WITH_TIMEOUT(firstCandidate(), QStringLiteral("日"), kRecognitionWait);
    QTRY_VERIFY(!h.items(QStringLiteral("handwritingCandidate")).isEmpty());
    h.click(h.items(QStringLiteral("handwritingCandidate")).first());
    QCOMPARE(h.root()->property("lastQuery").toString(), QStringLiteral("十日"));
    QTest::keyClick(h.view, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(!pad());
}

void TestSceneHandwriting::undoAndClear()
{
    if (!Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck()));
    start(QStringLiteral(PB_REAL_DB));
    QTest::keyClick(h.view, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(pad());

    drawFixture("十");
    QTRY_COMPARE_WITH_TIMEOUT(firstCandidate(), QStringLiteral("十"), kRecognitionWait);
    h.click(h.item(QStringLiteral("handwritingUndo")));
    // 十 has two strokes, so one undo leaves one.
    QCOMPARE(pad()->property("strokes").toList().size(), 1);
    // Candidates for the one horizontal stroke left.
    QTRY_COMPARE_WITH_TIMEOUT(firstCandidate(), QStringLiteral("一"), kRecognitionWait);

    h.click(h.item(QStringLiteral("handwritingClear")));
    QCOMPARE(pad()->property("strokes").toList().size(), 0);
    // Checked at once: clearing must drop the candidates itself, without waiting for another
    // answer.
    QVERIFY(m_handwriting->candidates().isEmpty());
    QVERIFY(!h.item(QStringLiteral("handwritingUndo"))->isEnabled());
}

void TestSceneHandwriting::escapeClosesThePadAndKeepsTheQuery()
{
    if (!Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck()));
    start(QStringLiteral(PB_REAL_DB));
    QQuickItem *field = h.item(QStringLiteral("searchField"));
    QVERIFY(field);
    for (char key : {'r', 'e', 'n'})
        QTest::keyClick(h.view, key);
    QTRY_COMPARE(h.root()->property("lastQuery").toString(), QStringLiteral("ren"));
    h.click(h.item(QStringLiteral("handwritingButton")));
    QTRY_VERIFY(pad());
    drawFixture("十");
    QTRY_COMPARE_WITH_TIMEOUT(firstCandidate(), QStringLiteral("十"), kRecognitionWait);

    // The strokes were recognised but no candidate was tapped, so Esc must close the pad and leave
    // "ren" alone.
    QTest::keyClick(h.view, Qt::Key_Escape);
    QTRY_VERIFY(!pad());
    QCOMPARE(field->property("text").toString(), QStringLiteral("ren"));
    QVERIFY(field->hasActiveFocus());
    // Typing goes on in the field; the next Esc empties it as before.
    QTest::keyClick(h.view, '4');
    QCOMPARE(field->property("text").toString(), QStringLiteral("ren4"));
    QTest::keyClick(h.view, Qt::Key_Escape);
    QTRY_COMPARE(field->property("text").toString(), QString());
}

void TestSceneHandwriting::traditionalReaderChoosesTraditionalForm()
{
    if (!Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer(QStringLiteral(PB_REAL_DB)).quickCheck()));
    start(QStringLiteral(PB_REAL_DB));
    // Changed while the scene runs and before the pad opens, so the note has to follow the
    // setting.
    h.settings->setUseTraditional(true);
    QTest::keyClick(h.view, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(pad());
    QVERIFY(h.item(QStringLiteral("handwritingNote"))->property("text").toString().contains(
        QStringLiteral("traditional forms are offered first")));

    // The strokes are stored under the simplified 个, yet 個 must come first.
    drawFixture("个");
    QTRY_COMPARE_WITH_TIMEOUT(firstCandidate(), QStringLiteral("個"), kRecognitionWait);
    QTRY_VERIFY(!h.items(QStringLiteral("handwritingCandidate")).isEmpty());
    h.click(h.items(QStringLiteral("handwritingCandidate")).first());
    QCOMPARE(h.root()->property("lastQuery").toString(), QStringLiteral("個"));
    // The query changes at once but its search ends later, so the results are counted only when
    // nothing is pending.
    QTRY_VERIFY(!h.root()->property("searchPending").toBool());
    QVERIFY(h.dict->resultModel()->count() > 0);
}

void TestSceneHandwriting::missingModelDisablesTheButton()
{
    // No quickCheck() here: the test wants a missing model, so it also runs where the others skip.
    start(QStringLiteral("/nonexistent/words.db"));
    QQuickItem *button = h.item(QStringLiteral("handwritingButton"));
    QVERIFY(button);
    QVERIFY(!button->isEnabled());
    // The reason is what the button says when the pointer rests on it.
    const QString tip = QQmlProperty(button, QStringLiteral("ToolTip.text"), qmlContext(button)).read().toString();
    QVERIFY2(tip.contains(QStringLiteral("missing at /nonexistent/words.db")), qPrintable(tip));
    QTest::keyClick(h.view, Qt::Key_H, Qt::ControlModifier);
    // There is no event to wait for when nothing should open, so the shortcut gets 100 ms to act.
    QTest::qWait(100);
    QVERIFY(!pad());
}

QTEST_MAIN(TestSceneHandwriting)
#include "tst_scene_handwriting.moc"
