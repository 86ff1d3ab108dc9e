/*
 * Checks the scene from outside: keys, clicks and direct calls go in, and signals, root
 * properties, named items and stored settings are read back. One SceneHarness serves the whole
 * class, but its window, engine and settings file are rebuilt around every test function and every
 * data row, so nothing a test stores reaches the next. Requests and answers cross between scene
 * and engine over queued connections, so a check on an answer waits with QTRY, while a check on
 * what a key press does at once uses plain QCOMPARE or QVERIFY. Items are found by objectName, so
 * renaming one in the QML breaks the tests that look for it.
 */
#include <QMetaMethod>
#include <QPointer>
#include <QtTest>

#include "sceneharness.h"

// The real scene wired exactly as start-up wires it, to a real engine over
// the fixture database and to a settings file of the test's own, driven
// through the keyboard and the mouse.
class TestScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init()
    {
        // Has to come before start(), which takes the settings path from the current home; the
        // other way round the scene would open the previous test's file, favourites and all.
        h.newHome();
        QVERIFY(h.start());
    }
    // Deletes the scene before the engine and settings it binds to. stop() copes with members that
    // are still null, so a start() that gave up early can be cleaned up too.
    void cleanup() { h.stop(); }

    void rootOffersTheContract_data();
    void rootOffersTheContract();
    void typingSearchesAfterAPause_data();
    void typingSearchesAfterAPause();
    void enterSearchesAtOnce();
    void clearingTheQueryShowsTheWelcome();
    void resultsOpenIntoDetails();
    void headingSaysWhatTheListIs();
    void detailsShowCharactersAndMeasureWords();
    void unreadableOrStalePayloadsAreIgnored();
    void referenceLinkOpensPreferredForm_data();
    void referenceLinkOpensPreferredForm();
    void pinyinTakesToneColours_data();
    void pinyinTakesToneColours();
    void favouriteStarFollowsSettings();
    void keyboardMovesBetweenPages();
    void settingsPageWritesSettings();
    void modelObjectsSurviveGarbageCollection();
    void quitShortcutClosesWindow();

private:
    SceneHarness h;
};

void TestScene::initTestCase()
{
    // The types have to be registered before the first scene loads. The same call installs the
    // message handler that turns a QML engine warning into a failure of the running test.
    SceneHarness::registerTypes();
    // A failure in initTestCase() keeps the test functions from running, so a missing fixture or
    // scene file is reported once instead of in every test.
    QVERIFY(QFileInfo::exists(QStringLiteral(PB_FIXTURE_DB)));
    QVERIFY(QFileInfo::exists(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml")));
}

// These are signatures SceneHarness::start() connects by string, which the compiler can't check:
// five signals going out to the engine and two functions taking its answers. An untyped parameter
// of a QML function appears as QVariant, hence that type in the last two rows.
void TestScene::rootOffersTheContract_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<int>("methodType");

    QTest::newRow("matchChineseAsync") << QByteArray("matchChineseAsync(QString)")
                                       << int(QMetaMethod::Signal);
    QTest::newRow("matchEnglishAsync") << QByteArray("matchEnglishAsync(QString)")
                                       << int(QMetaMethod::Signal);
    QTest::newRow("searchAsync") << QByteArray("searchAsync(QString,int)")
                                 << int(QMetaMethod::Signal);
    QTest::newRow("searchAsTypedAsync") << QByteArray("searchAsTypedAsync(QString,int)")
                                        << int(QMetaMethod::Signal);
    QTest::newRow("requestDetailsAsync") << QByteArray("requestDetailsAsync(int)")
                                         << int(QMetaMethod::Signal);
    QTest::newRow("onExtraInfoChanged") << QByteArray("onExtraInfoChanged(QVariant)")
                                        << int(QMetaMethod::Slot);
    QTest::newRow("classifiersChanged") << QByteArray("classifiersChanged(QVariant)")
                                        << int(QMetaMethod::Slot);
}

void TestScene::rootOffersTheContract()
{
    QFETCH(QByteArray, signature);
    QFETCH(int, methodType);

    const QMetaObject *meta = h.root()->metaObject();
    // indexOfMethod() compares text exactly and gives -1 for no match, so the signature is first
    // brought to the spelling the meta-object stores.
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature));
    QVERIFY2(index >= 0, signature.constData());
    // The lookup finds signals and functions alike; only the type tells a signal the scene can
    // emit from a function of the same name.
    QCOMPARE(int(meta->method(index).methodType()), methodType);
}

