/*
 * Checks what the window shows at chosen widths: which page is current, whether the word stands
 * beside the list, and whether texts and buttons end inside their space. Most tests go through
 * startAt() or startWithStudyAt(), which make a new home, start the scene and resize it; the
 * second also publishes a Study over that home's settings file. Keys are then sent to the scene,
 * and pages and geometry are mostly waited for, as they settle in later turns of the event loop.
 * The tests of joined pinyin and of single rows load small QML probes from the build folder
 * instead, and the one on engine warnings calls the check directly.
 */
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QtTest>

#include "sceneharness.h"
#include "study.h"

// The window's layout: one page at a time on narrow windows, the list and
// the word side by side on wide ones; the rows of a list; pinyin as
// textbooks write it; and the keys around them.
class TestSceneLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SceneHarness::registerTypes(); }
    void cleanup()
    {
        // The scene stops first, then the names are withdrawn, and only then is the Study deleted.
        // h is shared by all the tests, so a name left published would reach the next one; the
        // call is made for all three whether or not this test used them.
        h.stop();
        for (const char *name : {"study", "reader", "pictures"})
            h.unpublish(QLatin1String(name));
        m_study.reset();
    }

    void narrowWindowShowsOnePage();
    void wideWindowShowsListAndWordSideBySide();
    void crossingTheWidthMovesTheWord();
    void enterInAClearedBoxOpensNothing();
    void studyButtonIsReachedWithTab_data();
    void studyButtonIsReachedWithTab();
    void pinyinIsJoinedInRowsPagesAndCards();
    void cardsNeverCutThePinyin();
    void importBoxStaysCompact();
    void toolbarFitsTheWindow_data();
    void toolbarFitsTheWindow();
    void pagePinyinKeepsItsWordsWhole_data();
    void pagePinyinKeepsItsWordsWhole();
    void pinyinIsJoinedByWord_data();
    void pinyinIsJoinedByWord();
    void rowsNeverCutThePinyin_data();
    void rowsNeverCutThePinyin();
    void engineWarningsAreRecognised_data();
    void engineWarningsAreRecognised();

private:
    // The window is resized after the scene has started, and the new width may arrive later. Tests
    // must not look at the layout before it has, since the width decides between page and pane.
    void startAt(int width, int height)
    {
        h.newHome();
        QVERIFY(h.start());
        h.view->resize(width, height);
        QTRY_COMPARE(h.root()->property("width").toInt(), width);
    }
    // The same with flashcards published, over the new home's settings file.
    void startWithStudyAt(int width, int height)
    {
        h.newHome();
        // A temporary, gone at the end of the statement: only the file matters, and it has to be
        // there before Study opens the same path.
        Settings(h.settingsPath()); // the file the cards' tables join
        m_study.reset(new Study(h.settingsPath(), QStringLiteral(PB_FIXTURE_DB), nullptr));
        QVERIFY(m_study->available());
        h.publish(QStringLiteral("study"), m_study.data());
        QVERIFY(h.start());
        h.view->resize(width, height);
        QTRY_COMPARE(h.root()->property("width").toInt(), width);
    }
    // The word page on screen: beside the list on wide windows, else the page.
    QQuickItem *shownDetailsPage() const
    {
        // Null on a narrow window while another page is current, so it can be polled. On a wide
        // one the pane counts whether or not it holds a word, which is why openFirst() also asks
        // for the headword.
        return h.rootProperty("sideBySide").toBool()
                   ? h.item(QStringLiteral("detailsPane"))
                   : (h.currentPage() == QLatin1String("detailsPage") ? h.currentPageItem() : nullptr);
    }
    QString shownText(const QString &objectName, QQuickItem *from = nullptr) const
    {
        // Styled text comes back with its tags, so whatever stands between angle brackets is
        // dropped and the words are left. An item that is not found reads as an empty string, so
        // compare with text that is not empty.
        QQuickItem *found = h.item(objectName, from);
        return found ? found->property("text").toString().remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                     : QString();
    }
    // Opens the first result for the query, beside the list or as a page.
    void openFirst(const QString &query)
    {
        // Return does two things here: inside searchAndWait() it runs the search, and once the
        // results are in it opens the first of them.
        searchAndWait(query);
        h.key(Qt::Key_Return);
        QTRY_VERIFY(shownDetailsPage() && h.item(QStringLiteral("headword"), shownDetailsPage()));
    }
    // A review of the cards due, the first card's answer shown.
    void reviewFirstCard()
    {
        // A card must be due, so callers add a word first. Each page is waited for before the next
        // key, because the key goes to whatever has the focus then.
        h.key(Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(h.currentPage(), QStringLiteral("studyPage"));
        h.key(Qt::Key_Return);
        QTRY_COMPARE(h.currentPage(), QStringLiteral("reviewPage"));
        h.key(Qt::Key_Space);
        QTRY_VERIFY(h.item(QStringLiteral("cardBack")));
    }
    // The word the root holds, not the text a page displays; tests compare the two to see that the
    // page has followed.
    QString entryWord() const { return h.rootValue("entry", QStringLiteral("simplified")).toString(); }
    QQuickItem *paneHeadword() const
    {
        QQuickItem *pane = h.item(QStringLiteral("detailsPane"));
        return pane ? h.item(QStringLiteral("headword"), pane) : nullptr;
    }
    void searchAndWait(const QString &query)
    {
        h.type(query);
        h.key(Qt::Key_Return);
        // The model may hold the rows of an earlier query until the search is done, so the count
        // is read only afterwards. qWaitFor gives up after five seconds by default.
        QVERIFY(QTest::qWaitFor([&] { return !h.rootProperty("searchPending").toBool(); }));
        QVERIFY(h.dict->resultModel()->count() > 0);
    }

    SceneHarness h;
    QScopedPointer<Study> m_study;
};

