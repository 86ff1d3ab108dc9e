#include <QJSValue>
#include <QtTest>

#include "sceneharness.h"

// The word page is built once and shown again for every word: each opening
// must look like a new page (the word's own content, from the top), also
// when a word is opened while the page is still leaving the stack.
class TestSceneDetailsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SceneHarness::registerTypes(); }
    void init()
    {
        h.newHome();
        QVERIFY(h.start());
    }
    void cleanup() { h.stop(); }

    void eachOpeningShowsItsWordFromTheTop();
    void openingWhileThePageLeavesShowsTheWord();

private:
    QString headword() const
    {
        QQuickItem *word = h.item(QStringLiteral("headword"), h.currentPageItem());
        return word ? word->property("text").toString() : QString();
    }
    QVariant entry() const { return h.rootProperty("entry").value<QJSValue>().toVariant(); }

    SceneHarness h;
};

void TestSceneDetailsPage::eachOpeningShowsItsWordFromTheTop()
{
    // Short enough for the page to scroll.
    h.view->resize(480, 300);
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    QQuickItem *first = h.currentPageItem();
    QQuickItem *flick = h.item(QStringLiteral("detailsFlick"), first);
    QVERIFY(flick);
    QTRY_VERIFY(flick->property("contentHeight").toReal() > flick->height() + 100);
    h.key(Qt::Key_PageDown);
    QTRY_VERIFY(flick->property("contentY").toReal() > 0);

    h.key(Qt::Key_Escape);
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QVERIFY(h.openFirstResult(QStringLiteral("人")) >= 0);
    QCOMPARE(h.currentPageItem(), first); // the same page, shown again
    QCOMPARE(headword(), QStringLiteral("人"));
    QCOMPARE(flick->property("contentY").toReal(), 0.0);
    QTRY_COMPARE(h.items(QStringLiteral("measureWord"), first).size(), 2);
    QVERIFY(h.items(QStringLiteral("componentCharacter"), first).isEmpty());
}

void TestSceneDetailsPage::openingWhileThePageLeavesShowsTheWord()
{
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    const QVariant shown = entry();
    h.key(Qt::Key_Escape); // the page slides away...
    QVERIFY(QMetaObject::invokeMethod(h.root(), "openDetails", Q_ARG(QVariant, shown))); // ...and comes back
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QTest::qWait(500); // past any transition
    QQuickItem *page = h.currentPageItem();
    QVERIFY(page->isVisible());
    QCOMPARE(headword(), QStringLiteral("你好"));
    QTRY_COMPARE(h.items(QStringLiteral("componentCharacter"), page).size(), 2);

    // And the next opening after a calm Back shows it as well.
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QVERIFY(QMetaObject::invokeMethod(h.root(), "openDetails", Q_ARG(QVariant, shown)));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QVERIFY(h.currentPageItem()->isVisible());
    QCOMPARE(headword(), QStringLiteral("你好"));
}

QTEST_MAIN(TestSceneDetailsPage)
#include "tst_scene_details_page.moc"
