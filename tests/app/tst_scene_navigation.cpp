/*
 * Drives a real scene through SceneHarness with key presses, clicks and direct calls of the root
 * object's functions, then reads the outcome from properties of items found by object name. Before
 * each test, and each data row, init() makes a new home and starts a scene, and cleanup() stops it
 * again. Small helpers read the open entry, the trail of words left behind, the chooser and the
 * history model, so that a test can act, wait and compare. Much of the scene answers
 * asynchronously: the QTRY_ checks wait for such a result, while a plain QCOMPARE or QVERIFY
 * expects it to be there already.
 */
#include <QAccessible>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

#include "sceneharness.h"

// Word-to-word navigation, history, the undo of a removed favourite and
// the small things a new user meets, in the real scene.
class TestSceneNavigation : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the types are registered by the time a scene loads.
    void initTestCase() { SceneHarness::registerTypes(); }
    void init()
    {
        // The new home comes before start(). foreignHistoryTableTurnsHistoryOff() restarts without
        // newHome(), because it needs the settings file it has just altered.
        h.newHome();
        QVERIFY(h.start());
    }
    // Qt Test runs this after a failed test too: a failing QVERIFY or QCOMPARE just returns from
    // the test function.
    void cleanup() { h.stop(); }

    void chainOfTapsAndBackKeepThePlace();
    void linksAreReachableByKeyboard();
    void chooserOffersTheReadings();
    void measureWordOpensItsEntry();
    void historyRecordsOpenedWordsNewestFirst();
    void foreignHistoryTableTurnsHistoryOff();
    void removedFavouriteCanBeUndone();
    // Qt Test calls the slot ending in _data to get the rows for the test of the same name; it is
    // not run as a test itself.
    void previewsShowTheReadersScriptAndToneMarks_data();
    void previewsShowTheReadersScriptAndToneMarks();
    void pagesShowBracketedPinyinAndOwnReadings();
    void noResultsForALongPasteStaysOnOneLine();
    void exampleQueriesSearch();

private:
    QString entryWord() const { return h.rootValue("entry", QStringLiteral("simplified")).toString(); }
    QString entryPinyin() const { return h.rootValue("entry", QStringLiteral("pinyin")).toString(); }
    // The trail is a JavaScript array, so it arrives as a QJSValue. Its length is the number of
    // words left behind, which is also how many steps Back can take before it leaves the details
    // page.
    int trailLength() const { return h.rootProperty("trail").value<QJSValue>().property("length").toInt(); }
    void follow(const QString &word, const QString &reading = QString())
    {
        // Parameters of a QML function without declared types are QVariant, so the strings have to
        // be wrapped for invokeMethod to find the function. Nothing is returned: callers wait for
        // the entry, the chooser or the page to change.
        QMetaObject::invokeMethod(h.root(), "followWord", Q_ARG(QVariant, word), Q_ARG(QVariant, reading));
    }
    // Opens 你好 (its two character rows on the page), then gives it one
    // meaning of the test's own, with the Chinese words it names.
    bool openNiHaoWithMeaning(const QString &english, const QStringList &references)
    {
        // A negative key means that no result was opened.
        const int wordsKey = h.openFirstResult(QStringLiteral("你好"));
        // Waits for one row per character, two for 你好, so that the page is filled before the
        // test's own meaning goes in.
        if (wordsKey < 0
            || !QTest::qWaitFor([&] { return h.items(QStringLiteral("componentCharacter"), h.currentPageItem()).size() == 2; }))
            return false;
        // Carries the key of the word that is open, one meaning, and empty values for the other
        // spellings and pronunciations.
        const QJsonObject payload{
            {QStringLiteral("wordsKey"), wordsKey},
            {QStringLiteral("english"),
             QJsonArray{QJsonObject{{QStringLiteral("english"), english},
                                    {QStringLiteral("inlineChinese"), QJsonArray::fromStringList(references)}}}},
            {QStringLiteral("chinese"),
             QJsonObject{{QStringLiteral("alsoWritten"), QString()}, {QStringLiteral("alsoPronounced"), QString()}}},
        };
        const QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        // Hands the JSON text straight to the scene's handler, so the meaning does not depend on
        // the dictionary. True says only that the handler could be called; the caller still has to
        // wait for the page to show the text.
        return QMetaObject::invokeMethod(h.root(), "onExtraInfoChanged", Q_ARG(QVariant, QVariant(text)));
    }
    // Looked up as a plain QObject, because a Qt Quick popup is not an item.
    QObject *chooser() const { return h.root()->findChild<QObject *>(QStringLiteral("wordChooser")); }
    bool chooserOpen() const { return chooser()->property("opened").toBool(); }
    QStringList historyWords() const
    {
        // Reads the model, not the rows on screen, so the order can be checked from whichever page
        // is open.
        QStringList words;
        for (int i = 0; i < h.history->entries()->count(); ++i)
            words << h.history->entries()->get(i)->property("simplified").toString();
        return words;
    }

    SceneHarness h;
};