void TestSceneLayout::narrowWindowShowsOnePage()
{
    startAt(480, 800);
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    QCOMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QVERIFY(!h.item(QStringLiteral("detailsPane")));
    QCOMPARE(h.currentPageItem()->width(), 480.0);
    // On a narrow window Esc leaves the word's page for the list. On a wide one, with no word
    // followed, it clears the query instead, as the next test shows.
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
}

void TestSceneLayout::wideWindowShowsListAndWordSideBySide()
{
    startAt(1280, 800);
    // The signal is declared in QML and has no C++ pointer to connect to, hence the SIGNAL string.
    // Each request for a word's details is counted, so a key that opens too much or nothing shows
    // in the total.
    QSignalSpy details(h.root(), SIGNAL(requestDetailsAsync(int)));
    searchAndWait(QStringLiteral("hao"));
    QVERIFY(h.item(QStringLiteral("detailsPaneHint")));

    // Enter opens the first row beside the list; the list stays, and so
    // does the keyboard: Down and Enter open the next word.
    h.key(Qt::Key_Return);
    QTRY_VERIFY(paneHeadword());
    QCOMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QQuickItem *list = h.item(QStringLiteral("resultList"));
    QVERIFY(list);
    QQuickItem *headword = paneHeadword();
    const qreal listRight = list->mapToScene(QPointF(list->width(), 0)).x();
    QVERIFY2(listRight <= headword->mapToScene(QPointF(0, 0)).x(), "the word stands right of the list");
    // The list ends at about 30 to 40 per cent of the 1280 pixels, so the word gets the larger
    // part.
    QVERIFY(listRight >= 380 && listRight <= 520);
    QCOMPARE(h.view->activeFocusItem()->objectName(), QStringLiteral("searchField"));
    const int first = h.rootValue("entry", QStringLiteral("wordsKey")).toInt();
    // Two Downs put the selection past the first row even if the first of them only selects that
    // row.
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Return);
    QTRY_VERIFY(h.rootValue("entry", QStringLiteral("wordsKey")).toInt() != first);
    // This is the item found before the second word was opened: the pane is expected to change its
    // text, not to build a new headword.
    QCOMPARE(headword->property("text").toString(), entryWord());
    // Two words opened, two requests. Moving through the list with Down must not ask for any.
    QCOMPARE(details.count(), 2);

    // A word followed from the page, then Back, in the pane.
    h.key(Qt::Key_Escape); // no word chain yet: the query is cleared
    QTRY_COMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QString());
    searchAndWait(QStringLiteral("人"));
    h.key(Qt::Key_Return);
    QTRY_COMPARE(entryWord(), QStringLiteral("人"));
    // A QML function with untyped parameters takes them as QVariant, so the strings are wrapped;
    // invokeMethod would not find it with plain QString arguments.
    QVERIFY(QMetaObject::invokeMethod(h.root(), "followWord", Q_ARG(QVariant, QStringLiteral("位")),
                                      Q_ARG(QVariant, QString())));
    QTRY_COMPARE(entryWord(), QStringLiteral("位"));
    QTRY_COMPARE(paneHeadword()->property("text").toString(), QStringLiteral("位"));
    QVERIFY(h.item(QStringLiteral("backButton")));
    // Now there is a chain, 人 and then 位, so Esc steps back to 人 where before it cleared the
    // query. The list page stays current throughout.
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(entryWord(), QStringLiteral("人"));
    QCOMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QVERIFY(!h.item(QStringLiteral("backButton")));

    // History is a list too: a word opened there stands beside it.
    h.key(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("historyPage"));
    // Changing from the results to the history must not empty the pane.
    QVERIFY(paneHeadword());
    QQuickItem *history = h.item(QStringLiteral("historyList"));
    QTRY_VERIFY(history && history->property("count").toInt() >= 2);
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Return);
    QTRY_COMPARE(paneHeadword()->property("text").toString(), entryWord());
    QCOMPARE(h.currentPage(), QStringLiteral("historyPage"));

    // Other pages take the whole width.
    h.key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("settingsPage"));
    QVERIFY(!h.item(QStringLiteral("detailsPane")));
    QCOMPARE(h.currentPageItem()->width(), 1280.0);
}

