// The scene with HSK badges, frequency bands, example sentences and the HSK
// page, wired as start-up wires it to real engines over the fixture
// database (a small HSK list and a few Tatoeba lines).
#include <QtTest>

#include <algorithm>

#include "sceneharness.h"
#include "wordextras.h"

class TestSceneExtras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void resultRowsCarryHskBadges();
    void wordPageShowsLevelFrequencyAndSentences();
    void moreBringsTheRestAndPinyinOnDemand();
    void sentencePinyinJoinedByWordInToneColours();
    void hskPageListsLevelsAndOpensEntries();

private:
    QStringList texts(const QString &objectName) const;
    // Scrolls the flickable to bring the item to its top, or as near as its
    // content allows, once the layout has settled: rows that just grew are
    // arranged at the next frame.
    void scrollTo(QQuickItem *flick, QQuickItem *item);
    // Whether the item's middle is in the visible part of the flickable, so a
    // tap there reaches it and not what covers the flickable's edges.
    bool shown(QQuickItem *flick, QQuickItem *item) const;
    void search(const QString &text);
    // Opens the first result for a tone-number query; false when it did not open.
    bool openFirstResult(const QString &query);

    SceneHarness h;
    WordExtras *m_extras = nullptr;
};

void TestSceneExtras::initTestCase()
{
    SceneHarness::registerTypes();
    qmlRegisterAnonymousType<WordExtrasClient>("PlumBlossom", 1);
}

void TestSceneExtras::init()
{
    h.newHome();
    m_extras = new WordExtras(QStringLiteral(PB_FIXTURE_DB));
    h.publish(QStringLiteral("wordExtras"), m_extras->client());
    QVERIFY(h.start());
}

void TestSceneExtras::cleanup()
{
    h.stop();
    delete m_extras;
    m_extras = nullptr;
}

QStringList TestSceneExtras::texts(const QString &objectName) const
{
    QStringList list;
    for (QQuickItem *item : h.items(objectName))
        list << item->property("text").toString();
    return list;
}

void TestSceneExtras::scrollTo(QQuickItem *flick, QQuickItem *item)
{
    QSignalSpy drawn(h.view, &QQuickWindow::frameSwapped);
    h.view->update();
    QVERIFY(drawn.wait());
    auto *content = flick->property("contentItem").value<QQuickItem *>();
    QVERIFY(content);
    const qreal top = item->mapToItem(content, QPointF()).y();
    const qreal bottom = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
    QQmlProperty::write(flick, QStringLiteral("contentY"), std::clamp<qreal>(top, 0, bottom));
}