void TestScene::typingSearchesAfterAPause_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query");

    // The text goes out as typed, with the chosen kind; the engine reads it.
    QTest::newRow("english word") << int(SearchKind::Auto) << "hello" << "hello";
    // Spaces at both ends are dropped before sending: six characters typed, three sent. Those
    // inside stay, as the tone numbers row shows.
    QTest::newRow("surrounding spaces") << int(SearchKind::Auto) << "  tea " << "tea";
    // "/" focuses the field from elsewhere, but inside it is text.
    QTest::newRow("slash") << int(SearchKind::Auto) << "km/h" << "km/h";
    QTest::newRow("english only") << int(SearchKind::English) << "hello" << "hello";
    QTest::newRow("chinese only") << int(SearchKind::Chinese) << "hao" << "hao";
    // Text with any character beyond ASCII reaches the field as a single input method commit, not
    // key by key.
    QTest::newRow("characters") << int(SearchKind::Auto) << "你好" << "你好";
    // The kind is English although the text is pinyin: the scene must pass on the chosen kind and
    // not correct it.
    QTest::newRow("tone numbers") << int(SearchKind::English) << "ni3 hao3" << "ni3 hao3";
    QTest::newRow("measure word") << int(SearchKind::Auto) << "CL:个" << "CL:个";
}

void TestScene::typingSearchesAfterAPause()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, query);

    // Set before the spy exists, so that a request set off by the change itself would not be
    // counted.
    h.settings->searchKind()->setMode(mode);
    QSignalSpy searches(h.root(), SIGNAL(searchAsync(QString,int)));

    h.type(typed);
    // Nothing goes out while the user is still typing...
    QCOMPARE(searches.count(), 0);
    // ...then one request for the whole text, not one per keystroke.
    QTRY_VERIFY(searches.count() >= 1);
    // A slow machine may pause long enough between two keys to send a part of the text, so a few
    // requests are allowed, but fewer than the characters typed: at most four for "hello", and
    // exactly one for 你好. The last one is then compared.
    QVERIFY(searches.count() < typed.size());
    QCOMPARE(searches.last().at(0).toString(), query);
    QCOMPARE(searches.last().at(1).toInt(), mode);
    // Lets the search finish, so that cleanup() does not take the engine away in the middle of it.
    QTRY_VERIFY(!h.rootProperty("searching").toBool());
}

void TestScene::enterSearchesAtOnce()
{
    QSignalSpy english(h.root(), SIGNAL(searchAsync(QString,int)));
    h.type(QStringLiteral("hel"));
    h.key(Qt::Key_Return);
    // No waiting here: the request has to be out by the time the key click returns.
    QCOMPARE(english.count(), 1);
    QCOMPARE(english.at(0).at(0).toString(), QStringLiteral("hel"));
    // The pending pause-search was dropped with it.
    QTest::qWait(400);
    QCOMPARE(english.count(), 1);
}

void TestScene::clearingTheQueryShowsTheWelcome()
{
    QSignalSpy english(h.root(), SIGNAL(searchAsync(QString,int)));
    h.type(QStringLiteral("hello"));
    h.key(Qt::Key_Return);
    QTRY_COMPARE(h.rootProperty("lastQuery").toString(), QStringLiteral("hello"));
    QQuickItem *list = nullptr;
    // The assignment is repeated on every try until the item is found. item() returns visible
    // items only, so a non-null result also proves that the list is showing.
    QTRY_VERIFY((list = h.item(QStringLiteral("resultList"))));

    h.key(Qt::Key_Escape);

    QCOMPARE(h.rootProperty("lastQuery").toString(), QString());
    QCOMPARE(h.item(QStringLiteral("searchField"))->property("text").toString(), QString());
    // Asked of the pointer kept from before, because item() would return null for a hidden list
    // and could not tell hidden from gone.
    QVERIFY(!list->isVisible());
    // An empty query is never sent.
    QTest::qWait(300);
    // Still the one request that Return sent for "hello".
    QCOMPARE(english.count(), 1);
}