void TestSceneLayout::crossingTheWidthMovesTheWord()
{
    startAt(480, 800);
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    // The word is opened only once in this test; both crossings must carry it over. Widening has
    // to take the details page away as well, or the word would show twice.
    h.view->resize(1280, 800);
    QTRY_VERIFY(paneHeadword());
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QCOMPARE(paneHeadword()->property("text").toString(), QStringLiteral("你好"));

    h.view->resize(600, 800);
    // 600 is still on the one-page side, so the layout changes somewhere between 600 and 1280.
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QVERIFY(!h.item(QStringLiteral("detailsPane")));
    QCOMPARE(h.item(QStringLiteral("headword"), h.currentPageItem())->property("text").toString(),
             QStringLiteral("你好"));
    // Going back shows that the word's page was put over the search page and did not replace it.
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
}

void TestSceneLayout::enterInAClearedBoxOpensNothing()
{
    // Both layouts run in one test, so each round stops the scene itself. startAt() makes a new
    // home each time, which keeps the history of one width out of the other.
    for (int width : {480, 1280}) {
        startAt(width, 800);
        QSignalSpy details(h.root(), SIGNAL(requestDetailsAsync(int)));
        // Typed, found after the pause, cleared with Esc, then Enter.
        h.type(QStringLiteral("zhongg"));
        QTRY_VERIFY(h.dict->resultModel()->count() > 0 && !h.rootProperty("searchPending").toBool());
        h.key(Qt::Key_Escape);
        QTRY_COMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QString());
        // The rows found for "zhongg" may still be in the model although the box is empty; Return
        // must not open one of them.
        h.key(Qt::Key_Return);
        QTest::qWait(300); // long enough for a history write to be made
        // Nothing opened is checked in three ways: no request, no change of page and no entry in
        // the history.
        QCOMPARE(details.count(), 0);
        QCOMPARE(h.currentPage(), QStringLiteral("searchPage"));
        QCOMPARE(h.history->recent()->property("count").toInt(), 0);
        h.stop();
    }
}

void TestSceneLayout::studyButtonIsReachedWithTab_data()
{
    // At 480 the word is a page and at 1280 it is the pane, so the button is looked for in both
    // places shownDetailsPage() can return.
    QTest::addColumn<int>("width");
    QTest::newRow("one page") << 480;
    QTest::newRow("beside the list") << 1280;
}