// Starts on 去 with an empty trail. One tap on a link and 49 calls of follow() alternate between 离开
// and 去 and bring the trail to 50; then Back unwinds it one word at a time, down to the result
// list.
void TestSceneNavigation::chainOfTapsAndBackKeepThePlace()
{
    // Short enough for 去's page to scroll.
    h.view->resize(480, 300);
    h.type(QStringLiteral("去"));
    h.key(Qt::Key_Return);
    QTRY_VERIFY(!h.rootProperty("searchPending").toBool());
    QQuickItem *list = h.item(QStringLiteral("resultList"));
    QVERIFY(list);
    // Down leads from the search field into the list and highlights its first row.
    h.key(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    h.key(Qt::Key_Return);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QCOMPARE(entryWord(), QStringLiteral("去"));
    // Measure words belong to the page, so they have to be in before its height is used to work
    // out the scroll position.
    QTRY_VERIFY(h.rootProperty("measureWordsLoaded").toBool());

    QQuickItem *flick = h.item(QStringLiteral("detailsFlick"), h.currentPageItem());
    // Asks for more than 20 pixels of scrolling, so that the place kept cannot be mistaken for the
    // top.
    QTRY_VERIFY(flick->property("contentHeight").toReal() > flick->height() + 20);
    // The lowest scroll position: content 400 high in a view 260 high, for example, gives 140.
    const qreal y = flick->property("contentHeight").toReal() - flick->height();
    flick->setProperty("contentY", y);

    // Tap the reference to 离开 in the definition.
    QQuickItem *definition = nullptr;
    // A word can have several definitions; the one wanted has a link in it. Should more than one
    // match, the last is used.
    for (QQuickItem *d : h.items(QStringLiteral("definition"), h.currentPageItem())) {
        if (d->property("text").toString().contains(QStringLiteral("search:")))
            definition = d;
    }
    QVERIFY(definition);
    const QRegularExpressionMatch href =
        QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(definition->property("text").toString());
    QVERIFY(href.hasMatch());
    // Emits the signal with the link's own address, so the test does not depend on where the words
    // are laid out.
    QMetaObject::invokeMethod(definition, "linkActivated", Q_ARG(QString, href.captured(1)));
    QTRY_COMPARE(entryWord(), QStringLiteral("离开"));
    QCOMPARE(trailLength(), 1);
    // The same flickable now shows the new word, scrolled back to the top.
    QCOMPARE(flick->property("contentY").toReal(), 0.0);

    // A long chain: each word left behind costs a small record, not a page.
    QElapsedTimer chain;
    chain.start();
    for (int i = 1; i < 50; ++i) {
        const QString next = i % 2 ? QStringLiteral("去") : QStringLiteral("离开");
        follow(next);
        // Each word must be open before the next is followed, so that every step leaves one record
        // on the trail.
        QTRY_COMPARE(entryWord(), next);
    }
    // The time is only reported; no limit is set on it.
    qInfo() << "50 taps in" << chain.elapsed() << "ms";
    QCOMPARE(trailLength(), 50);
    // Fifty words deep there is still one details page, refilled for each word.
    QCOMPARE(h.items(QStringLiteral("detailsPage")).size(), 1);

    // Back walks the chain, by Esc, Alt+Left and the back arrow.
    for (int i = 49; i >= 1; --i) {
        // The remainder picks the way back: 49 clicks the arrow, 48 presses Alt+Left, 47 presses
        // Esc, and so on.
        if (i % 3 == 0)
            h.key(Qt::Key_Left, Qt::AltModifier);
        else if (i % 3 == 1)
            h.click(h.item(QStringLiteral("backButton")));
        else
            h.key(Qt::Key_Escape);
        // With i words left on the trail, an odd i shows 离开 and an even one 去: the tap opened 离开
        // at length 1, and the loop above opened 去 at length 2.
        QTRY_COMPARE(entryWord(), i % 2 ? QStringLiteral("离开") : QStringLiteral("去"));
        QCOMPARE(trailLength(), i);
    }
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(entryWord(), QStringLiteral("去"));
    QCOMPARE(trailLength(), 0);
    // At the place it was left.
    QTRY_COMPARE(flick->property("contentY").toReal(), y);

    // Then the result list, query and highlight as they were.
    h.key(Qt::Key_Escape);
    // With the trail empty, Back leaves the details page itself.
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QCOMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("去"));
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    QVERIFY(list->isVisible());
}

