// The scene with HSK badges, frequency bands, example sentences and the HSK
// page, wired as start-up wires it to real engines over the fixture
// database (a small HSK list and a few Tatoeba lines).
#include <QInputMethodEvent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include "dictdb.h"
#include "qmlapplicationviewer.h"
#include "scenequery.h"
#include "qobjectlistmodel.h"
#include "searchresult.h"
#include "settings.h"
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
    void hskPageListsLevelsAndOpensEntries();

private:
    QObject *root() const { return m_view->rootObject(); }
    QString currentPage() const;
    QList<QQuickItem *> items(const QString &objectName) const;
    QQuickItem *item(const QString &objectName) const;
    QStringList texts(const QString &objectName) const;
    void search(const QString &text);
    void click(QQuickItem *target);
    // Opens the first result for a tone-number query; false when it did not open.
    bool openFirstResult(const QString &query);

    QScopedPointer<QTemporaryDir> m_home;
    QmlApplicationViewer *m_view = nullptr;
    DictDb *m_dict = nullptr;
    WordExtras *m_extras = nullptr;
    Settings *m_settings = nullptr;
};

void TestSceneExtras::initTestCase()
{
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
    qmlRegisterAnonymousType<WordExtrasClient>("PlumBlossom", 1);
}

void TestSceneExtras::init()
{
    m_home.reset(new QTemporaryDir);
    m_view = new QmlApplicationViewer;
    m_dict = new DictDb(QStringLiteral(PB_FIXTURE_DB));
    m_extras = new WordExtras(QStringLiteral(PB_FIXTURE_DB));
    m_settings = new Settings(m_home->filePath(QStringLiteral("settings.db")));
    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("dict"), m_dict->status());
    context->setContextProperty(QStringLiteral("searchResults"), m_dict->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), m_dict->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), m_settings);
    context->setContextProperty(QStringLiteral("wordExtras"), m_extras->client());
    m_view->setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    QVERIFY2(root(), "the scene did not load");
    m_view->showOnScreen();
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view));
    QVERIFY(connect(root(), SIGNAL(matchChineseAsync(QString)), m_dict, SLOT(onMatchChineseAsync(QString)),
                    Qt::QueuedConnection));
    QVERIFY(connect(root(), SIGNAL(searchAsync(QString,int)), m_dict, SLOT(onSearchAsync(QString,int)),
                    Qt::QueuedConnection));
    QVERIFY(connect(root(), SIGNAL(requestDetailsAsync(int)), m_dict, SLOT(onRequestDetailsAsync(int)),
                    Qt::QueuedConnection));
    QVERIFY(connect(m_dict, SIGNAL(extraInfoChanged(QVariant)), root(), SLOT(onExtraInfoChanged(QVariant)),
                    Qt::QueuedConnection));
    QVERIFY(connect(m_dict, SIGNAL(classifiersChanged(QVariant)), root(), SLOT(classifiersChanged(QVariant)),
                    Qt::QueuedConnection));
}

void TestSceneExtras::cleanup()
{
    if (m_view)
        m_view->setSource(QUrl());
    delete m_settings;
    delete m_extras;
    delete m_dict;
    delete m_view;
    m_settings = nullptr;
    m_extras = nullptr;
    m_dict = nullptr;
    m_view = nullptr;
}

QString TestSceneExtras::currentPage() const
{
    QObject *stack = root()->findChild<QObject *>(QStringLiteral("stack"));
    if (!stack || QQmlProperty::read(stack, QStringLiteral("busy")).toBool())
        return QString();
    auto *page = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
    return page ? page->objectName() : QString();
}

QList<QQuickItem *> TestSceneExtras::items(const QString &objectName) const
{
    return visibleSceneItems(m_view, objectName);
}