void TestSceneLayout::studyButtonIsReachedWithTab()
{
    QFETCH(int, width);
    startWithStudyAt(width, 800);
    openFirst(QStringLiteral("你好"));
    QObject *button = h.item(QStringLiteral("studyButton"), shownDetailsPage());
    QVERIFY(button);
    bool reached = false;
    // The button's place in the Tab order is left open; it only has to be reached. The limit of 30
    // ends the loop if the focus goes round without it.
    for (int i = 0; i < 30 && !reached; ++i) {
        h.key(Qt::Key_Tab);
        reached = h.view->activeFocusItem() == button;
    }
    QVERIFY(reached);
    // Space presses the button that has the focus, so the whole path works without the mouse.
    h.key(Qt::Key_Space);
    QTRY_VERIFY(button->property("studying").toBool());
}

void TestSceneLayout::pinyinIsJoinedInRowsPagesAndCards()
{
    startWithStudyAt(480, 800);
    searchAndWait(QStringLiteral("zhongguo"));
    QTRY_VERIFY(h.item(QStringLiteral("entryPinyin")));
    QCOMPARE(shownText(QStringLiteral("entryPinyin")), QStringLiteral("Zhōngguó"));
    h.key(Qt::Key_Return);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QCOMPARE(shownText(QStringLiteral("pinyin"), h.currentPageItem()), QStringLiteral("Zhōngguó"));
    // The stored reading stays syllable by syllable.
    QCOMPARE(h.rootValue("entry", QStringLiteral("pinyin")).toString(), QStringLiteral("Zhōng guó"));

    // The card is made from the result's stored fields, not from text on screen, so the joined
    // form checked at the end is not carried over from the page.
    const QObject *first = h.dict->resultModel()->get(0);
    QVERIFY(first);
    QVERIFY(m_study->addWord(first->property("wordsKey").toInt(), first->property("traditional").toString(),
                             first->property("simplified").toString(), first->property("pinyin").toString(),
                             first->property("toneNums").toString(), first->property("english").toString())
            > 0);
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    reviewFirstCard();
    QCOMPARE(shownText(QStringLiteral("cardPinyin")), QStringLiteral("Zhōngguó"));
}

void TestSceneLayout::cardsNeverCutThePinyin()
{
    const int width = 320;
    startWithStudyAt(width, 800);
    // The word goes in directly, without a search, so the fixture database need not hold it. Ten
    // syllables come with ten tone numbers, and the reading is too long for one line at 320.
    QVERIFY(m_study->addWord(900001, QStringLiteral("中國人民政治協商會議"), QStringLiteral("中国人民政治协商会议"),
                             QStringLiteral("Zhōng guó Rén mín Zhèng zhì Xié shāng Huì yì"),
                             QStringLiteral("1,2,2,2,4,4,2,1,4,4"),
                             QStringLiteral("Chinese People's Political Consultative Conference"))
            > 0);
    reviewFirstCard();
    QQuickItem *pinyin = h.item(QStringLiteral("cardPinyin"));
    QVERIFY(pinyin);
    // The width is 0 until the card has been laid out, and the checks of its edges would then mean
    // nothing.
    QTRY_VERIFY(pinyin->width() > 0);
    const qreal right = pinyin->mapToScene(QPointF(pinyin->width(), 0)).x();
    QVERIFY2(right <= width, qPrintable(QString::number(right)));
    QVERIFY(pinyin->mapToScene(QPointF(0, 0)).x() >= 0);
    // contentWidth is what the text really takes, and it can exceed the item's width when a word
    // has no place to break. Half a pixel is allowed for rounding.
    QVERIFY2(pinyin->property("contentWidth").toReal() <= pinyin->width() + 0.5,
             qPrintable(QString::number(pinyin->property("contentWidth").toReal())));
    QVERIFY(!pinyin->property("truncated").toBool());
    // With a single line the checks above would pass without any wrapping having been tested.
    QVERIFY(pinyin->property("lineCount").toInt() >= 2);
}

