/*
 * Runs the real scene once per test and checks the word page through its items' QML properties.
 * init() builds a speaker and a stroke reader and publishes them before the scene loads; cleanup()
 * stops the scene before deleting them. Between the two, openWord() pushes a details page and
 * waits for it to settle, after which the tests find items by object name and click or press keys.
 * The stroke tests compare with exact fixture counts, while the speaker test takes its expected
 * result from the Speaker object.
 */
#include <QtTest>

#include "sceneharness.h"
#include "speaker.h"
#include "strokereader.h"

// The word page's stroke order and speaker buttons in the real scene, over
// the fixture database (stroke data for 一, 你 and 好 only).
class TestSceneStrokes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SceneHarness::registerTypes(); }
    void init();
    void cleanup();

    void eachCharacterHasAPlayerOrAQuietLine();
    void playPauseStepReplay();
    void speakerButtonsFollowTheSpeaker();

private:
    void openWord(const QString &simplified, const QString &pinyin);

    SceneHarness h;
    // Both are owned by the test, rebuilt in init() and deleted in cleanup(), so no test sees
    // another's speech or stroke state.
    Speaker *m_speaker = nullptr;
    StrokeReader *m_strokes = nullptr;
};

void TestSceneStrokes::init()
{
    h.newHome();
    m_speaker = new Speaker(h.homeFile(QStringLiteral("speech")));
    m_strokes = new StrokeReader(QStringLiteral(PB_FIXTURE_DB));
    // A fixture built without stroke data fails here, not later as a puzzling count of items.
    QVERIFY(m_strokes->hasData());
    h.publish(QStringLiteral("speech"), m_speaker);
    h.publish(QStringLiteral("strokeOrder"), m_strokes);
    QVERIFY(h.start());
}

void TestSceneStrokes::cleanup()
{
    // The loaded scene refers to both published objects, so it has to go before they do.
    h.stop();
    delete m_strokes;
    delete m_speaker;
    m_strokes = nullptr;
    m_speaker = nullptr;
}

void TestSceneStrokes::openWord(const QString &simplified, const QString &pinyin)
{
    // One string serves as both the traditional and the simplified form.
    const QVariantMap entry{{QStringLiteral("wordsKey"), 1},
                            {QStringLiteral("traditional"), simplified},
                            {QStringLiteral("simplified"), simplified},
                            {QStringLiteral("pinyin"), pinyin},
                            {QStringLiteral("toneNums"), QString()},
                            {QStringLiteral("english"), QStringLiteral("test")}};
    // A QML function's untyped parameter is a QVariant, so the map has to be passed as one for the
    // call to match.
    QVERIFY(QMetaObject::invokeMethod(h.root(), "openDetails", Q_ARG(QVariant, entry)));
    // Clicks during the page's transition would land where it is going to be.
    QObject *stack = h.root()->findChild<QObject *>(QStringLiteral("stack"));
    // Both halves are needed: the stack is also idle before the push, and the page already exists
    // while the transition runs.
    QTRY_VERIFY(!h.items(QStringLiteral("detailsPage")).isEmpty() && !stack->property("busy").toBool());
}

void TestSceneStrokes::eachCharacterHasAPlayerOrAQuietLine()
{
    // 你 repeated counts once; 我 has no data in the fixture; "A" is no character.
    openWord(QStringLiteral("你好你我A"), QStringLiteral("ni3 hao3 ni3 wo3 A"));
    QTRY_COMPARE(h.items(QStringLiteral("strokeOrderView")).size(), 3);
    const QList<QQuickItem *> views = h.items(QStringLiteral("strokeOrderView"));
    QStringList shown;
    // Joining character and count puts order and data in one comparison: 你 with 7 strokes becomes
    // "你7", and a character without data ends in 0.
    for (QQuickItem *view : views)
        shown << view->property("character").toString() + QString::number(view->property("strokeCount").toInt());
    QCOMPARE(shown, (QStringList{QStringLiteral("你7"), QStringLiteral("好6"), QStringLiteral("我0")}));

    const QList<QQuickItem *> counts = h.items(QStringLiteral("strokeCount"));
    // A count label belongs to a character with data, so three views give two counts and one quiet
    // line.
    QCOMPARE(counts.size(), 2);
    QCOMPARE(counts.at(0)->property("text").toString(), QStringLiteral("7 strokes"));
    const QList<QQuickItem *> quiet = h.items(QStringLiteral("noStrokeData"));
    QCOMPARE(quiet.size(), 1);
    QCOMPARE(quiet.at(0)->property("text").toString(), QStringLiteral("我: no stroke data"));
}