void TestSceneNavigation::linksAreReachableByKeyboard()
{
    // A meaning with two links, then the two character rows.
    QVERIFY(openNiHaoWithMeaning(QStringLiteral("see 離開|离开 [li2 kai1] or 走"),
                                 {QStringLiteral("離開|离开"), QStringLiteral("走")}));

    // Tab goes from control to control until it reaches the meaning; the
    // link the keyboard is on shows, and says where it leads.
    QQuickItem *focused = nullptr;
    // The limit of 30 makes the test fail, not run for ever, if Tab never gets to the meaning.
    for (int i = 0; i < 30; ++i) {
        h.key(Qt::Key_Tab);
        focused = h.view->activeFocusItem();
        if (focused && focused->objectName() == QLatin1String("definition"))
            break;
    }
    QVERIFY(focused && focused->objectName() == QLatin1String("definition"));
    // The link that has the keyboard is marked in the rich text itself, by bold and underline
    // around its anchor.
    QVERIFY2(focused->property("text").toString().contains(QStringLiteral("<b><u><a href")),
             qPrintable(focused->property("text").toString()));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Link);
    // Asks for the name anew at each call, since it changes with the link while the item stays the
    // same.
    auto name = [&] { return accessible->text(QAccessible::Name); };
    // The name uses the text as shown: 離開|离开 [li2 kai1] has become 离开 [lí kāi].
    QVERIFY2(name().startsWith(QStringLiteral("离开, link 1 of 2, in: see 离开 [lí kāi] or 走")), qPrintable(name()));

    // Tab moves within the meaning's links first, then to the next row;
    // Shift+Tab comes back to the last link, then the one before.
    h.key(Qt::Key_Tab);
    // The focus item does not change between links; only the name tells which link is current.
    QCOMPARE(h.view->activeFocusItem(), focused);
    QVERIFY2(name().startsWith(QStringLiteral("走, link 2 of 2")), qPrintable(name()));
    h.key(Qt::Key_Tab);
    QCOMPARE(h.view->activeFocusItem()->objectName(), QStringLiteral("componentCharacter"));
    h.key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(h.view->activeFocusItem(), focused);
    QVERIFY2(name().startsWith(QStringLiteral("走")), qPrintable(name()));
    h.key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(h.view->activeFocusItem(), focused);
    QVERIFY2(name().startsWith(QStringLiteral("离开")), qPrintable(name()));

    // Enter follows it.
    h.key(Qt::Key_Return);
    QTRY_COMPARE(entryWord(), QStringLiteral("离开"));
    QCOMPARE(trailLength(), 1);
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(entryWord(), QStringLiteral("你好"));
}