void TestSceneLayout::importBoxStaysCompact()
{
    startWithStudyAt(480, 800);
    h.key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("studyPage"));
    QQuickItem *area = nullptr;
    // The item is looked up again at each try and kept once found. The inner parentheses mark the
    // assignment as meant.
    QTRY_VERIFY((area = h.item(QStringLiteral("importArea"))));
    QQuickItem *box = h.item(QStringLiteral("importScroll"));
    QVERIFY(box);
    // Measured before any text is set: the later limits are multiples of this height, so they hold
    // for any font size.
    const qreal empty = box->height();
    QStringList words;
    // Twelve words, joined by line breaks with none at the end, make the twelve lines the count
    // must report. Characters, numbered pinyin and accented pinyin are mixed.
    for (const char *word : {"你好", "學習", "ni3hao3", "nǐ hǎo", "中国", "书", "人", "电脑", "苹果", "决定", "电视", "您好"})
        words << QString::fromUtf8(word);
    area->setProperty("text", words.join(QLatin1Char('\n')));
    // A box of about two lines, whatever was pasted; the count says how much.
    QTRY_COMPARE(shownText(QStringLiteral("importLineCount")), QStringLiteral("12 lines to import"));
    // The list is taller than the box: the rest scrolls inside it.
    QTRY_VERIFY2(area->implicitHeight() > 5 * empty, qPrintable(QString::number(area->implicitHeight())));
    QTest::qWait(100); // a polish of the page's layout, were the box to grow
    // If the empty box is 40 high, the text must want more than 200 while the box stays at 100 or
    // less.
    QVERIFY2(box->height() <= 2.5 * empty, qPrintable(QStringLiteral("%1 against %2").arg(box->height()).arg(empty)));
}

void TestSceneLayout::toolbarFitsTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("menu"); // HSK, the reader and pictures in the ⋮ menu
    // The menu is in use at 400 and gone at 480, so the change lies between the two.
    QTest::newRow("narrowest") << 320 << true;
    QTest::newRow("small phone") << 400 << true;
    QTest::newRow("default") << 480 << false;
    QTest::newRow("wide") << 1280 << false;
}

void TestSceneLayout::toolbarFitsTheWindow()
{
    QFETCH(int, width);
    QFETCH(bool, menu);
    // Every page the toolbar can open, so that every button shows.
    QObject reader, pictures;
    // Plain QObjects will do, as neither of these two pages is opened here. They are published
    // before the scene starts, so the names are there when the toolbar is built.
    h.publish(QStringLiteral("reader"), &reader);
    h.publish(QStringLiteral("pictures"), &pictures);
    startWithStudyAt(width, 800);
    // A page over the search page, for the Back button.
    h.key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("settingsPage"));
    const QStringList buttons{QStringLiteral("backButton"), QStringLiteral("hskButton"),
                              QStringLiteral("readerButton"), QStringLiteral("historyButton"),
                              QStringLiteral("favouritesButton"), QStringLiteral("studyPageButton"),
                              QStringLiteral("picturesButton"), QStringLiteral("settingsButton"),
                              QStringLiteral("moreButton")};
    int shown = 0;
    for (const QString &name : buttons) {
        QQuickItem *button = h.item(name);
        // A button that is not in the toolbar at this width is passed over here; the count below
        // makes sure that no more are missing than should be.
        if (!button)
            continue;
        ++shown;
        const qreal right = button->mapToScene(QPointF(button->width(), 0)).x();
        QVERIFY2(right <= width, qPrintable(QStringLiteral("%1 ends at %2").arg(name).arg(right)));
    }
    QCOMPARE(bool(h.item(QStringLiteral("moreButton"))), menu);
    QCOMPARE(bool(h.item(QStringLiteral("hskButton"))), !menu);
    // Nine names are listed. With the menu, the HSK, reader and pictures buttons are gone, which
    // leaves 6; without it only moreButton is missing, which leaves 8.
    QCOMPARE(shown, menu ? 6 : 8);
    if (!menu)
        return;
    // The menu opens what the hidden buttons would.
    QQuickItem *more = h.item(QStringLiteral("moreButton"));
    QTest::mouseClick(h.view, Qt::LeftButton, Qt::NoModifier,
                      more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
    QQuickItem *hsk = nullptr;
    QTRY_VERIFY((hsk = h.item(QStringLiteral("moreHsk"))));
    // The menu's item can be found before it is shown, so its width and visibility are waited for
    // as well.
    QTRY_VERIFY(hsk->property("width").toReal() > 0 && hsk->isVisible());
    // Invoking a signal emits it. This runs the item's handler without a click, so its position in
    // the menu is not tested.
    QVERIFY(QMetaObject::invokeMethod(hsk, "triggered"));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("hskPage"));
}