void TestScene::resultsOpenIntoDetails()
{
    const int wordsKey = h.openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);

    // The page opens before the engine has answered, so the extra information has to be waited for
    // even though openFirstResult() saw the page arrive.
    QTRY_VERIFY(h.rootProperty("detailInfo").value<QJSValue>().isObject());
    QCOMPARE(h.rootProperty("detailInfo").value<QJSValue>().property("wordsKey").toInt(), wordsKey);
    // Lookups below start from this page, so that an item of the same name elsewhere in the window
    // is not picked up.
    QQuickItem *page = h.currentPageItem();
    // A JavaScript object held by a QML property comes out as a QJSValue and must be turned into a
    // variant before it can be read as a map.
    const QVariantMap entry = h.rootProperty("entry").value<QJSValue>().toVariant().toMap();
    QCOMPARE(entry.value(QStringLiteral("wordsKey")).toInt(), wordsKey);
    QCOMPARE(h.item(QStringLiteral("headword"), page)->property("text").toString(),
             entry.value(QStringLiteral("simplified")).toString());
    QTRY_VERIFY(!h.items(QStringLiteral("definition"), page).isEmpty());
    QVERIFY(h.items(QStringLiteral("definition"), page).first()->property("text").toString()
                .contains(QStringLiteral("hello")));

    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
}

void TestScene::headingSaysWhatTheListIs()
{
    // A sentence no entry matches is listed word by word, and says so.
    h.type(QStringLiteral("人你好"));
    h.key(Qt::Key_Return);
    QQuickItem *heading = nullptr;
    QTRY_VERIFY((heading = h.item(QStringLiteral("resultsHeading"))));
    // Three characters make two words, 人 and 你好. The heading can be visible before its text is
    // final, so the text is waited for separately.
    QTRY_COMPARE(heading->property("text").toString(), QStringLiteral("The sentence, word by word: 2 words"));

    // Clears the field; otherwise "hello" would be added to the sentence already there.
    h.key(Qt::Key_Escape);
    h.type(QStringLiteral("hello"));
    h.key(Qt::Key_Return);
    QTRY_VERIFY((heading = h.item(QStringLiteral("resultsHeading"))));
    // The number of matches is left to the fixture; only the wording for one or for several is
    // fixed.
    QTRY_VERIFY(heading->property("text").toString().endsWith(QStringLiteral(" results"))
                || heading->property("text").toString() == QStringLiteral("1 result"));
}

void TestScene::detailsShowCharactersAndMeasureWords()
{
    // 人 takes two measure words; 你好 has two characters of its own.
    QVERIFY(h.openFirstResult(QStringLiteral("人")) >= 0);
    QTRY_COMPARE(h.items(QStringLiteral("measureWord"), h.currentPageItem()).size(), 2);

    // The first Escape leaves the details page and the second clears the query, so that
    // openFirstResult() types into an empty field.
    h.key(Qt::Key_Escape);
    h.key(Qt::Key_Escape);
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    QTRY_COMPARE(h.items(QStringLiteral("componentCharacter"), h.currentPageItem()).size(), 2);
    QVERIFY(h.items(QStringLiteral("measureWord"), h.currentPageItem()).isEmpty());

    // Tapping a character opens it: of 好's two readings, the one it has in 你好.
    QSignalSpy chinese(h.root(), SIGNAL(searchAsync(QString,int)));
    // Index 1 is the second character, 好. The page stays the same and only its entry changes,
    // which is why the reading is waited for and not a page change.
    h.click(h.items(QStringLiteral("componentCharacter"), h.currentPageItem()).at(1));
    QTRY_COMPARE(h.rootProperty("entry").value<QJSValue>().property("pinyin").toString(),
                 QStringLiteral("hǎo"));
    QCOMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    // The character is opened directly, without a search request.
    QCOMPARE(chinese.count(), 0);
}

