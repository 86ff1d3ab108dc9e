// Word pages and the HSK page over the real word database, as a learner
// reads them: the levels on both HSK lists, the traditional line as one
// phrase, no line that repeats the headword, the HSK list's parts of speech
// and measure words where CC-CEDICT has none, the HSK page's counts. Skipped
// without the real database. With PB_SCREENSHOT_DIR set it also saves the
// README's word-page and HSK-page pictures there.
#include <QtTest>

#include "sceneharness.h"
#include "strokereader.h"
#include "study.h"
#include "wordextras.h"

class TestSceneWordContent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void levelsOfBothListsBesideTheBadge_data();
    void levelsOfBothListsBesideTheBadge();
    void traditionalLineReadsAsOnePhrase_data();
    void traditionalLineReadsAsOnePhrase();
    void noLineRepeatsTheHeadword_data();
    void noLineRepeatsTheHeadword();
    void listFactsWhereTheDictionaryHasNone();
    void hskPageCountsEveryWordOfTheList();
    void documentationScreenshots();

private:
    // Searches the characters and opens the result at `row`; false when it did not open.
    bool openResult(const QString &query, int row = 0);
    QString text(const QString &objectName) const;
    void screenshot(const QString &name) const;

    SceneHarness h;
    WordExtras *m_extras = nullptr;
    StrokeReader *m_strokes = nullptr;
    Study *m_study = nullptr;
};

void TestSceneWordContent::initTestCase()
{
    SceneHarness::registerTypes();
    qmlRegisterAnonymousType<WordExtrasClient>("PlumBlossom", 1);
    qmlRegisterAnonymousType<Study>("PlumBlossom", 1);
}

void TestSceneWordContent::init()
{
    if (!QFile::exists(QStringLiteral(PB_REAL_DB)))
        QSKIP("no real word database (build the words_db target)");
    h.newHome();
    h.wordsDb = QStringLiteral(PB_REAL_DB);
    m_extras = new WordExtras(QStringLiteral(PB_REAL_DB));
    m_strokes = new StrokeReader(QStringLiteral(PB_REAL_DB));
    // The page as the app shows it, "+ Study" too; the settings file exists before the study tables.
    { Settings created(h.settingsPath()); }
    m_study = new Study(h.settingsPath(), QStringLiteral(PB_REAL_DB), nullptr);
    h.publish(QStringLiteral("study"), m_study);
    h.publish(QStringLiteral("wordExtras"), m_extras->client());
    h.publish(QStringLiteral("strokeOrder"), m_strokes);
    QVERIFY(h.start());
    QTRY_VERIFY(m_extras->client()->hskReady());
}

void TestSceneWordContent::cleanup()
{
    if (h.view)
        h.stop();
    delete m_extras;
    delete m_strokes;
    delete m_study;
    m_study = nullptr;
    m_extras = nullptr;
    m_strokes = nullptr;
}

bool TestSceneWordContent::openResult(const QString &query, int row)
{
    h.type(query);
    h.key(Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return !h.rootProperty("searchPending").toBool()
                                      && h.dict->resultModel()->count() > row; }))
        return false;
    // No row is highlighted at first: the first ↓ highlights the first row.
    for (int i = 0; row > 0 && i <= row; ++i)
        h.key(Qt::Key_Down);
    h.key(Qt::Key_Return);
    // On its own page, or beside the list in a wide window.
    return QTest::qWaitFor([&] { return h.currentPage() == QLatin1String("detailsPage")
                                        || h.rootProperty("sideBySide").toBool(); })
           && QTest::qWaitFor([&] { return h.item(QStringLiteral("definition")) != nullptr; });
}

QString TestSceneWordContent::text(const QString &objectName) const
{
    QQuickItem *item = h.item(objectName);
    return item ? item->property("text").toString() : QString();
}

void TestSceneWordContent::screenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QTest::mouseMove(h.view, QPoint(h.view->width() / 3, 20)); // no tooltip, no row under the pointer
    QTest::qWait(600); // transitions and ripples settle
    QVERIFY(h.view->grabWindow().save(folder + QLatin1Char('/') + name));
}