void TestSceneLayout::pagePinyinKeepsItsWordsWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrowest") << 320;
    QTest::newRow("small phone") << 360;
    QTest::newRow("default") << 480;
}

void TestSceneLayout::pagePinyinKeepsItsWordsWhole()
{
    QFETCH(int, width);
    // The study is published so that its button is on the page and competes with the pinyin for
    // the width.
    startWithStudyAt(width, 800);
    QVERIFY(h.openFirstResult(QStringLiteral("zhongguo")) >= 0);
    QQuickItem *pinyin = h.item(QStringLiteral("pinyin"), h.currentPageItem());
    QVERIFY(pinyin);
    QCOMPARE(shownText(QStringLiteral("pinyin"), h.currentPageItem()), QStringLiteral("Zhōngguó"));
    // One word, one line: the actions beside it move under it instead.
    QTRY_COMPARE(pinyin->property("lineCount").toInt(), 1);
    QVERIFY(pinyin->property("contentWidth").toReal() <= pinyin->width() + 0.5);
    QVERIFY(pinyin->mapToScene(QPointF(pinyin->width(), 0)).x() <= width);
    QQuickItem *study = h.item(QStringLiteral("studyButton"), h.currentPageItem());
    QVERIFY(study);
    // Wherever the button has moved to, it must still end inside the window.
    QVERIFY(study->mapToScene(QPointF(study->width(), 0)).x() <= width);
}

void TestSceneLayout::pinyinIsJoinedByWord_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // Each row gives a reading as stored, with a space between syllables, and the form it must be
    // shown in.
    QTest::newRow("a word") << "Zhōng guó" << "Zhōngguó";
    QTest::newRow("one syllable") << "hǎo" << "hǎo";
    // Without the mark, Xī ān would run together and could be read as the single syllable xian.
    QTest::newRow("apostrophe before a") << "Xī ān" << "Xī'ān";
    QTest::newRow("apostrophe before e") << "nǚ ér" << "nǚ'ér";
    // The second syllable, xí, starts with a consonant, so the join needs no mark.
    QTest::newRow("no apostrophe before i") << "xué xí" << "xuéxí";
    // Capitals decide the breaks where there are any: the new word starts at Dà, and jīng stays
    // with Běi.
    QTest::newRow("capitals start words") << "Běi jīng Dà xué" << "Běijīng Dàxué";
    QTest::newRow("name of six") << "Zhōng guó Rén mín Yín háng" << "Zhōngguó Rénmín Yínháng";
    // In lower case the number of syllables decides: four stay together, five give two and three,
    // and six give three pairs. The apostrophe still applies inside a pair, as in yī'èr.
    QTest::newRow("four joined") << "yī mú yī yàng" << "yīmúyīyàng";
    QTest::newRow("five in two and three") << "bù dào huáng hé xīn" << "bùdào huánghéxīn";
    QTest::newRow("six in twos") << "yī èr sān sì wǔ liù" << "yī'èr sānsì wǔliù";
    // The lone r joins the syllable before it and does not stand as a word.
    QTest::newRow("erhua") << "yī diǎn r" << "yīdiǎnr";
    // A dot or a comma keeps the spaces around it, and the words on either side are joined
    // separately. A single letter such as K is not joined to what follows.
    QTest::newRow("middle dot") << "Mǎ kè · Tǔ wēn" << "Mǎkè · Tǔwēn";
    QTest::newRow("letter name") << "K gē" << "K gē";
    QTest::newRow("comma") << "hǎo , hǎo" << "hǎo , hǎo";
    QTest::newRow("empty") << "" << "";
}