void TestSceneStrokes::playPauseStepReplay()
{
    openWord(QStringLiteral("一"), QStringLiteral("yi1"));
    QTRY_COMPARE(h.items(QStringLiteral("strokeOrderView")).size(), 1);
    QQuickItem *view = h.items(QStringLiteral("strokeOrderView")).at(0);
    QQuickItem *count = h.items(QStringLiteral("strokeCount"), view).at(0);
    QCOMPARE(view->property("drawn").toInt(), 1); // at rest: the whole character

    // Step from the whole character starts again at the first stroke.
    h.click(h.items(QStringLiteral("strokeStep"), view).at(0));
    // 一 has a single stroke, so its first stroke is also the whole character and the label reads
    // as a plain total.
    QCOMPARE(view->property("drawn").toInt(), 1);
    QCOMPARE(count->property("text").toString(), QStringLiteral("1 stroke"));

    // Play draws the stroke, then rests with it whole.
    h.click(h.items(QStringLiteral("strokePlay"), view).at(0));
    QVERIFY(view->property("playing").toBool());
    QTRY_VERIFY(view->property("partial").toReal() > 0);
    QCOMPARE(count->property("text").toString(), QStringLiteral("stroke 1 of 1"));
    h.click(h.items(QStringLiteral("strokePlay"), view).at(0)); // pause
    QVERIFY(!view->property("playing").toBool());
    // Sampled after the pause; an animation still running would move it within the next 100 ms.
    const qreal paused = view->property("partial").toReal();
    QTest::qWait(100);
    QCOMPARE(view->property("partial").toReal(), paused);
    h.click(h.items(QStringLiteral("strokePlay"), view).at(0)); // resume
    QTRY_VERIFY_WITH_TIMEOUT(!view->property("playing").toBool(), 5000);
    QCOMPARE(view->property("drawn").toInt(), 1);

    h.click(h.items(QStringLiteral("strokeReplay"), view).at(0));
    QVERIFY(view->property("playing").toBool());
    // Read straight after the click, before the restarted stroke can be completed.
    QCOMPARE(view->property("drawn").toInt(), 0);
}

void TestSceneStrokes::speakerButtonsFollowTheSpeaker()
{
    // The pinyin goes in with tone marks, while the playing signal below is expected to carry tone
    // numbers, "ni3 hao3".
    openWord(QStringLiteral("你好"), QStringLiteral("nǐ hǎo"));
    m_speaker->checkAudioOutput();
    QTRY_VERIFY(!h.items(QStringLiteral("wordSpeaker")).isEmpty());
    QQuickItem *wordSpeaker = h.items(QStringLiteral("wordSpeaker")).at(0);
    QQuickItem *button = h.items(QStringLiteral("speakerButton"), wordSpeaker).at(0);
    QCOMPARE(button->isEnabled(), m_speaker->available());
    if (!m_speaker->available())
        QCOMPARE(wordSpeaker->property("tip").toString(), m_speaker->unavailableReason());

    // Ctrl+P asks for the open word's pronunciation, which starts or says why not.
    QSignalSpy playing(m_speaker, &Speaker::playing);
    QSignalSpy failed(m_speaker, &Speaker::failed);
    QTest::keyClick(h.view, Qt::Key_P, Qt::ControlModifier);
    // Exactly one signal in total: a start or a failure, not both.
    QTRY_VERIFY_WITH_TIMEOUT(playing.size() + failed.size() == 1, 20000);
    if (!playing.isEmpty())
        QCOMPARE(playing.at(0).at(0).toString(), QStringLiteral("ni3 hao3"));
    else
        QCOMPARE(failed.at(0).at(1).toString(), m_speaker->unavailableReason());
}

QTEST_MAIN(TestSceneStrokes)
#include "tst_scene_strokes.moc"