bool TestSceneExtras::shown(QQuickItem *flick, QQuickItem *item) const
{
    const QRectF visible = flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->height()));
    return visible.contains(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

void TestSceneExtras::search(const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(h.view, c.toLatin1());
    QTest::keyClick(h.view, Qt::Key_Return);
}

bool TestSceneExtras::openFirstResult(const QString &query)
{
    search(query);
    if (!QTest::qWaitFor([&] { return !h.root()->property("searchPending").toBool()
                                      && h.dict->resultModel()->count() > 0; }))
        return false;
    QTest::keyClick(h.view, Qt::Key_Return);
    return QTest::qWaitFor([&] { return h.currentPage() == QLatin1String("detailsPage"); });
}

void TestSceneExtras::resultRowsCarryHskBadges()
{
    QTRY_VERIFY(m_extras->client()->hskReady());
    search(QStringLiteral("ge4"));
    // 個 and its variant 箇 (the measure word) are HSK 1; the surname is not.
    QTRY_COMPARE(h.dict->resultModel()->count(), 3);
    QTRY_COMPARE(texts(QStringLiteral("hskBadge")).size(), 2);
    for (QQuickItem *badge : h.items(QStringLiteral("hskBadge")))
        QCOMPARE(badge->property("level").toInt(), 1);
}

void TestSceneExtras::wordPageShowsLevelFrequencyAndSentences()
{
    QVERIFY(openFirstResult(QStringLiteral("ni3hao3")));
    QTRY_VERIFY(h.item(QStringLiteral("detailsHskBadge")));
    QCOMPARE(h.item(QStringLiteral("detailsHskBadge"))->property("level").toInt(), 1);
    QCOMPARE(texts(QStringLiteral("frequencyBand")), QStringList{"Frequency: top 1,000"});

    QTRY_COMPARE(h.items(QStringLiteral("sentence")).size(), 2);
    const QStringList chinese = texts(QStringLiteral("sentenceChinese"));
    // The word highlighted where it stands as a word.
    QVERIFY2(chinese.at(0).contains(QLatin1String("<b>")) && chinese.at(0).contains(QStringLiteral("你好</font></b>。")),
             qPrintable(chinese.at(0)));
    QCOMPARE(texts(QStringLiteral("sentenceEnglish")), (QStringList{"Hello.", "Hello, the apple is good."}));
    QCOMPARE(texts(QStringLiteral("sentenceSource")), (QStringList{"Tatoeba #101", "Tatoeba #108"}));
    QVERIFY(texts(QStringLiteral("sentencePinyin")).isEmpty());
    QVERIFY(!h.item(QStringLiteral("moreSentences")));
}

void TestSceneExtras::moreBringsTheRestAndPinyinOnDemand()
{
    QVERIFY(openFirstResult(QStringLiteral("hao3")));
    QTRY_COMPARE(h.items(QStringLiteral("sentence")).size(), 5);
    QQuickItem *more = h.item(QStringLiteral("moreSentences"));
    QVERIFY(more);
    QCOMPARE(more->property("text").toString(), QStringLiteral("More (1)"));

    // One sentence's pinyin by a tap, then all of them by the switch.
    h.click(h.items(QStringLiteral("sentence")).at(0));
    QTRY_COMPARE(texts(QStringLiteral("sentencePinyin")), QStringList{"Hǎo."});
    QQuickItem *pinyinSwitch = h.item(QStringLiteral("sentencePinyinSwitch"));
    QVERIFY(pinyinSwitch);
    h.click(pinyinSwitch);
    QTRY_COMPARE(texts(QStringLiteral("sentencePinyin")).size(), 5);

    QQuickItem *flick = more;
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    QVERIFY(flick);
    // Down to "More", below the rows grown by their pinyin.
    scrollTo(flick, more);
    QTRY_VERIFY(shown(flick, more));
    // Back up to the switch and off again: the tapped sentence keeps its
    // pinyin through "More".
    scrollTo(flick, pinyinSwitch);
    QVERIFY(shown(flick, pinyinSwitch));
    h.click(pinyinSwitch);
    QTRY_COMPARE(texts(QStringLiteral("sentencePinyin")), QStringList{"Hǎo."});
    scrollTo(flick, more);
    QTRY_VERIFY(shown(flick, more));
    h.click(more);
    QTRY_COMPARE(h.items(QStringLiteral("sentence")).size(), 6);
    QCOMPARE(texts(QStringLiteral("sentencePinyin")), QStringList{"Hǎo."});
    QVERIFY(!h.item(QStringLiteral("moreSentences")));
    QCOMPARE(texts(QStringLiteral("sentenceEnglish")).last(), QStringLiteral("Hello, the apple is good."));
}

// The sentence's pinyin as textbooks write it, each syllable still in its
// tone's colour; the speaker still reads it syllable by syllable.
void TestSceneExtras::sentencePinyinJoinedByWordInToneColours()
{
    QVERIFY(openFirstResult(QStringLiteral("zhong1guo2")));
    QTRY_COMPARE(texts(QStringLiteral("sentenceChinese")).size(), 1);
    h.click(h.item(QStringLiteral("sentence")));
    // 他 and 了 are not in the fixture dictionary: they stand as written.
    QTRY_COMPARE(texts(QStringLiteral("sentencePinyin")), QStringList{QStringLiteral("他 líkāi Zhōngguó 了.")});
    QCOMPARE(h.item(QStringLiteral("sentenceSpeaker"))->property("pinyin").toString(),
             QStringLiteral("他 lí kāi Zhōng guó 了。"));

    h.settings->setToneColorsEnabled(true);
    const QStringList colors{h.settings->tone1Color(), h.settings->tone2Color(), h.settings->tone3Color(),
                             h.settings->tone4Color(), h.settings->tone5Color()};
    QTRY_VERIFY(texts(QStringLiteral("sentencePinyin")).value(0).contains(QLatin1String("<font")));
    const QString html = texts(QStringLiteral("sentencePinyin")).value(0);
    auto colored = [&](int tone, const char *syllable) {
        return QStringLiteral("<font color=\"%1\">%2</font>").arg(colors.at(tone - 1), QString::fromUtf8(syllable));
    };
    QCOMPARE(html, QStringLiteral("他 ") + colored(2, "lí") + colored(1, "kāi") + QLatin1Char(' ')
                       + colored(1, "Zhōng") + colored(2, "guó") + QStringLiteral(" 了."));
}

void TestSceneExtras::hskPageListsLevelsAndOpensEntries()
{
    h.click(h.item(QStringLiteral("hskButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("hskPage"));
    QQuickItem *list = h.item(QStringLiteral("hskList"));
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 5);

    h.click(h.item(QStringLiteral("hskTab2")));
    QTRY_COMPARE(list->property("count").toInt(), 2);
    QCOMPARE(h.root()->property("hskLevel").toInt(), 2);

    // Enter opens the most common word of the level, with its own page.
    list->forceActiveFocus();
    QTest::keyClick(h.view, Qt::Key_Return);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    const QVariantMap entry = h.root()->property("entry").toMap();
    QCOMPARE(entry.value("simplified").toString(), QStringLiteral("去"));
    QTRY_VERIFY(h.item(QStringLiteral("detailsHskBadge")));

    // The badge leads back to its level.
    h.click(h.item(QStringLiteral("detailsHskBadge")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("hskPage"));
    QCOMPARE(h.root()->property("hskLevel").toInt(), 2);

    // A listed word without an entry of its own is listed too, and counted; Enter searches it.
    QQuickItem *four = nullptr;
    QTRY_VERIFY((four = h.item(QStringLiteral("hskTab4"))));
    QCOMPARE(four->property("text").toString(), QStringLiteral("4 (1)"));
    h.click(four);
    QTRY_VERIFY((list = h.item(QStringLiteral("hskList"))) && list->property("count").toInt() == 1);
    list->forceActiveFocus();
    QTest::keyClick(h.view, Qt::Key_Return);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QTRY_COMPARE(h.root()->property("lastQuery").toString(), QStringLiteral("…分之…"));
}

QTEST_MAIN(TestSceneExtras)
#include "tst_scene_extras.moc"