void TestSceneWordContent::levelsOfBothListsBesideTheBadge_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("badge");
    QTest::addColumn<QString>("levels");
    QTest::newRow("上") << "上" << 1 << "HSK 3.0: 1 · HSK 2.0: 1";
    QTest::newRow("后面") << "后面" << 3 << "HSK 3.0: 3 · HSK 2.0: 1";
    QTest::newRow("眼镜") << "眼镜" << 4 << "HSK 3.0: 4 · HSK 2.0: 3";
    QTest::newRow("7-9 band only") << "阿拉伯语" << 7 << "HSK 3.0: 7–9";
}

void TestSceneWordContent::levelsOfBothListsBesideTheBadge()
{
    QFETCH(QString, word);
    QFETCH(int, badge);
    QFETCH(QString, levels);
    QVERIFY(openResult(word));
    QTRY_COMPARE(text(QStringLiteral("hskLevels")), levels);
    QCOMPARE(h.item(QStringLiteral("detailsHskBadge"))->property("level").toInt(), badge);
}

void TestSceneWordContent::traditionalLineReadsAsOnePhrase_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("word page alone") << 480;
    QTest::newRow("beside the list") << 1280;
}

void TestSceneWordContent::traditionalLineReadsAsOnePhrase()
{
    QFETCH(int, width);
    h.view->resize(width, 800);
    QTRY_COMPARE(h.view->width(), width);
    QVERIFY(openResult(QStringLiteral("着"))); // 着 zhe, written 著
    QQuickItem *label = h.item(QStringLiteral("otherScriptLabel"));
    QQuickItem *other = h.item(QStringLiteral("otherWord"));
    QVERIFY(label && other);
    QCOMPARE(other->property("text").toString(), QStringLiteral("著"));
    const qreal labelEnd = label->mapToScene(QPointF(label->width(), 0)).x();
    const qreal otherStart = other->mapToScene(QPointF(0, 0)).x();
    // The row's own spacing, no more.
    QVERIFY2(otherStart - labelEnd <= 12, qPrintable(QStringLiteral("gap %1").arg(otherStart - labelEnd)));
}

void TestSceneWordContent::noLineRepeatsTheHeadword_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("headword");
    QTest::addColumn<QString>("alsoWritten");
    // 着 着 "variant of 著|着" folded into 著 着: one row per reading, no "also written 着".
    QTest::newRow("着 zhe") << "着" << 0 << "着" << "";
    // 㕁 却 "old variant of 卻|却": the form it names is shown as 卻, not as the headword 却.
    QTest::newRow("却 written 㕁") << "却" << 1 << "却" << "卻";
}

void TestSceneWordContent::noLineRepeatsTheHeadword()
{
    QFETCH(QString, query);
    QFETCH(int, row);
    QFETCH(QString, headword);
    QFETCH(QString, alsoWritten);
    QVERIFY(openResult(query, row));
    QCOMPARE(text(QStringLiteral("headword")), headword);
    QTRY_VERIFY(h.rootProperty("detailInfo").isValid() && !h.rootProperty("detailInfo").isNull());
    QQuickItem *written = h.item(QStringLiteral("alsoWrittenLinks"));
    if (alsoWritten.isEmpty()) {
        QVERIFY2(!written, qPrintable(written ? written->property("html").toString() : QString()));
        return;
    }
    QVERIFY(written);
    const QString html = written->property("html").toString();
    QVERIFY2(html.contains(alsoWritten) && !html.contains(QLatin1Char('>') + headword + QLatin1Char('<')),
             qPrintable(html));
}

void TestSceneWordContent::listFactsWhereTheDictionaryHasNone()
{
    // CC-CEDICT gives 动物 no measure word; the HSK list gives 只, 群 and 个.
    QVERIFY(openResult(QStringLiteral("动物")));
    QTRY_COMPARE(text(QStringLiteral("partsOfSpeech")), QStringLiteral("noun · from the HSK list"));
    QTRY_COMPARE(h.items(QStringLiteral("measureWord")).size(), 3);
    QVERIFY(h.item(QStringLiteral("listMeasureWordsNote")));
    QStringList shown;
    for (QQuickItem *row : h.items(QStringLiteral("measureWord")))
        shown << row->property("word").toString();
    QCOMPARE(shown, (QStringList{"只", "群", "个"}));

    // 上衣 has CC-CEDICT's own 件: no note, the list's do not replace it.
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QQuickItem *box = h.item(QStringLiteral("searchField"));
    QVERIFY(box);
    box->forceActiveFocus();
    h.key(Qt::Key_A, Qt::ControlModifier);
    h.key(Qt::Key_Backspace);
    QVERIFY(openResult(QStringLiteral("上衣")));
    QTRY_VERIFY(h.rootProperty("measureWordsLoaded").toBool());
    QTRY_VERIFY(h.item(QStringLiteral("partsOfSpeech")));
    QCOMPARE(h.items(QStringLiteral("measureWord")).size(), 1);
    QVERIFY(!h.item(QStringLiteral("listMeasureWordsNote")));
}

