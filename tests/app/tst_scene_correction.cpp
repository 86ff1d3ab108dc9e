// The spelling correction in the real scene: a misspelt word shows the
// corrected results under "Showing results for ... · search for ...
// instead", a tap on that line searches the words as typed, and a query
// with good matches shows no such line. With PB_SCREENSHOT_DIR set it also
// saves the README's pictures of the line and of a pinyin phrase.
#include <QtTest>

#include "sceneharness.h"
#include "searchkind.h"

class TestSceneCorrection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SceneHarness::registerTypes(); }
    // With PB_SCREENSHOT_DIR: the README's pictures, over the real database.
    void documentationScreenshots();
    void init() { QVERIFY(h.start()); }
    void cleanup() { h.stop(); }

    void misspeltWordShowsItsCorrection();
    void tapSearchesAsTyped();
    void noLineWithoutCorrection_data();
    void noLineWithoutCorrection();
    void nextQueryDropsTheLine();

private:
    bool searchFor(const QString &query);
    QString correctionText() const;
    QString firstResult() const;
    void screenshot(const QString &name) const;

    SceneHarness h;
};

bool TestSceneCorrection::searchFor(const QString &query)
{
    h.type(query);
    h.key(Qt::Key_Return);
    return QTest::qWaitFor([this] { return !h.rootProperty("searching").toBool(); });
}

QString TestSceneCorrection::correctionText() const
{
    QQuickItem *line = h.item(QStringLiteral("correctionLine"));
    QQuickItem *text = line ? h.item(QStringLiteral("correctionText"), line) : nullptr;
    return text ? text->property("text").toString() : QString();
}

QString TestSceneCorrection::firstResult() const
{
    QObjectListModel *results = h.dict->resultModel();
    return results->count() > 0 ? results->get(0)->property("simplified").toString() : QString();
}

void TestSceneCorrection::misspeltWordShowsItsCorrection()
{
    QVERIFY(searchFor(QStringLiteral("helo")));
    QQuickItem *line = nullptr;
    QTRY_VERIFY((line = h.item(QStringLiteral("correctionLine"))));
    // On screen, right above the list (never scrolled away with it).
    QQuickItem *list = h.item(QStringLiteral("resultList"));
    QVERIFY(line->height() > 0);
    QTRY_COMPARE(line->mapToItem(list, QPointF(0, line->height())).y(), 0.0);
    QVERIFY(line->mapToScene(QPointF(0, 0)).y() > 0);
    const QString text = correctionText();
    QVERIFY2(text.startsWith(QStringLiteral("Showing results for ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(">hello<")) && text.contains(QStringLiteral(">helo<"))
                 && text.contains(QStringLiteral(" instead")), qPrintable(text));
    QCOMPARE(firstResult(), QStringLiteral("你好"));
    // The field keeps what was typed.
    QCOMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("helo"));
    // The heading still counts the rows below it.
    QVERIFY(h.item(QStringLiteral("resultsHeading"))->property("text").toString().contains(QStringLiteral("result")));
}

void TestSceneCorrection::tapSearchesAsTyped()
{
    QSignalSpy asTyped(h.root(), SIGNAL(searchAsTypedAsync(QString,int)));
    QVERIFY(searchFor(QStringLiteral("helo")));
    QQuickItem *line = nullptr;
    QTRY_VERIFY((line = h.item(QStringLiteral("correctionLine"))));
    h.click(line);
    QCOMPARE(asTyped.count(), 1);
    QCOMPARE(asTyped.at(0).at(0).toString(), QStringLiteral("helo"));
    QCOMPARE(asTyped.at(0).at(1).toInt(), int(SearchKind::Auto));
    // "helo" as typed is no word: the line goes, and so do the corrected rows.
    QTRY_VERIFY(!h.rootProperty("searching").toBool());
    QTRY_VERIFY(!h.item(QStringLiteral("correctionLine")));
    QTRY_VERIFY(h.item(QStringLiteral("noResultsLabel")));
    QVERIFY(h.item(QStringLiteral("noResultsLabel"))->property("text").toString().contains(QStringLiteral("helo")));
}

void TestSceneCorrection::noLineWithoutCorrection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("query");
    // Good matches are never second-guessed.
    QTest::newRow("english word") << int(SearchKind::Auto) << "hello";
    // Only English words are corrected.
    QTest::newRow("chinese only") << int(SearchKind::Chinese) << "helo";
    QTest::newRow("pinyin") << int(SearchKind::Auto) << "nihao";
}

void TestSceneCorrection::noLineWithoutCorrection()
{
    QFETCH(int, mode);
    QFETCH(QString, query);
    h.settings->searchKind()->setMode(mode);
    QVERIFY(searchFor(query));
    QTest::qWait(100); // the mirror follows the list
    QVERIFY(!h.item(QStringLiteral("correctionLine")));
}

void TestSceneCorrection::nextQueryDropsTheLine()
{
    QVERIFY(searchFor(QStringLiteral("helo")));
    QTRY_VERIFY(h.item(QStringLiteral("correctionLine")));
    h.key(Qt::Key_Escape);
    QVERIFY(searchFor(QStringLiteral("hello")));
    QTRY_VERIFY(!h.item(QStringLiteral("correctionLine")));
    QCOMPARE(firstResult(), QStringLiteral("你好"));
}

void TestSceneCorrection::screenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    QTest::qWait(600); // transitions and ripples settle
    h.view->grabWindow().save(folder + QLatin1Char('/') + name);
}

void TestSceneCorrection::documentationScreenshots()
{
    if (qEnvironmentVariableIsEmpty("PB_SCREENSHOT_DIR") || !QFile::exists(QStringLiteral(PB_REAL_DB)))
        QSKIP("documentation screenshots only (PB_SCREENSHOT_DIR and the real database)");
    h.stop();
    h.useWordsDb(QStringLiteral(PB_REAL_DB));
    QVERIFY(h.start());
    h.settings->setToneColorsEnabled(true);
    QVERIFY(searchFor(QStringLiteral("tommorow")));
    QTRY_VERIFY(h.item(QStringLiteral("correctionLine")));
    screenshot(QStringLiteral("search-correction.png"));
    h.key(Qt::Key_Escape);
    QVERIFY(searchFor(QStringLiteral("woxiangxuexizhongwen")));
    QTRY_COMPARE(firstResult(), QStringLiteral("我"));
    screenshot(QStringLiteral("search-pinyin-phrase.png"));
    h.stop();
    h.useWordsDb(QStringLiteral(PB_FIXTURE_DB));
}

QTEST_MAIN(TestSceneCorrection)
#include "tst_scene_correction.moc"
