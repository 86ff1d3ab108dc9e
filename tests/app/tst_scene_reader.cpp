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
    void init();
    void cleanup();

    void pastedTextBecomesTappableWords();
    void vocabularyListsEachWordOnce();

private:
    void openReaderWith(const QString &text);
    QQuickItem *wordItem(const QString &text) const;
    void screenshot(const QString &name) const;

    SceneHarness h;
    Study *m_study = nullptr;
    Reader *m_reader = nullptr;
};

void TestSceneReader::initTestCase()
{
    SceneHarness::registerTypes();
    qmlRegisterAnonymousType<Reader>("PlumBlossom", 1);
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
    if (!folder.isEmpty())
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
    QTRY_VERIFY(wordItem(QStringLiteral("中国")));
}

QQuickItem *TestSceneReader::wordItem(const QString &text) const
{
    QQuickItem *list = h.item(QStringLiteral("readerParagraphs"));
    if (!list)
        return nullptr;
    QList<QQuickItem *> pending{list};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        const QVariant data = item->property("modelData");
        if (data.isValid() && data.toMap().value(QStringLiteral("text")).toString() == text && item->isVisible())
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

void TestSceneReader::pastedTextBecomesTappableWords()
{
    openReaderWith(QStringLiteral("你好！中国人是好人。\n我去中国。"));
    QCOMPARE(m_reader->paragraphs()->property("count").toInt(), 2);
    // The pinyin above the word is the entry's reading.
    const QVariantMap china = wordItem(QStringLiteral("中国"))->property("modelData").toMap();
    QCOMPARE(china.value(QStringLiteral("pinyin")).toString(), QStringLiteral("Zhōng guó"));
    screenshot(QStringLiteral("reader.png"));

    h.click(wordItem(QStringLiteral("中国")));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = h.item(QStringLiteral("wordCard"))));
    QCOMPARE(h.item(QStringLiteral("wordCardHeadword"), card)->property("text").toString(), QStringLiteral("中国"));
    screenshot(QStringLiteral("reader-card.png"));

    // The full word page, and Back to the same text.
    h.click(h.item(QStringLiteral("wordCardOpen"), card));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QTRY_COMPARE(h.rootValue("entry", QStringLiteral("simplified")).toString(), QStringLiteral("中国"));
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    QVERIFY(m_reader->hasDocument());
    QVERIFY(wordItem(QStringLiteral("中国")));
}

void TestSceneReader::vocabularyListsEachWordOnce()
{
    openReaderWith(QStringLiteral("中国人是好人。中国好。"));
    h.click(h.item(QStringLiteral("readerWordsButton")));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = h.item(QStringLiteral("vocabularyList"))));
    // 中国 人 是 好, in order of first appearance.
    QTRY_COMPARE(list->property("count").toInt(), 4);
    screenshot(QStringLiteral("reader-vocabulary.png"));
    h.click(h.item(QStringLiteral("vocabularyAddUnknown")));
    QTRY_VERIFY(m_study->cardCount() > 0);
}

QTEST_MAIN(TestSceneReader)
#include "tst_scene_reader.moc"