// Goes through the outcomes of following a word: several readings open the chooser, a named
// reading opens its entry directly, a word with no entry offers those that begin with it, and
// failing that a search starts.
void TestSceneNavigation::chooserOffersTheReadings()
{
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);

    // 好 alone has two readings: the chooser lists both, best first.
    follow(QStringLiteral("好"));
    QTRY_VERIFY(chooserOpen());
    // The word behind the chooser stays open until a choice is made.
    QCOMPARE(entryWord(), QStringLiteral("你好"));
    QTRY_COMPARE(h.items(QStringLiteral("chooserEntry")).size(), 2);
    // Esc closes it and stays on the word.
    h.key(Qt::Key_Escape);
    QTRY_VERIFY(!chooserOpen());
    QCOMPARE(entryWord(), QStringLiteral("你好"));
    QCOMPARE(h.currentPage(), QStringLiteral("detailsPage"));

    // Down and Enter choose the second.
    follow(QStringLiteral("好"));
    QTRY_VERIFY(chooserOpen());
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Return);
    // Both entries are written 好, so only the pinyin tells which one opened.
    QTRY_COMPARE(entryPinyin(), QStringLiteral("hào"));
    QVERIFY(!chooserOpen());
    // One, although 好 was followed twice: the chooser closed with Esc left nothing on the trail.
    QCOMPARE(trailLength(), 1);
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(entryWord(), QStringLiteral("你好"));

    // A reading named by the link opens that entry at once.
    follow(QStringLiteral("好"), QStringLiteral("hào"));
    QTRY_COMPARE(entryPinyin(), QStringLiteral("hào"));
    QVERIFY(!chooserOpen());
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(entryWord(), QStringLiteral("你好"));

    // No entry of that name: the words that start with it, by mouse.
    follow(QStringLiteral("苹"));
    QTRY_VERIFY(chooserOpen());
    // Even a single word that merely starts with 苹 is offered, not opened at once.
    QTRY_COMPARE(h.items(QStringLiteral("chooserEntry")).size(), 1);
    QVERIFY(h.item(QStringLiteral("chooserHeading"))->property("text").toString().contains(QStringLiteral("start")));
    h.click(h.item(QStringLiteral("chooserEntry")));
    QTRY_COMPARE(entryWord(), QStringLiteral("苹果"));

    // Nothing at all: a search for it.
    follow(QStringLiteral("没"));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QCOMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("没"));
}

void TestSceneNavigation::measureWordOpensItsEntry()
{
    QVERIFY(h.openFirstResult(QStringLiteral("人")) >= 0);
    QTRY_COMPARE(h.items(QStringLiteral("measureWord"), h.currentPageItem()).size(), 2);
    // 个 names three entries, but the measure word's reading picks one.
    h.click(h.items(QStringLiteral("measureWord"), h.currentPageItem()).at(0));
    QTRY_COMPARE(entryWord(), QStringLiteral("个"));
    // The pinyin shows that the right one of the entries written 个 was opened.
    QCOMPARE(entryPinyin(), QStringLiteral("gè"));
    QVERIFY(!chooserOpen());
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(entryWord(), QStringLiteral("人"));
}

void TestSceneNavigation::historyRecordsOpenedWordsNewestFirst()
{
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    h.key(Qt::Key_Escape);
    h.key(Qt::Key_Escape);
    QVERIFY(h.openFirstResult(QStringLiteral("人")) >= 0);
    follow(QStringLiteral("位"));
    QTRY_COMPARE(entryWord(), QStringLiteral("位"));
    // Written a moment after each opening.
    QTRY_COMPARE(historyWords(), (QStringList{"位", "人", "你好"}));

    // The start page lists them; opening one moves it to the top.
    h.key(Qt::Key_Escape);
    // One press goes from 位 back to 人, the next to the search page, and the last from the results
    // to the start page.
    h.key(Qt::Key_Escape);
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QTRY_COMPARE(h.items(QStringLiteral("recentEntry")).size(), 3);
    // By keyboard (the row may be below the fold of a small window).
    h.items(QStringLiteral("recentEntry")).at(2)->forceActiveFocus(Qt::TabFocusReason);
    // The list is newest first, so the row at index 2 is the oldest, 你好.
    h.key(Qt::Key_Return);
    QTRY_COMPARE(entryWord(), QStringLiteral("你好"));
    // 位 is still ahead of 人: going back to 人 with Esc did not count as opening it again.
    QTRY_COMPARE(historyWords(), (QStringList{"你好", "位", "人"}));

    // The History page: Enter opens, Delete removes one, Shift+Delete all.
    h.key(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("historyPage"));
    QQuickItem *list = h.item(QStringLiteral("historyList"));
    QTRY_COMPARE(list->property("count").toInt(), 3);
    // Moves from 你好 to 位, which Delete then removes. The highlight ends up on 人, the row that took
    // its place, and Enter opens that.
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Delete);
    QCOMPARE(historyWords(), (QStringList{"你好", "人"}));
    h.key(Qt::Key_Return);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QCOMPARE(entryWord(), QStringLiteral("人"));
    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("historyPage"));
    h.key(Qt::Key_Delete, Qt::ShiftModifier);
    QObject *confirm = h.root()->findChild<QObject *>(QStringLiteral("confirmClearHistory"));
    QVERIFY(confirm);
    // Clearing everything asks first, so the list is emptied only after the dialog is accepted.
    QTRY_VERIFY(confirm->property("opened").toBool());
    QMetaObject::invokeMethod(confirm, "accept");
    QTRY_COMPARE(list->property("count").toInt(), 0);
    QVERIFY(historyWords().isEmpty());
}