void TestSceneLayout::pinyinIsJoinedByWord()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The source comes from this string, so probe.qml need not exist. Its URL still matters: the
    // import of Theme.js is resolved against it, so it has to lie in the folder of the built
    // module.
    component.setData("import QtQml\nimport \"Theme.js\" as Theme\n"
                      "QtObject {\n"
                      "    function joined(p) { return Theme.wordPinyin(p) }\n"
                      "    function html(p, t, c, s) { return Theme.pinyinHtml(p, t, c, s) }\n"
                      "}\n",
                      QUrl::fromLocalFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/probe.qml")));
    // The caller owns what create() returns. The probe is declared after the engine, so it is
    // deleted before it; it is null if the source has errors, and errorString() then says why.
    QScopedPointer<QObject> probe(component.create());
    QVERIFY2(probe, qPrintable(component.errorString()));
    QVariant result;
    QVERIFY(QMetaObject::invokeMethod(probe.data(), "joined", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, stored)));
    QCOMPARE(result.toString(), shown);
    // The styled text reads the same, and spaced on request.
    QVERIFY(QMetaObject::invokeMethod(probe.data(), "html", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, stored),
                                      Q_ARG(QVariant, QString()), Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, false)));
    // The second and third arguments are left empty, so the result carries no tags and can be
    // compared as plain text.
    QCOMPARE(result.toString(), shown);
    QVERIFY(QMetaObject::invokeMethod(probe.data(), "html", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, stored),
                                      Q_ARG(QVariant, QString()), Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QVariant, true)));
    // With the last argument true the syllables are neither joined nor marked: "Xī ān" stays "Xī
    // ān", where the joined form is "Xī'ān".
    QCOMPARE(result.toString(), stored.simplified());
}

void TestSceneLayout::rowsNeverCutThePinyin_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("traditional");
    QTest::addColumn<QString>("simplified");
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QString>("english");

    // Long enough to overflow the row at each width below. The test expects the English to be
    // elided in every case, so a short text would fail it.
    const QString bank = QStringLiteral("People's Bank of China (PBOC), the central bank of the People's "
                                        "Republic of China, in charge of monetary policy and of the banks; it issues the "
                                        "renminbi and keeps the country's reserves of foreign currency and gold");
    // The same words come back at several widths, so both outcomes are met: a reading that fits on
    // one line and one that has to wrap.
    QTest::newRow("bank at 480") << 480 << "中國人民銀行" << "中国人民银行" << "Zhōng guó Rén mín Yín háng" << bank;
    QTest::newRow("bank at 320") << 320 << "中國人民銀行" << "中国人民银行" << "Zhōng guó Rén mín Yín háng" << bank;
    QTest::newRow("idiom at 480") << 480 << "百聞不如一見" << "百闻不如一见" << "bǎi wén bù rú yī jiàn"
                                  << "seeing for oneself is better than hearing a hundred times; " + bank;
    QTest::newRow("short word") << 480 << "你好" << "你好" << "nǐ hǎo" << bank;
    QTest::newRow("long name at 360") << 360 << "中國人民政治協商會議" << "中国人民政治协商会议"
                                      << "Zhōng guó Rén mín Zhèng zhì Xié shāng Huì yì" << bank;
    QTest::newRow("long name at 320") << 320 << "中國人民政治協商會議" << "中国人民政治协商会议"
                                      << "Zhōng guó Rén mín Zhèng zhì Xié shāng Huì yì" << bank;
}