// The extra information carries a wordsKey but the measure words that follow it carry none, so the
// scene can tell whose they are only from the payload before them. Each step sends such a pair
// with one half spoiled, and the last sends a good pair.
void TestScene::unreadableOrStalePayloadsAreIgnored()
{
    const int wordsKey = h.openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);
    // The engine's own answer has to be in first; arriving later, it would overwrite the payloads
    // sent by hand below.
    QTRY_VERIFY(h.rootProperty("measureWordsLoaded").toBool());
    const QString current = QStringLiteral(
        "{\"wordsKey\": %1,\n\"english\": [{ \"english\": \"greeting\", \"inlineChinese\": []}],\n"
        "\"chinese\": {\n \"alsoWritten\": \"\", \n \"alsoPronounced\": \"\"\n}\n}").arg(wordsKey);
    // Raises the key by one and leaves the rest alike: with key 12, "12," becomes "13,". The comma
    // ties the match to the end of the number.
    const QString stale = QString(current).replace(QString::number(wordsKey) + QLatin1Char(','),
                                                   QString::number(wordsKey + 1) + QLatin1Char(','));
    const QString measureWords = QStringLiteral(
        "[{ \"traditional\": \"個\", \"simplified\": \"个\", \"pinyin\": \"gè\", "
        "\"toneNums\": \"4\", \"english\": \"classifier for people\" }]");

    // Calls the scene directly on this thread, so its effect is there when send() returns. A
    // QVERIFY that fails in here leaves only the lambda, but the test is still marked as failed.
    auto send = [&](const char *method, const QString &payload) {
        QVERIFY(QMetaObject::invokeMethod(h.root(), method, Q_ARG(QVariant, QVariant(payload))));
    };
    auto measureWordCount = [&] {
        return h.rootProperty("measureWords").value<QJSValue>().property("length").toInt();
    };

    // Not JSON at all: nothing changes, and the next measure words are not
    // taken for this entry's.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable extra information")));
    // The warning has to be announced before the call that logs it, and the test also fails if it
    // never comes.
    send("onExtraInfoChanged", QStringLiteral("{not json"));
    send("classifiersChanged", measureWords);
    QCOMPARE(measureWordCount(), 0);

    // Another entry's payload, and the measure words sent with it.
    send("onExtraInfoChanged", stale);
    send("classifiersChanged", measureWords);
    // The stale payload must not replace the information already shown.
    QCOMPARE(h.rootProperty("detailInfo").value<QJSValue>().property("wordsKey").toInt(), wordsKey);
    QCOMPARE(measureWordCount(), 0);

    // This entry's payload, then measure words that are not JSON.
    send("onExtraInfoChanged", current);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable measure words")));
    send("classifiersChanged", QStringLiteral("[{"));
    QCOMPARE(measureWordCount(), 0);
    // Unreadable measure words do not undo the good payload before them: its single definition is
    // on the page. The items are made after the property changes, hence the wait.
    QTRY_COMPARE(h.items(QStringLiteral("definition"), h.currentPageItem()).size(), 1);
    QCOMPARE(h.items(QStringLiteral("definition"), h.currentPageItem()).first()->property("text").toString(),
             QStringLiteral("greeting"));

    // This entry's payload and its measure words.
    send("onExtraInfoChanged", current);
    send("classifiersChanged", measureWords);
    QCOMPARE(measureWordCount(), 1);
    QTRY_COMPARE(h.items(QStringLiteral("measureWord"), h.currentPageItem()).size(), 1);
}

void TestScene::referenceLinkOpensPreferredForm_data()
{
    QTest::addColumn<bool>("traditional");
    QTest::addColumn<QString>("word");

    QTest::newRow("simplified") << false << QStringLiteral("离开");
    QTest::newRow("traditional") << true << QStringLiteral("離開");
}