QQuickItem *TestSceneExtras::item(const QString &objectName) const
{
    const QList<QQuickItem *> found = items(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList TestSceneExtras::texts(const QString &objectName) const
{
    QStringList list;
    for (QQuickItem *item : items(objectName))
        list << item->property("text").toString();
    return list;
}

void TestSceneExtras::search(const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(m_view, c.toLatin1());
    QTest::keyClick(m_view, Qt::Key_Return);
}

void TestSceneExtras::click(QQuickItem *target)
{
    clickSceneItem(m_view, target);
}

bool TestSceneExtras::openFirstResult(const QString &query)
{
    search(query);
    if (!QTest::qWaitFor([&] { return !root()->property("searchPending").toBool()
                                      && m_dict->resultModel()->count() > 0; }))
        return false;
    QTest::keyClick(m_view, Qt::Key_Return);
    return QTest::qWaitFor([&] { return currentPage() == QLatin1String("detailsPage"); });
}

void TestSceneExtras::resultRowsCarryHskBadges()
{
    QTRY_VERIFY(m_extras->client()->hskReady());
    search(QStringLiteral("ge4"));
    // 個 and its variant 箇 (the measure word) are HSK 1; the surname is not.
    QTRY_COMPARE(m_dict->resultModel()->count(), 3);
    QTRY_COMPARE(texts(QStringLiteral("hskBadge")).size(), 2);
    for (QQuickItem *badge : items(QStringLiteral("hskBadge")))
        QCOMPARE(badge->property("level").toInt(), 1);
}

void TestSceneExtras::wordPageShowsLevelFrequencyAndSentences()
{
    QVERIFY(openFirstResult(QStringLiteral("ni3hao3")));
    QTRY_VERIFY(item(QStringLiteral("detailsHskBadge")));
    QCOMPARE(item(QStringLiteral("detailsHskBadge"))->property("level").toInt(), 1);
    QCOMPARE(texts(QStringLiteral("frequencyBand")), QStringList{"Frequency: top 1,000"});

    QTRY_COMPARE(items(QStringLiteral("sentence")).size(), 2);
    const QStringList chinese = texts(QStringLiteral("sentenceChinese"));
    // The word highlighted where it stands as a word.
    QVERIFY2(chinese.at(0).contains(QLatin1String("<b>")) && chinese.at(0).contains(QStringLiteral("你好</font></b>。")),
             qPrintable(chinese.at(0)));
    QCOMPARE(texts(QStringLiteral("sentenceEnglish")), (QStringList{"Hello.", "Hello, the apple is good."}));
    QCOMPARE(texts(QStringLiteral("sentenceSource")), (QStringList{"Tatoeba #101", "Tatoeba #108"}));
    QVERIFY(texts(QStringLiteral("sentencePinyin")).isEmpty());
    QVERIFY(!item(QStringLiteral("moreSentences")));
}

void TestSceneExtras::moreBringsTheRestAndPinyinOnDemand()
{
    QVERIFY(openFirstResult(QStringLiteral("hao3")));
    QTRY_COMPARE(items(QStringLiteral("sentence")).size(), 5);
    QQuickItem *more = item(QStringLiteral("moreSentences"));
    QVERIFY(more);
    QCOMPARE(more->property("text").toString(), QStringLiteral("More (1)"));

    // One sentence's pinyin by a tap, then all of them by the switch.
    click(items(QStringLiteral("sentence")).at(0));
    QTRY_COMPARE(texts(QStringLiteral("sentencePinyin")), QStringList{"hǎo。"});
    click(item(QStringLiteral("sentencePinyinSwitch")));
    QTRY_COMPARE(texts(QStringLiteral("sentencePinyin")).size(), 5);

    QQuickItem *flick = more;
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    QVERIFY(flick);
    QQmlProperty::write(flick, QStringLiteral("contentY"),
                        flick->property("contentHeight").toReal() - flick->height());
    QTRY_VERIFY(more->mapToScene(QPointF(0, more->height())).y() <= m_view->height());
    click(more);
    QTRY_COMPARE(items(QStringLiteral("sentence")).size(), 6);
    QVERIFY(!item(QStringLiteral("moreSentences")));
    QCOMPARE(texts(QStringLiteral("sentenceEnglish")).last(), QStringLiteral("Hello, the apple is good."));
}

void TestSceneExtras::hskPageListsLevelsAndOpensEntries()
{
    click(item(QStringLiteral("hskButton")));
    QTRY_COMPARE(currentPage(), QStringLiteral("hskPage"));
    QQuickItem *list = item(QStringLiteral("hskList"));
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 5);

    click(item(QStringLiteral("hskTab2")));
    QTRY_COMPARE(list->property("count").toInt(), 2);
    QCOMPARE(root()->property("hskLevel").toInt(), 2);

    // Enter opens the most common word of the level, with its own page.
    list->forceActiveFocus();
    QTest::keyClick(m_view, Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("detailsPage"));
    const QVariantMap entry = root()->property("entry").toMap();
    QCOMPARE(entry.value("simplified").toString(), QStringLiteral("去"));
    QTRY_VERIFY(item(QStringLiteral("detailsHskBadge")));

    // The badge leads back to its level.
    click(item(QStringLiteral("detailsHskBadge")));
    QTRY_COMPARE(currentPage(), QStringLiteral("hskPage"));
    QCOMPARE(root()->property("hskLevel").toInt(), 2);
}

QTEST_MAIN(TestSceneExtras)
#include "tst_scene_extras.moc"