void TestSceneNavigation::foreignHistoryTableTurnsHistoryOff()
{
    // The scene is stopped before its settings file is changed from outside, and started again on
    // the same file.
    h.stop();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(h.settingsPath().toUtf8().constData(), &db), SQLITE_OK);
    // The DROP succeeds only if the first start created a history table, so this also checks that
    // there was one to replace.
    QCOMPARE(sqlite3_exec(db, "DROP TABLE history; CREATE TABLE history (word text)", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QVERIFY(h.start());

    QQuickItem *notice = nullptr;
    // The assignment sits inside the macro so that each retry looks the item up again; the extra
    // parentheses mark it as intended.
    QTRY_VERIFY((notice = h.item(QStringLiteral("historyNotice"))));
    QVERIFY(h.history->problem().length() > 0);
    // The rest of the app works.
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    QVERIFY(historyWords().isEmpty());
    h.key(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("historyPage"));
    // The history page has a notice of its own, hence the search within the current page.
    QVERIFY(h.item(QStringLiteral("historyNotice"), h.currentPageItem()));
}

void TestSceneNavigation::removedFavouriteCanBeUndone()
{
    const int wordsKey = h.openFirstResult(QStringLiteral("你好"));
    QVERIFY(wordsKey >= 0);
    // The same shortcut adds the word and, pressed again, removes it.
    h.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(h.settings->isFavourite(wordsKey));
    h.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!h.settings->isFavourite(wordsKey));
    QTRY_VERIFY(h.item(QStringLiteral("undoBar")));
    QVERIFY(h.item(QStringLiteral("undoMessage"))->property("text").toString().contains(QStringLiteral("你好")));
    h.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(h.settings->isFavourite(wordsKey));
    QTRY_VERIFY(!h.item(QStringLiteral("undoBar")));

    // From the favourites page, with the Undo button; the entry comes back
    // whole, and in its place, not after the word added later.
    h.settings->addFavourite(900001, QStringLiteral("後"), QStringLiteral("后"), QStringLiteral("hòu"),
                             QStringLiteral("4"), QStringLiteral("behind"));
    // The list now holds 你好 and then 后, so Delete on the favourites page acts on 你好, the first
    // row.
    h.key(Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("favouritesPage"));
    h.key(Qt::Key_Delete);
    QVERIFY(!h.settings->isFavourite(wordsKey));
    QTRY_VERIFY(h.item(QStringLiteral("undoButton")));
    h.click(h.item(QStringLiteral("undoButton")));
    QVERIFY(h.settings->isFavourite(wordsKey));
    QObject *back = h.settings->favouritesList()->get(0);
    QCOMPARE(back->property("simplified").toString(), QStringLiteral("你好"));
    // The meaning has survived the removal, not just the key and the word.
    QCOMPARE(back->property("english").toString(), QStringLiteral("hello; hi"));
    QCOMPARE(h.settings->favouritesList()->get(1)->property("simplified").toString(), QStringLiteral("后"));
    // Ctrl+Z does nothing once the offer is gone.
    h.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.settings->favouritesList()->count(), 2);
}

void TestSceneNavigation::previewsShowTheReadersScriptAndToneMarks_data()
{
    // The column names and types have to match the QFETCH lines of the test.
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<QString>("preview");

    // Both rows expect the same reference, stored as 離開|离开 [li2 kai1]: the form after the bar for
    // simplified, the one before it for traditional.
    QTest::newRow("simplified") << false << QStringLiteral("see 离开 [lí kāi]");
    QTest::newRow("traditional") << true << QStringLiteral("see 離開 [lí kāi]");
}