void TestScene::referenceLinkOpensPreferredForm()
{
    QFETCH(bool, traditional);
    QFETCH(QString, word);

    // Set before the entry opens, so the page is built with the chosen script from the start.
    h.settings->setUseTraditional(traditional);
    const int wordsKey = h.openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);
    // As the engine's real answer would replace the payload below, it is let in first.
    QTRY_VERIFY(h.rootProperty("measureWordsLoaded").toBool());
    // A reference as the dictionary writes it: traditional form, bar, simplified form, then the
    // reading with tone numbers in brackets.
    const QString payload = QStringLiteral(
        "{\"wordsKey\": %1,\n\"english\": [{ \"english\": \"see 離開|离开 [li2 kai1]\", "
        "\"inlineChinese\": [\"離開|离开\"]}],\n"
        "\"chinese\": {\n \"alsoWritten\": \"\", \n \"alsoPronounced\": \"\"\n}\n}").arg(wordsKey);
    QVERIFY(QMetaObject::invokeMethod(h.root(), "onExtraInfoChanged", Q_ARG(QVariant, QVariant(payload))));

    // The link names the form of the reader's script and the reading that
    // follows it, in tone marks.
    QQuickItem *definition = nullptr;
    QTRY_VERIFY((definition = h.item(QStringLiteral("definition"), h.currentPageItem())));
    // The word and its reading are percent-encoded separately and joined by a bare "#", so neither
    // can be mistaken for the separator. li2 kai1 has become lí kāi, its space encoded as %20.
    const QString link = QStringLiteral("search:") + QString::fromUtf8(QUrl::toPercentEncoding(word))
                         + QLatin1Char('#') + QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("lí kāi")));
    QVERIFY2(definition->property("text").toString().contains(QStringLiteral("href=\"%1\"").arg(link)),
             qPrintable(definition->property("text").toString()));

    // Following it opens the word's own page; nothing is searched.
    QSignalSpy chinese(h.root(), SIGNAL(searchAsync(QString,int)));
    // Emits the signal the text item gives for a tapped link, which saves finding where on screen
    // the link was laid out.
    QVERIFY(QMetaObject::invokeMethod(definition, "linkActivated", Q_ARG(QString, link)));
    // The simplified form is expected in both rows: the setting chooses the form the link names,
    // while both forms lead to the same entry.
    QTRY_COMPARE(h.rootProperty("entry").value<QJSValue>().property("simplified").toString(),
                 QStringLiteral("离开"));
    QCOMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QCOMPARE(chinese.count(), 0);
}

void TestScene::pinyinTakesToneColours_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("pinyin");

    // A word's syllables joined, as textbooks write them.
    QTest::newRow("off") << false << QStringLiteral("nǐhǎo");
    QTest::newRow("on") << true
                        << QStringLiteral("<font color=\"#218c17\">nǐ</font>"
                                          "<font color=\"#abcdef\">hǎo</font>");
}

void TestScene::pinyinTakesToneColours()
{
    QFETCH(bool, enabled);
    QFETCH(QString, pinyin);

    h.settings->setToneColorsEnabled(enabled);
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    // Fetched before the colour changes and read again afterwards, so the check covers a label
    // already on screen, not one built with the new colour.
    QQuickItem *label = h.item(QStringLiteral("pinyin"), h.currentPageItem());
    QVERIFY(label);
    // Both syllables are tone 3: changing that colour recolours them at once.
    h.settings->setTone3Color(QStringLiteral("#abcdef"));
    // The row's first colour is swapped for the new one, which leaves both syllables in #abcdef.
    // With colours off the text has no markup and must stay as it was.
    const QString expected = enabled ? QString(pinyin).replace(QStringLiteral("#218c17"),
                                                                QStringLiteral("#abcdef"))
                                     : pinyin;
    QCOMPARE(label->property("text").toString(), expected);
}