void TestSceneLayout::rowsNeverCutThePinyin()
{
    QFETCH(int, width);
    QFETCH(QString, traditional);
    QFETCH(QString, simplified);
    QFETCH(QString, pinyin);
    QFETCH(QString, english);

    h.newHome();
    // The harness only supplies a fresh home here; its scene is not started. The settings are
    // declared before the view, so they outlive the QML that reads them.
    Settings settings(h.settingsPath());
    QQuickView view;
    view.rootContext()->setContextProperty(QStringLiteral("settings"), &settings);
    QQmlComponent component(view.engine());
    // EntryDelegate needs no import: QML looks for types in the folder of the component's URL, and
    // the URL given here is in the built module.
    component.setData("import QtQuick\n"
                      "EntryDelegate {\n"
                      "    property var entry\n"
                      "    object: entry\n"
                      "    index: 0\n"
                      "}\n",
                      QUrl::fromLocalFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/rowprobe.qml")));
    // This map and the fixed index take the place of what a list's model would give the row.
    const QVariantMap entry{{QStringLiteral("wordsKey"), 1},
                            {QStringLiteral("traditional"), traditional},
                            {QStringLiteral("simplified"), simplified},
                            {QStringLiteral("pinyin"), pinyin},
                            {QStringLiteral("toneNums"), QString()},
                            {QStringLiteral("english"), english},
                            {QStringLiteral("matchKind"), QStringLiteral("characters")}};
    // The entry is set while the row is being created, so its bindings do not first run against an
    // undefined value.
    QScopedPointer<QObject> object(component.createWithInitialProperties({{QStringLiteral("entry"), entry}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *row = qobject_cast<QQuickItem *>(object.data());
    // The parent item only places the row in the window and does not own it. The scoped pointer
    // does, and being declared after the view it deletes the row first.
    row->setParentItem(view.contentItem());
    row->setWidth(width);
    view.resize(width, 200);
    view.show();
    // Positions are settled while the window is being drawn, so nothing is measured until it is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto *pinyinText = row->findChild<QQuickItem *>(QStringLiteral("entryPinyin"));
    auto *englishText = row->findChild<QQuickItem *>(QStringLiteral("entryEnglish"));
    QVERIFY(pinyinText && englishText);
    QTRY_VERIFY(pinyinText->width() > 0);
    // The whole pinyin inside the row: not elided, every line within its width.
    QVERIFY(!pinyinText->property("truncated").toBool());
    QVERIFY2(pinyinText->property("contentWidth").toReal() <= pinyinText->width() + 0.5,
             qPrintable(QString::number(pinyinText->property("contentWidth").toReal())));
    const QQuickItem *content = pinyinText->parentItem();
    // x counts from the parent item, so the right edge is compared with the parent's width and not
    // with the window's.
    QVERIFY(pinyinText->x() + pinyinText->width() <= content->width() + 0.5);
    // One line, unless it is wider than the row (then it wraps between words).
    QVERIFY(pinyinText->property("lineCount").toInt() == 1 || pinyinText->implicitWidth() > content->width());
    // Nor is the word cut.
    auto *wordText = row->findChild<QQuickItem *>(QStringLiteral("entryWord"));
    QVERIFY(wordText);
    QVERIFY(!wordText->property("truncated").toBool());
    QVERIFY(wordText->x() + wordText->width() <= content->width() + 0.5);
    // The long English is what gets shortened.
    QVERIFY(englishText->property("truncated").toBool());
    QVERIFY(englishText->y() >= pinyinText->y() + pinyinText->height() - 1
            || pinyinText->y() < englishText->y());
}

void TestSceneLayout::engineWarningsAreRecognised_data()
{
    // The type travels as an int and is cast back to QtMsgType in the test.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("engine");

    // The engine puts a place before its message: a file URL, a qrc path or the mark for an
    // unknown file. These rows have one, come as warnings and must count.
    QTest::newRow("binding loop") << int(QtWarningMsg)
                                  << "file:///b/qml/plumblossom/HistoryPage.qml:146:5: QML Dialog: Binding loop "
                                     "detected for property \"implicitWidth\""
                                  << true;
    QTest::newRow("reference error") << int(QtWarningMsg)
                                     << "file:///b/qml/plumblossom/SearchPage.qml:197: ReferenceError: handwriting "
                                        "is not defined"
                                     << true;
    QTest::newRow("type error in js") << int(QtWarningMsg)
                                      << "qrc:/Theme.js:12: TypeError: Cannot read property 'x' of null" << true;
    QTest::newRow("unknown file") << int(QtWarningMsg) << "<Unknown File>: Can't assign to existing role" << true;
    // The text names a SyntaxError but has no place in front, so the word alone must not make it
    // an engine warning.
    QTest::newRow("console.warn") << int(QtWarningMsg) << "unreadable extra information: SyntaxError" << false;
    // Here the place is given but the message is only information, so the type has to be looked at
    // too.
    QTest::newRow("information") << int(QtInfoMsg) << "file:///b/main.qml:3: something" << false;
}

void TestSceneLayout::engineWarningsAreRecognised()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, engine);
    // The answer depends on the type and the text alone, so no scene or engine is started.
    QCOMPARE(QmlWarningCheck::isEngineWarning(QtMsgType(type), message), engine);
}

QTEST_MAIN(TestSceneLayout)
#include "tst_scene_layout.moc"
