// The reader page in the real scene: a pasted text becomes words with
// pinyin, a tap opens the word card, the card opens the word page and Back
// returns to the text; the vocabulary lists each word once. With
// PB_SCREENSHOT_DIR set it also saves the screenshots the README shows.
#include <QtTest>

#include "reader.h"
#include "sceneharness.h"
#include "study.h"

class TestSceneReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // With PB_SCREENSHOT_DIR: the README's pictures, over the real database.
    void documentationScreenshots();
    void init();
    void cleanup();

    void pastedTextBecomesTappableWords();
    void vocabularyListsEachWordOnce();

private:
    void openReaderWith(const QString &text);
    QQuickItem *lineWith(const QString &word) const;
    bool tapWord(const QString &word, bool hold = false);
    void screenshot(const QString &name) const;

    SceneHarness h;
    Study *m_study = nullptr;
    Reader *m_reader = nullptr;
};

void TestSceneReader::initTestCase()
{
    SceneHarness::registerTypes();
    registerReaderQmlTypes();
    qmlRegisterAnonymousType<Study>("PlumBlossom", 1);
}

void TestSceneReader::init()
{
    h.newHome();
    // The settings file exists before the feature tables are made in it.
    { Settings created(h.settingsPath()); }
    m_study = new Study(h.settingsPath(), QStringLiteral(PB_FIXTURE_DB), nullptr);
    m_reader = new Reader(h.settingsPath(), QStringLiteral(PB_FIXTURE_DB), nullptr, m_study);
    h.publish(QStringLiteral("study"), m_study);
    h.publish(QStringLiteral("reader"), m_reader);
    QVERIFY(h.start());
}

void TestSceneReader::cleanup()
{
    h.stop();
    delete m_reader;
    delete m_study;
    m_reader = nullptr;
    m_study = nullptr;
}

void TestSceneReader::screenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QTest::qWait(600); // transitions and ripples settle
    h.view->grabWindow().save(folder + QLatin1Char('/') + name);
}

void TestSceneReader::openReaderWith(const QString &text)
{
    QQuickItem *button = h.item(QStringLiteral("readerButton"));
    QVERIFY(button);
    h.click(button);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    m_reader->openText(text);
    QTRY_VERIFY(m_reader->hasDocument());
    QTRY_VERIFY(lineWith(QStringLiteral("中国")));
}

// The row showing the word, with its pinyin ("中国 Zhōng guó"), or null.
QQuickItem *TestSceneReader::lineWith(const QString &word) const
{
    for (QQuickItem *line : h.items(QStringLiteral("readerLine"))) {
        for (const QString &shown : line->property("words").toStringList()) {
            if (shown == word || shown.startsWith(word + QLatin1Char(' ')))
                return line;
        }
    }
    return nullptr;
}

// Taps (or long-presses) the word where the row drew it.
bool TestSceneReader::tapWord(const QString &word, bool hold)
{
    QQuickItem *line = lineWith(word);
    if (!line)
        return false;
    for (int token = 0; token < 1000; ++token) {
        const QVariantMap entry = m_reader->wordAt(token);
        if (entry.value(QStringLiteral("text")).toString() != word)
            continue;
        QRectF box;
        QMetaObject::invokeMethod(line, "tokenRect", Q_RETURN_ARG(QRectF, box), Q_ARG(int, token));
        if (box.isEmpty())
            continue;
        const QPoint at = line->mapToScene(box.center()).toPoint();
        if (hold) {
            QTest::mousePress(h.view, Qt::LeftButton, {}, at);
            QTest::qWait(1000);
            QTest::mouseRelease(h.view, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(h.view, Qt::LeftButton, {}, at);
        }
        return true;
    }
    return false;
}

void TestSceneReader::pastedTextBecomesTappableWords()
{
    openReaderWith(QStringLiteral("你好！中国人是好人。\n我去中国。"));
    QCOMPARE(m_reader->paragraphs()->property("count").toInt(), 2);
    // The pinyin above the word is the entry's reading.
    QVERIFY(lineWith(QStringLiteral("中国"))->property("words").toStringList().contains(QStringLiteral("中国 Zhōng guó")));

    QVERIFY(tapWord(QStringLiteral("中国")));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = h.item(QStringLiteral("wordCard"))));
    QCOMPARE(h.item(QStringLiteral("wordCardHeadword"), card)->property("text").toString(), QStringLiteral("中国"));

    // The full word page, and Back to the same text.
    h.click(h.item(QStringLiteral("wordCardOpen"), card));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QTRY_COMPARE(h.rootValue("entry", QStringLiteral("simplified")).toString(), QStringLiteral("中国"));
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    QVERIFY(m_reader->hasDocument());
    QVERIFY(lineWith(QStringLiteral("中国")));
}

void TestSceneReader::vocabularyListsEachWordOnce()
{
    openReaderWith(QStringLiteral("中国人是好人。中国好。"));
    h.click(h.item(QStringLiteral("readerWordsButton")));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = h.item(QStringLiteral("vocabularyList"))));
    // 中国 人 是 好, in order of first appearance.
    QTRY_COMPARE(list->property("count").toInt(), 4);
    h.click(h.item(QStringLiteral("vocabularyAddUnknown")));
    QTRY_VERIFY(m_study->cardCount() > 0);
}

void TestSceneReader::documentationScreenshots()
{
    if (qEnvironmentVariableIsEmpty("PB_SCREENSHOT_DIR") || !QFile::exists(QStringLiteral(PB_REAL_DB)))
        QSKIP("documentation screenshots only (PB_SCREENSHOT_DIR and the real database)");
    h.stop();
    delete m_reader;
    m_reader = new Reader(h.settingsPath(), QStringLiteral(PB_REAL_DB), nullptr, m_study);
    h.publish(QStringLiteral("reader"), m_reader);
    QVERIFY(h.start());
    h.settings->setToneColorsEnabled(true);
    m_reader->setHskLevel(2);
    QQuickItem *button = h.item(QStringLiteral("readerButton"));
    h.click(button);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    m_reader->openText(QStringLiteral(
        "我叫安娜，今年二十岁，是一名留学生。去年九月，我来到上海学习汉语。\n"
        "刚来的时候，我一句中文也不会说。我的同屋是一个日本女孩，她常常帮助我练习发音。\n"
        "周末的时候，我们经常一起去逛街。我最喜欢的地方是外滩，晚上的风景特别美。"), QStringLiteral("我的留学生活"));
    QTRY_VERIFY(lineWith(QStringLiteral("外滩")));
    QVERIFY(tapWord(QStringLiteral("外滩")));
    QTRY_VERIFY(h.item(QStringLiteral("wordCard")));
    screenshot(QStringLiteral("reader.png"));
    h.click(h.item(QStringLiteral("readerWordsButton")));
    QTRY_VERIFY(h.item(QStringLiteral("vocabularyList")));
    screenshot(QStringLiteral("reader-vocabulary.png"));
}

QTEST_MAIN(TestSceneReader)
#include "tst_scene_reader.moc"