void TestScene::favouriteStarFollowsSettings()
{
    const int wordsKey = h.openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);
    QQuickItem *star = h.item(QStringLiteral("favouriteButton"), h.currentPageItem());
    QVERIFY(star);
    // The hollow star means not a favourite; the filled one, U+2605, means it is.
    QCOMPARE(star->property("text").toString(), QStringLiteral("\u2606"));

    h.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(h.settings->isFavourite(wordsKey));
    QCOMPARE(star->property("text").toString(), QStringLiteral("\u2605"));

    // Changed behind the page's back: the star follows.
    h.settings->removeFavourite(wordsKey);
    QCOMPARE(star->property("text").toString(), QStringLiteral("\u2606"));

    h.click(star);
    QVERIFY(h.settings->isFavourite(wordsKey));
    // Added, removed and added again, the word is listed once.
    QCOMPARE(h.settings->favouritesList()->count(), 1);

    h.key(Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("favouritesPage"));
    QQuickItem *list = h.item(QStringLiteral("favouritesList"));
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 1);

    // Delete removes the highlighted favourite.
    h.key(Qt::Key_Delete);
    // The setting is gone as soon as the key is handled; the list on the page may follow a little
    // later.
    QVERIFY(!h.settings->isFavourite(wordsKey));
    QTRY_COMPARE(list->property("count").toInt(), 0);
}

void TestScene::keyboardMovesBetweenPages()
{
    h.type(QStringLiteral("hello"));
    h.key(Qt::Key_Return);
    QTRY_VERIFY(!h.rootProperty("searchPending").toBool());
    QQuickItem *list = h.item(QStringLiteral("resultList"));
    // The moves below need two rows.
    QVERIFY(list && list->property("count").toInt() >= 2);
    // No row is highlighted after a search. Two Downs go from -1 over 0 to 1, and Up goes back to
    // 0.
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    h.key(Qt::Key_Down);
    h.key(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    h.key(Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), 0);

    // One walk, each step starting on the page where the last one ended. Escape leads to the
    // search page even when settings were opened from favourites, or favourites from details, and
    // not to the page before.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *page;
    } steps[] = {
        {Qt::Key_D, Qt::ControlModifier, "favouritesPage"},
        {Qt::Key_Comma, Qt::ControlModifier, "settingsPage"},
        {Qt::Key_Escape, Qt::NoModifier, "searchPage"},
        {Qt::Key_Return, Qt::NoModifier, "detailsPage"},
        {Qt::Key_D, Qt::ControlModifier, "favouritesPage"},
        {Qt::Key_Escape, Qt::NoModifier, "searchPage"},
    };
    for (const auto &step : steps) {
        h.key(step.key, step.modifiers);
        // currentPage() is empty while the stack is moving, so this also holds back the next key
        // until the transition is over.
        QTRY_COMPARE(h.currentPage(), QString::fromLatin1(step.page));
    }

    // Ctrl+F comes back to the field from anywhere; Ctrl+T switches the
    // kind of search and runs it again.
    h.key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("settingsPage"));
    h.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    QTRY_VERIFY(h.item(QStringLiteral("searchField"))->hasActiveFocus());

    // Created only now, so it counts just the searches that Ctrl+T sets off, one for each press.
    QSignalSpy searches(h.root(), SIGNAL(searchAsync(QString,int)));
    h.key(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(h.settings->searchKind()->mode(), int(SearchKind::English));
    h.key(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(h.settings->searchKind()->mode(), int(SearchKind::Chinese));
    QVERIFY(h.settings->searchByChinese());
    QCOMPARE(searches.count(), 2);
    QCOMPARE(searches.at(1).at(0).toString(), QStringLiteral("hello"));
    QCOMPARE(searches.at(1).at(1).toInt(), int(SearchKind::Chinese));
}

void TestScene::settingsPageWritesSettings()
{
    h.key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("settingsPage"));
    QQuickItem *page = h.currentPageItem();

    // The search kind: a choice of three, Auto first.
    QVERIFY(h.item(QStringLiteral("searchKindAuto"), page)->property("checked").toBool());
    h.click(h.item(QStringLiteral("searchKindChinese"), page));
    QCOMPARE(h.settings->searchKind()->mode(), int(SearchKind::Chinese));
    QVERIFY(h.item(QStringLiteral("searchKindChinese"), page)->property("checked").toBool());
    QVERIFY(!h.item(QStringLiteral("searchKindAuto"), page)->property("checked").toBool());

    // Pairs each switch with the getter of the setting it should write, so that one loop checks
    // both sides.
    const struct {
        const char *name;
        bool (Settings::*read)() const;
    } switches[] = {
        {"useTraditionalSwitch", &Settings::useTraditional},
        {"toneColorsSwitch", &Settings::toneColorsEnabled},
    };
    for (const auto &s : switches) {
        QQuickItem *control = h.item(QString::fromLatin1(s.name), page);
        QVERIFY2(control, s.name);
        // Must be off to begin with, as in a new settings file; otherwise the click would turn it
        // off and the check after it would mean nothing.
        QVERIFY(!(h.settings->*s.read)());
        h.click(control);
        QVERIFY2((h.settings->*s.read)(), s.name);
        QVERIFY(control->property("checked").toBool());
    }

    // A typed colour is stored when editing ends; one that is not a colour is not.
    QQuickItem *field = h.item(QStringLiteral("toneColorField2"), page);
    QVERIFY(field);
    field->forceActiveFocus();
    // Typing then replaces the colour in the field instead of adding to it.
    QMetaObject::invokeMethod(field, "selectAll");
    h.type(QStringLiteral("#00ff00"));
    h.key(Qt::Key_Return);
    QCOMPARE(h.settings->tone2Color(), QStringLiteral("#00ff00"));
    QMetaObject::invokeMethod(field, "selectAll");
    h.type(QStringLiteral("#12"));
    h.key(Qt::Key_Return);
    // Two hex digits make no colour, so the value stored before stays.
    QCOMPARE(h.settings->tone2Color(), QStringLiteral("#00ff00"));

    QQuickItem *preview = h.item(QStringLiteral("tonePreview"), page);
    QVERIFY(preview);
    // má is the second tone, so it takes the colour just stored, not the rejected text.
    QVERIFY(preview->property("text").toString().contains(QStringLiteral("<font color=\"#00ff00\">má</font>")));
}