void TestSceneNavigation::previewsShowTheReadersScriptAndToneMarks()
{
    QFETCH(bool, traditional);
    QFETCH(QString, preview);

    // Set before the search, so the results are made with the chosen script.
    h.settings->setUseTraditional(traditional);
    h.type(QStringLiteral("去"));
    h.key(Qt::Key_Return);
    QTRY_VERIFY(!h.rootProperty("searchPending").toBool());
    QQuickItem *english = nullptr;
    QTRY_VERIFY((english = h.item(QStringLiteral("entryEnglish"))));
    QVERIFY2(english->property("text").toString().contains(preview),
             qPrintable(english->property("text").toString()));
    // A bar left in the text would mean that both forms were shown.
    QVERIFY(!english->property("text").toString().contains(QLatin1Char('|')));
}

void TestSceneNavigation::pagesShowBracketedPinyinAndOwnReadings()
{
    // Tone numbers in brackets read as tone marks.
    QVERIFY(openNiHaoWithMeaning(QStringLiteral("Taiwan pr. [bu4fèn]; [qi3 chuang2 hao4]"), {}));
    // Looks the item up at each call, as the wait below repeats it, and gives an empty string
    // while there is none.
    auto definition = [&] {
        QQuickItem *item = h.item(QStringLiteral("definition"), h.currentPageItem());
        return item ? item->property("text").toString() : QString();
    };
    // Only the numbered syllable changes: bu4 becomes bù, and fèn, which already has its mark,
    // stays.
    QTRY_VERIFY2(definition().contains(QStringLiteral("[bùfèn]")), qPrintable(definition()));
    QVERIFY2(definition().contains(QStringLiteral("[qǐ chuáng hào]")), qPrintable(definition()));

    // A character whose own reading differs shows both.
    QTRY_VERIFY(h.rootProperty("characterReadings").value<QJSValue>().property("length").toInt() == 2);
    QVERIFY(!h.item(QStringLiteral("readingNote"), h.currentPageItem()));
    // nǐ agrees with the word's pinyin and hào does not, as the word has hǎo, so the second row is
    // the one to get a note.
    QMetaObject::invokeMethod(
        h.root(), "onCharacterReadingsFound",
        Q_ARG(QVariant, QVariant(QStringLiteral(
                            "{\"characters\": \"你好\", \"pinyin\": \"nǐ hǎo\", \"readings\": [\"nǐ\", \"hào\"]}"))));
    QQuickItem *second = h.items(QStringLiteral("componentCharacter"), h.currentPageItem()).at(1);
    QTRY_VERIFY(h.item(QStringLiteral("readingNote"), second));
    QCOMPARE(h.item(QStringLiteral("readingNote"), second)->property("text").toString(),
             QStringLiteral("in this word: hǎo"));
    // The row itself gives the character's own reading; the one used in the word is left to the
    // note.
    QCOMPARE(h.item(QStringLiteral("rowPinyin"), second)->property("text").toString(), QStringLiteral("hào"));
}

void TestSceneNavigation::noResultsForALongPasteStaysOnOneLine()
{
    QString paste;
    for (int i = 0; i < 40; ++i)
        paste += QStringLiteral("qqqqz ");
    // Forty times six characters, less the last space, makes a query of 239 characters, far wider
    // than the label.
    h.type(paste.trimmed());
    h.key(Qt::Key_Return);
    QQuickItem *label = nullptr;
    QTRY_VERIFY((label = h.item(QStringLiteral("noResultsLabel"))));
    QCOMPARE(label->property("lineCount").toInt(), 1);
    // The text element reports that it cut the text, so the single line comes from shortening and
    // not from a message that happened to fit.
    QVERIFY(label->property("truncated").toBool());
}

void TestSceneNavigation::exampleQueriesSearch()
{
    // The signal is declared in QML and has no C++ member to point to, so the spy takes its
    // signature as a string. It is set up before the click so as not to miss the search.
    QSignalSpy english(h.root(), SIGNAL(searchAsync(QString,int)));
    QTRY_VERIFY(!h.items(QStringLiteral("exampleQuery")).isEmpty());
    h.click(h.items(QStringLiteral("exampleQuery")).at(0));
    // One click must start exactly one search.
    QTRY_COMPARE(english.count(), 1);
    QCOMPARE(english.at(0).at(0).toString(), QStringLiteral("happy"));
    QCOMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("happy"));
}

// Supplies main(), which creates the application and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestSceneNavigation)
#include "tst_scene_navigation.moc"