void TestSceneWordContent::hskPageCountsEveryWordOfTheList()
{
    h.click(h.item(QStringLiteral("hskButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("hskPage"));
    // The list's own counts per level, each word at its lowest level of each list.
    struct Tabs { const char *list; QStringList texts; };
    const Tabs lists[] = {
        {"hskList3", {"1 (506)", "2 (750)", "3 (953)", "4 (972)", "5 (1059)", "6 (1123)", "7–9 (5606)"}},
        {"hskList2", {"1 (150)", "2 (147)", "3 (298)", "4 (598)", "5 (1298)", "6 (2500)"}},
    };
    for (const Tabs &tabs : lists) {
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = h.item(QString::fromLatin1(tabs.list))));
        h.click(button);
        QStringList texts;
        QTRY_VERIFY((texts = [&] {
            QStringList shown;
            for (int level = 1; level <= tabs.texts.size(); ++level)
                shown << text(QStringLiteral("hskTab%1").arg(level));
            return shown;
        }()) == tabs.texts);
    }
    // HSK 2.0 level 1 lists its 150 words.
    h.click(h.item(QStringLiteral("hskTab1")));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = h.item(QStringLiteral("hskList"))) && list->property("count").toInt() == 150);
}

void TestSceneWordContent::documentationScreenshots()
{
    if (qEnvironmentVariableIsEmpty("PB_SCREENSHOT_DIR"))
        QSKIP("documentation screenshots only (PB_SCREENSHOT_DIR)");
    h.settings->setToneColorsEnabled(true);
    QVERIFY(openResult(QStringLiteral("动物")));
    QTRY_COMPARE(h.items(QStringLiteral("measureWord")).size(), 3);
    QTRY_VERIFY(h.item(QStringLiteral("sentence")));
    screenshot(QStringLiteral("word-levels.png"));

    // 行 háng "row": its sentences use háng, never xíng; scrolled to them.
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    h.key(Qt::Key_A, Qt::ControlModifier);
    h.key(Qt::Key_Backspace);
    QVERIFY(openResult(QStringLiteral("hang2")));
    QTRY_COMPARE(h.rootValue("entry", QStringLiteral("pinyin")).toString(), QStringLiteral("háng"));
    QQuickItem *sentence = nullptr;
    QTRY_VERIFY((sentence = h.item(QStringLiteral("sentence"))));
    // With their pinyin, as textbooks write it.
    h.click(h.item(QStringLiteral("sentencePinyinSwitch")));
    QTRY_VERIFY(h.item(QStringLiteral("sentencePinyin")));
    // Tall enough for the headword, the meanings and the sentences at once.
    const QSize size = h.view->size();
    h.view->resize(480, 1000);
    QTRY_COMPARE(h.view->height(), 1000);
    screenshot(QStringLiteral("word-sentences.png"));
    h.view->resize(size);
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    h.key(Qt::Key_A, Qt::ControlModifier);
    h.key(Qt::Key_Backspace);
    QVERIFY(openResult(QStringLiteral("动物")));
    h.click(h.item(QStringLiteral("detailsHskBadge")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("hskPage"));
    // HSK 2.0 level 1, the list's 150 words.
    QQuickItem *other = nullptr;
    QTRY_VERIFY((other = h.item(QStringLiteral("hskList2"))));
    h.click(other);
    QTRY_VERIFY(h.item(QStringLiteral("hskTab1")));
    h.click(h.item(QStringLiteral("hskTab1")));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = h.item(QStringLiteral("hskList"))) && list->property("count").toInt() == 150);
    screenshot(QStringLiteral("hsk-page.png"));
}

QTEST_MAIN(TestSceneWordContent)
#include "tst_scene_word_content.moc"