// Showing an entry's characters must not hand the records to the JavaScript
// engine: once the page is gone its collector would delete them under the
// model, which deletes them again.
void TestScene::modelObjectsSurviveGarbageCollection()
{
    QVERIFY(h.openFirstResult(QStringLiteral("你好")) >= 0);
    QTRY_COMPARE(h.items(QStringLiteral("componentCharacter"), h.currentPageItem()).size(), 2);
    // A QPointer turns null when its object is deleted, so the records can be checked later
    // without touching freed memory.
    const QList<QPointer<QObject>> records{h.dict->componentCharactersModel()->get(0),
                                           h.dict->componentCharactersModel()->get(1)};

    h.key(Qt::Key_Escape);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("searchPage"));
    for (int i = 0; i < 3; ++i) {
        h.view->engine()->collectGarbage();
        // What the collector deletes goes from the event loop.
        QTest::qWait(20);
    }
    for (const QPointer<QObject> &record : records)
        QVERIFY(record);

    // The model still owns and deletes them.
    h.key(Qt::Key_Escape);
    // Opening another entry refills the model, which has to delete the old records. Without this
    // half, records that were simply leaked would pass the check above.
    QVERIFY(h.openFirstResult(QStringLiteral("您好")) >= 0);
    QTRY_VERIFY(!records.at(0) && !records.at(1));
}

void TestScene::quitShortcutClosesWindow()
{
    QVERIFY(h.view->isVisible());
    h.key(Qt::Key_Q, Qt::ControlModifier);
    // The window is only hidden, not deleted: the harness still owns it, and cleanup() deletes it.
    QTRY_VERIFY(!h.view->isVisible());
}

QTEST_MAIN(TestScene)
#include "tst_scene.moc"
