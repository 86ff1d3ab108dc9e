#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <sqlite3.h>

#include "qmlwarningcheck.h"
#include "dictdb.h"
#include "handwriting.h"
#include "hskchoice.h"
#include "qmlapplicationviewer.h"
#include "qobjectlistmodel.h"
#include "searchresult.h"
#include "settings.h"
#include "speaker.h"
#include "study.h"
#include "studystore.h"

// The flashcards in the real scene, wired as start-up wires them: the due
// count on the start page, a review session by keyboard, the statistics,
// "Add to study" on a word's page and its undo, one card per word, the card
// browser, the tone drill, HSK decks, and study turned off by a foreign
// table. Any QML warning fails a test.
class TestSceneStudy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reviewSessionByKeyboard();
    void addToStudyFromTheWordPage();
    void addToStudyWhileTheFileIsHeld();
    void siblingsNeverInOneSession();
    void browserSuspendDeleteUndo();
    void toneDrillFeedsSchedulingAndStatistics();
    void hskDeckAndCountsAfterASession();
    void hskDecksFollowTheChosenList();
    void countsAfterTheSessionThatUsedThem();
    void browserSortsByLapsesAndResets();
    void browserReadsMoreAsItScrolls();
    void toneDrillSaysTheWordAndHidesIt();
    void cardsSayTheirWordWhenAsked();
    void foreignTableTurnsStudyOffVisibly();
    void statisticsOfAMonth();
    void importAListInTheBackground();

private:
    void start(const char *settingsSql = nullptr);
    QString currentPage() const;
    QQuickItem *item(const QString &objectName) const;
    QString text(const QString &objectName) const;
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void addWord(const char *simplified);
    // Searches for the word and opens its first result, as a learner does.
    bool openWordPage(const QString &word);
    int rowCount() const;
    QObject *root() const { return m_view->rootObject(); }
    // With PB_SCREENSHOT_DIR set, saves the window there for the README.
    void screenshot(const QString &name);

    QScopedPointer<QTemporaryDir> m_home;
    QString m_settingsPath;
    QmlApplicationViewer *m_view = nullptr;
    DictDb *m_dict = nullptr;
    Settings *m_settings = nullptr;
    Study *m_study = nullptr;
    Handwriting *m_handwriting = nullptr;
    Speaker *m_speaker = nullptr;
    HskChoice *m_hskChoice = nullptr;
    // The study's clock: tests move it to see tomorrow's cards.
    qint64 m_now = 0;
};

void TestSceneStudy::initTestCase()
{
    QmlWarningCheck::install();
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
}

void TestSceneStudy::init()
{
    // What the scene says (file, binding loop, reference or type error);
    // the audio system's own complaints where there is none are not its.
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral("\\.qml|QML|qrc:|ReferenceError|TypeError|[Bb]inding loop")));
}

void TestSceneStudy::start(const char *settingsSql)
{
    m_home.reset(new QTemporaryDir);
    m_settingsPath = m_home->filePath(QStringLiteral("settings.db"));
    m_settings = new Settings(m_settingsPath);
    if (settingsSql) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(m_settingsPath.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, settingsSql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    m_dict = new DictDb(QStringLiteral(PB_FIXTURE_DB));
    m_study = new Study(m_settingsPath, QStringLiteral(PB_FIXTURE_DB), m_settings);
    m_now = QDateTime::currentMSecsSinceEpoch();
    m_study->setClock([this] { return m_now; });
    m_handwriting = new Handwriting(QStringLiteral(PB_FIXTURE_DB), QStringLiteral(PB_FIXTURE_DB));
    m_hskChoice = new HskChoice(m_settingsPath);
    m_view = new QmlApplicationViewer;
    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("dict"), m_dict->status());
    context->setContextProperty(QStringLiteral("searchResults"), m_dict->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), m_dict->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), m_settings);
    context->setContextProperty(QStringLiteral("study"), m_study);
    context->setContextProperty(QStringLiteral("handwriting"), m_handwriting);
    context->setContextProperty(QStringLiteral("hskChoice"), m_hskChoice);
    if (m_speaker)
        context->setContextProperty(QStringLiteral("speech"), m_speaker);
    m_view->setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    QVERIFY2(m_view->rootObject(), "the scene did not load");
    m_view->showOnScreen();
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view));
    QObject *root = m_view->rootObject();
    QVERIFY(connect(root, SIGNAL(matchChineseAsync(QString)), m_dict,
                    SLOT(onMatchChineseAsync(QString)), Qt::QueuedConnection));
    QVERIFY(connect(root, SIGNAL(searchAsync(QString,int)), m_dict,
                    SLOT(onSearchAsync(QString,int)), Qt::QueuedConnection));
    QVERIFY(connect(root, SIGNAL(requestDetailsAsync(int)), m_dict,
                    SLOT(onRequestDetailsAsync(int)), Qt::QueuedConnection));
}

void TestSceneStudy::cleanup()
{
    if (m_view)
        m_view->setSource(QUrl());
    delete m_view;
    delete m_study;
    delete m_settings;
    delete m_dict;
    delete m_handwriting;
    m_handwriting = nullptr;
    delete m_hskChoice;
    m_hskChoice = nullptr;
    delete m_speaker;
    m_speaker = nullptr;
    m_view = nullptr;
    m_study = nullptr;
    m_settings = nullptr;
    m_dict = nullptr;
    m_home.reset();
}

QString TestSceneStudy::currentPage() const
{
    QObject *stack = m_view->rootObject()->findChild<QObject *>(QStringLiteral("stack"));
    // An empty name during a transition keeps QTRY_COMPARE waiting until the new page has settled,
    // so the next key goes to that page.
    if (!stack || QQmlProperty::read(stack, QStringLiteral("busy")).toBool())
        return QString();
    auto *page = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
    return page ? page->objectName() : QString();
}

// The first visible item of that name.
QQuickItem *TestSceneStudy::item(const QString &objectName) const
{
    // Searches level by level: children join the end of the queue, so an item nearer the window's
    // root wins over a deeper one of the same name. Visibility includes the ancestors', so items
    // on a hidden page are passed over.
    QList<QQuickItem *> pending{m_view->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *candidate = pending.takeFirst();
        if (candidate->objectName() == objectName && candidate->isVisible())
            return candidate;
        pending += candidate->childItems();
    }
    return nullptr;
}

QString TestSceneStudy::text(const QString &objectName) const
{
    QQuickItem *found = item(objectName);
    // A missing or hidden item reads as empty text, which lets a waiting comparison try again
    // instead of using a null pointer.
    return found ? found->property("text").toString() : QString();
}

void TestSceneStudy::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_view, Qt::Key(key), modifiers);
}

bool TestSceneStudy::openWordPage(const QString &word)
{
    QQuickItem *field = item(QStringLiteral("searchField"));
    if (!field)
        return false;
    field->setProperty("text", word);
    key(Qt::Key_Return);
    if (!QTest::qWaitFor([this] { return m_dict->resultModel()->count() > 0; }))
        return false;
    key(Qt::Key_Return);
    return QTest::qWaitFor([this] { return currentPage() == QLatin1String("detailsPage"); });
}

void TestSceneStudy::addWord(const char *simplified)
{
    // "added" counts words, not cards: one word makes two cards, so the two words of the review
    // test give "4 cards due".
    QVERIFY(m_study->importText(QString::fromUtf8(simplified), true).value("added").toInt() == 1);
}

// The card browser's rows that are made (all of them, for a few cards).
int TestSceneStudy::rowCount() const
{
    QQuickItem *list = item(QStringLiteral("cardList"));
    return list ? QQmlProperty::read(list, QStringLiteral("count")).toInt() : -1;
}

void TestSceneStudy::screenshot(const QString &name)
{
    const QString dir = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    // An ordinary run leaves here and doesn't pay for the wait below.
    if (dir.isEmpty())
        return;
    QTest::qWait(400); // let the page transition finish
    QVERIFY(m_view->grabWindow().save(dir + QLatin1Char('/') + name));
}

void TestSceneStudy::reviewSessionByKeyboard()
{
    start();
    addWord("你好");
    addWord("人");
    QTRY_COMPARE(text(QStringLiteral("dueCardsLink")), QStringLiteral("4 cards due"));

    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("4 cards due"));
    key(Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("reviewPage"));

    // The front only; a rating before the answer is shown does nothing.
    QVERIFY(!text(QStringLiteral("cardFront")).isEmpty());
    QVERIFY(!item(QStringLiteral("cardBack")));
    key(Qt::Key_3);
    QCOMPARE(m_study->sessionReviewed(), 0);

    key(Qt::Key_Space);
    QTRY_VERIFY(item(QStringLiteral("cardBack")));
    QVERIFY(text(QStringLiteral("cardPinyin")).contains(QStringLiteral("n")));
    screenshot(QStringLiteral("study-review.png"));
    // One card per word in a session: the other word's card, then this
    // one again (Good takes a new card to its next learning step, which
    // comes back this session).
    key(Qt::Key_3);
    QTRY_COMPARE(m_study->sessionReviewed(), 1);
    QVERIFY(!item(QStringLiteral("cardBack")));
    QCOMPARE(m_study->sessionRemaining(), 2);
    QCOMPARE(StudyStore(m_settingsPath).reviewCount(), 1);

    // Easy from here on: every card graduates and the session ends.
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_Space);
        QTRY_VERIFY(item(QStringLiteral("cardBack")));
        key(Qt::Key_4);
        QTRY_COMPARE(m_study->sessionReviewed(), i + 2);
    }
    QTRY_VERIFY(item(QStringLiteral("sessionDone")));
    QCOMPARE(StudyStore(m_settingsPath).reviewCount(), 3);

    // The two words' other cards wait for tomorrow.
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("0 cards due"));
    QVERIFY2(text(QStringLiteral("buriedLabel")).contains(QStringLiteral("2 ")),
             qPrintable(text(QStringLiteral("buriedLabel"))));
    QVERIFY(!item(QStringLiteral("reviewButton"))->isEnabled());

    QMetaObject::invokeMethod(m_view->rootObject(), "showStats");
    QTRY_COMPARE(currentPage(), QStringLiteral("statsPage"));
    QVERIFY(item(QStringLiteral("reviewsChart")));
    QVERIFY(text(QStringLiteral("retentionLabel")).contains(QStringLiteral("3 reviews")));

    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("searchPage"));
    QTRY_COMPARE(text(QStringLiteral("dueCardsLink")), QStringLiteral("0 cards due"));
}

void TestSceneStudy::addToStudyFromTheWordPage()
{
    start();
    QVERIFY(openWordPage(QStringLiteral("人")));
    QQuickItem *button = item(QStringLiteral("studyButton"));
    QVERIFY(button);
    QCOMPARE(button->property("text").toString(), QStringLiteral("+ Study"));
    QMetaObject::invokeMethod(button, "clicked");
    QCOMPARE(m_study->cardCount(), 2);
    QTRY_COMPARE(button->property("text").toString(), QStringLiteral("\u2713 Studying"));

    // Added by mistake: "✓ Studying" takes the cards out, and Undo puts them back.
    QMetaObject::invokeMethod(button, "clicked");
    QCOMPARE(m_study->cardCount(), 0);
    QTRY_COMPARE(button->property("text").toString(), QStringLiteral("+ Study"));
    QTRY_VERIFY(item(QStringLiteral("undoBar")));
    QVERIFY(text(QStringLiteral("undoMessage")).contains(QStringLiteral("人")));
    key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(m_study->cardCount(), 2);
    QTRY_COMPARE(button->property("text").toString(), QStringLiteral("\u2713 Studying"));
    QVERIFY(!item(QStringLiteral("undoBar")));
}

// "+ Study" while another program holds the settings file: the button
// turns to "Studying" at once and the banner says the change waits; once
// the file is free the cards are there and the banner goes.
void TestSceneStudy::addToStudyWhileTheFileIsHeld()
{
    start();
    QVERIFY(openWordPage(QStringLiteral("人")));
    QQuickItem *button = item(QStringLiteral("studyButton"));
    QVERIFY(button);
    QQuickItem *waiting = m_view->rootObject()->findChild<QQuickItem *>(QStringLiteral("waitingNotice"));
    QVERIFY(waiting);
    QVERIFY(!waiting->isVisible());

    sqlite3 *holder = nullptr;
    QCOMPARE(sqlite3_open(m_settingsPath.toUtf8().constData(), &holder), SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QMetaObject::invokeMethod(button, "clicked");
    QTRY_COMPARE(button->property("text").toString(), QStringLiteral("\u2713 Studying"));
    QTRY_VERIFY(waiting->isVisible());
    QCOMPARE(waiting->property("text").toString(), QStringLiteral("Waiting for the settings file…"));
    QCOMPARE(m_study->problem(), QString());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    QTRY_VERIFY(!waiting->isVisible());
    QCOMPARE(m_study->cardCount(), 2);
    QCOMPARE(button->property("text").toString(), QStringLiteral("\u2713 Studying"));
}

// Whatever the ratings, a word shows one kind of card in a session (its
// other card would give the answer away); the others come back the next
// study day.
void TestSceneStudy::siblingsNeverInOneSession()
{
    const QList<QList<int>> sequences = {{3, 4}, {1, 3, 4}, {4}, {1, 1, 2, 3, 4}};
    for (const QList<int> &ratings : sequences) {
        start();
        addWord("你好");
        addWord("人");
        addWord("中国");
        QCOMPARE(m_study->dueCount(), 6);
        key(Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
        key(Qt::Key_Return);
        QTRY_COMPARE(currentPage(), QStringLiteral("reviewPage"));

        QHash<int, bool> kindOfWord; // words key → recall
        int shown = 0;
        for (; !item(QStringLiteral("sessionDone")) && shown < 40; ++shown) {
            const QVariantMap card = m_study->currentCard();
            const int word = card.value(QStringLiteral("wordsKey")).toInt();
            const bool recall = card.value(QStringLiteral("recall")).toBool();
            QVERIFY2(!kindOfWord.contains(word) || kindOfWord.value(word) == recall,
                     qPrintable(QStringLiteral("both cards of word %1 in one session").arg(word)));
            kindOfWord.insert(word, recall);
            key(Qt::Key_Space);
            QTRY_VERIFY(item(QStringLiteral("cardBack")));
            key(Qt::Key_0 + ratings.at(qMin(shown, int(ratings.size()) - 1)));
            QTRY_COMPARE(m_study->sessionReviewed(), shown + 1);
        }
        QVERIFY(item(QStringLiteral("sessionDone")));
        QCOMPARE(kindOfWord.size(), 3);

        key(Qt::Key_Escape);
        QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
        QCOMPARE(m_study->buriedCount(), 3);
        QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("0 cards due"));
        QVERIFY(text(QStringLiteral("buriedLabel")).contains(QStringLiteral("3 cards wait until tomorrow")));

        // The next study day the other cards are due, one per word again.
        m_now += 24 * 60 * 60 * 1000LL;
        m_study->refresh();
        QCOMPARE(m_study->buriedCount(), 0);
        // (A card first rated the day before may be due as well.)
        QVERIFY(m_study->dueCount() >= 3);
        m_study->startSession();
        QCOMPARE(m_study->sessionRemaining(), 3);
        while (m_study->sessionRemaining() > 0) {
            const QVariantMap card = m_study->currentCard();
            QCOMPARE(card.value(QStringLiteral("recall")).toBool(),
                     !kindOfWord.value(card.value(QStringLiteral("wordsKey")).toInt()));
            QVERIFY(m_study->rate(4));
        }
        m_study->endSession();
        cleanup();
    }
}

void TestSceneStudy::browserSuspendDeleteUndo()
{
    start();
    addWord("你好");
    addWord("人");
    QMetaObject::invokeMethod(root(), "showCards");
    QTRY_COMPARE(currentPage(), QStringLiteral("cardBrowserPage"));
    QTRY_COMPARE(rowCount(), 4);

    // Search by pinyin without tones, then every card again.
    item(QStringLiteral("cardSearch"))->setProperty("text", QStringLiteral("ren"));
    QTRY_COMPARE(rowCount(), 2);
    item(QStringLiteral("cardSearch"))->setProperty("text", QString());
    QTRY_COMPARE(rowCount(), 4);
    QQuickItem *list = item(QStringLiteral("cardList"));
    list->forceActiveFocus();
    QCOMPARE(QQmlProperty::read(list, QStringLiteral("currentIndex")).toInt(), 0);

    // S suspends the current card: out of the due count, marked in its row.
    key(Qt::Key_S);
    QTRY_COMPARE(m_study->suspendedCount(), 1);
    QCOMPARE(m_study->dueCount(), 3);
    QTRY_VERIFY(text(QStringLiteral("cardInfo")).contains(QStringLiteral("suspended")));
    screenshot(QStringLiteral("study-browser.png"));

    // Delete deletes it, and Undo brings it back still suspended.
    key(Qt::Key_Delete);
    QTRY_COMPARE(rowCount(), 3);
    QCOMPARE(m_study->suspendedCount(), 0);
    QTRY_VERIFY(item(QStringLiteral("undoBar")));
    QVERIFY(text(QStringLiteral("undoMessage")).contains(QStringLiteral("你好")));
    QMetaObject::invokeMethod(item(QStringLiteral("undoButton")), "clicked");
    QTRY_COMPARE(rowCount(), 4);
    QCOMPARE(m_study->suspendedCount(), 1);
    QCOMPARE(m_study->cardCount(), 4);

    // Resumed with the row's button.
    QQuickItem *resume = item(QStringLiteral("suspendButton"));
    QVERIFY(resume);
    QCOMPARE(resume->property("text").toString(), QStringLiteral("Resume"));
    QMetaObject::invokeMethod(resume, "clicked");
    QTRY_COMPARE(m_study->suspendedCount(), 0);
    QCOMPARE(m_study->dueCount(), 4);

    // Deleting every card leaves the word off the study list.
    for (int i = 4; i > 0; --i) {
        key(Qt::Key_Delete);
        QTRY_COMPARE(rowCount(), i - 1);
    }
    QCOMPARE(m_study->cardCount(), 0);
}

// Without speech the word is shown instead; the answer rates the word's
// tone card (a wrong one comes back in the session) and shows on the
// statistics page by tone pair.
void TestSceneStudy::toneDrillFeedsSchedulingAndStatistics()
{
    start();
    addWord("你好");
    addWord("中国");
    QMetaObject::invokeMethod(root(), "showToneDrill");
    QTRY_COMPARE(currentPage(), QStringLiteral("toneDrillPage"));
    QCOMPARE(m_study->toneCardCount(), 2);
    QCOMPARE(m_study->cardCount(), 4); // the word cards, as before
    QCOMPARE(m_study->sessionRemaining(), 2);
    QVERIFY(item(QStringLiteral("toneNoSpeech")));
    QVERIFY(!text(QStringLiteral("toneWord")).isEmpty());

    const auto tonesOfCard = [this] {
        QList<int> tones;
        for (const QString &t : m_study->currentCard().value(QStringLiteral("toneNums")).toString().split(','))
            tones << t.toInt();
        return tones;
    };
    // Right: every tone by its key.
    const QList<int> first = tonesOfCard();
    for (int tone : first)
        key(Qt::Key_0 + tone);
    key(Qt::Key_Return);
    QTRY_COMPARE(text(QStringLiteral("toneResult")), QStringLiteral("Right"));
    screenshot(QStringLiteral("study-tones.png"));
    key(Qt::Key_Return);

    // Wrong: the first tone off by one, fixed with Backspace, then off again.
    const QList<int> second = tonesOfCard();
    QVERIFY(second != first);
    key(Qt::Key_0 + second[0] % 4 + 1);
    key(Qt::Key_Backspace);
    key(Qt::Key_0 + second[0] % 4 + 1);
    for (int i = 1; i < second.size(); ++i)
        key(Qt::Key_0 + second[i]);
    key(Qt::Key_Return);
    QTRY_COMPARE(text(QStringLiteral("toneResult")), QStringLiteral("Not quite"));
    QCOMPARE(m_study->sessionReviewed(), 2);
    // Both come back within the session: a new card's next learning step
    // (Good) is ten minutes, a wrong one's (Again) one.
    QCOMPARE(m_study->sessionRemaining(), 2);
    QCOMPARE(StudyStore(m_settingsPath).reviewCount(), 2);

    const QVariantList accuracy = m_study->toneAccuracy();
    QCOMPARE(accuracy.size(), 2); // 3-3 and 1-2, one answer each
    int right = 0;
    for (const QVariant &pair : accuracy)
        right += pair.toMap().value(QStringLiteral("right")).toInt();
    QCOMPARE(right, 1);

    key(Qt::Key_Escape);
    QTRY_VERIFY(currentPage() != QStringLiteral("toneDrillPage"));
    QMetaObject::invokeMethod(root(), "showStats");
    QTRY_COMPARE(currentPage(), QStringLiteral("statsPage"));
    QVERIFY(item(QStringLiteral("toneAccuracy")));
}

// A level's words in one tap; the message of what was added is gone once a
// session has used the cards.
void TestSceneStudy::hskDeckAndCountsAfterASession()
{
    start();
    const QVariantList decks = m_study->hskDecks(3);
    QVERIFY(!decks.isEmpty());
    const int words = decks.first().toMap().value(QStringLiteral("words")).toInt();
    QVERIFY(words > 1);
    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QTRY_VERIFY(item(QStringLiteral("hskDeck1")));
    QQuickItem *deck = item(QStringLiteral("hskDeck1"));
    QCOMPARE(deck->property("text").toString(), QStringLiteral("HSK 1 · 0/%1").arg(words));
    QMetaObject::invokeMethod(deck, "clicked");
    QCOMPARE(m_study->cardCount(), 2 * words);
    // The decks are read again, and their buttons made anew.
    QTRY_COMPARE(text(QStringLiteral("hskDeck1")), QStringLiteral("HSK 1 · %1/%1").arg(words));
    QVERIFY(!item(QStringLiteral("hskDeck1"))->isEnabled());
    QCOMPARE(text(QStringLiteral("addedLabel")), QStringLiteral("HSK 1: %1 words added").arg(words));
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("%1 cards due").arg(2 * words));
    screenshot(QStringLiteral("study-page.png"));

    key(Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("reviewPage"));
    key(Qt::Key_Space);
    QTRY_VERIFY(item(QStringLiteral("cardBack")));
    key(Qt::Key_4);
    QTRY_COMPARE(m_study->sessionReviewed(), 1);
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QVERIFY(!item(QStringLiteral("addedLabel")));
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("%1 cards due").arg(2 * words - 2));
}

// The decks are those of the list the settings choose, and follow a change
// of it: in the fixture 苹果 is HSK 6 on HSK 3.0 and HSK 5 on HSK 2.0.
void TestSceneStudy::hskDecksFollowTheChosenList()
{
    start();
    QCOMPARE(m_hskChoice->list(), 3);
    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QTRY_VERIFY(item(QStringLiteral("hskDeck6")));
    QCOMPARE(text(QStringLiteral("hskDecksHeader")), QStringLiteral("HSK DECKS · HSK 3.0"));
    QCOMPARE(text(QStringLiteral("hskDeck6")), QStringLiteral("HSK 6 · 0/1"));
    QVERIFY(!item(QStringLiteral("hskDeck5")));

    m_hskChoice->setList(2);
    QTRY_VERIFY(item(QStringLiteral("hskDeck5")));
    QVERIFY(!item(QStringLiteral("hskDeck6")));
    QCOMPARE(text(QStringLiteral("hskDecksHeader")), QStringLiteral("HSK DECKS · HSK 2.0"));
    QMetaObject::invokeMethod(item(QStringLiteral("hskDeck5")), "clicked");
    QCOMPARE(m_study->cardCount(), 2);
    QCOMPARE(m_study->browse(QString(), QStringLiteral("due")).value(0).toMap().value(QStringLiteral("simplified")),
             QStringLiteral("苹果"));
    QTRY_COMPARE(text(QStringLiteral("hskDeck5")), QStringLiteral("HSK 5 · 1/1"));
    QCOMPARE(text(QStringLiteral("addedLabel")), QStringLiteral("HSK 5: 1 word added"));

    // Back on HSK 3.0 the word counts in its level there.
    m_hskChoice->setList(3);
    QTRY_COMPARE(text(QStringLiteral("hskDeck6")), QStringLiteral("HSK 6 · 1/1"));
}

// What a new user met: four favourites, "Add all favourites", one session.
// Back on the study page every figure is the cards' own: none due, half of
// them learned, the other half (the siblings) new and waiting for tomorrow.
void TestSceneStudy::countsAfterTheSessionThatUsedThem()
{
    start();
    QCOMPARE(m_study->importText(QStringLiteral("你好\n人\n中国\n苹果"), false).value("added").toInt(), 4);
    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QQuickItem *addAll = item(QStringLiteral("addFavouritesButton"));
    QVERIFY(addAll);
    QMetaObject::invokeMethod(addAll, "clicked");
    QCOMPARE(text(QStringLiteral("addedLabel")), QStringLiteral("8 cards added"));
    QCOMPARE(text(QStringLiteral("countsLabel")), QStringLiteral("8 cards: 8 new, 0 learning, 0 learned"));
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("8 cards due"));
    QCOMPARE(text(QStringLiteral("toneDrillButton")), QStringLiteral("Tone drill"));

    key(Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("reviewPage"));
    QCOMPARE(m_study->sessionRemaining(), 4);
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Space);
        QTRY_VERIFY(item(QStringLiteral("cardBack")));
        key(Qt::Key_4);
        QTRY_COMPARE(m_study->sessionReviewed(), i + 1);
    }
    QTRY_VERIFY(item(QStringLiteral("sessionDone")));
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QVERIFY(!item(QStringLiteral("addedLabel")));
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("0 cards due"));
    QCOMPARE(text(QStringLiteral("countsLabel")), QStringLiteral("8 cards: 4 new, 0 learning, 4 learned"));
    QVERIFY2(text(QStringLiteral("buriedLabel")).startsWith(QStringLiteral("4 cards wait until tomorrow")),
             qPrintable(text(QStringLiteral("buriedLabel"))));

    // The words were reviewed today: their tone cards, made now, wait for
    // tomorrow as well, so the drill gives nothing away.
    QMetaObject::invokeMethod(root(), "showToneDrill");
    QTRY_COMPARE(currentPage(), QStringLiteral("toneDrillPage"));
    QVERIFY(item(QStringLiteral("toneDrillDone")));
    QCOMPARE(m_study->toneCardCount(), 4);
    QCOMPARE(m_study->toneDueCount(), 0);
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));

    // The next day: a drill ended after one answer; its button counts what is left.
    m_now += 24 * 60 * 60 * 1000LL;
    m_study->refresh();
    QMetaObject::invokeMethod(root(), "showToneDrill");
    QTRY_COMPARE(currentPage(), QStringLiteral("toneDrillPage"));
    QCOMPARE(m_study->sessionRemaining(), 4);
    for (const QString &tone : m_study->currentCard().value(QStringLiteral("drillTones")).toString().split(','))
        key(Qt::Key_0 + tone.toInt());
    key(Qt::Key_Return);
    QTRY_COMPARE(text(QStringLiteral("toneResult")), QStringLiteral("Right"));
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    // The right answer's card comes back within ten minutes, so it is not due now.
    QCOMPARE(text(QStringLiteral("toneDrillButton")), QStringLiteral("Tone drill (3)"));
    // ... and its word's cards wait for the next day.
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("3 cards due"));
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("searchPage"));
    QCOMPARE(text(QStringLiteral("dueCardsLink")), QStringLiteral("3 cards due"));
}

void TestSceneStudy::browserSortsByLapsesAndResets()
{
    start();
    addWord("你好");
    addWord("人");
    addWord("中国");
    // 人's recall card forgotten three times, 中国's recognition card once.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(m_settingsPath.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "UPDATE study_cards SET lapses = 3, reps = 8, state = 2, stability = 4, "
                          "difficulty = 7, due = due + 86400000 WHERE simplified = '人' AND kind = 1;"
                          "UPDATE study_cards SET lapses = 1, reps = 4, state = 2, stability = 9, "
                          "difficulty = 5, due = due + 86400000 WHERE simplified = '中国' AND kind = 0",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    m_study->refresh();
    QMetaObject::invokeMethod(root(), "showCards");
    QTRY_COMPARE(currentPage(), QStringLiteral("cardBrowserPage"));
    QTRY_COMPARE(rowCount(), 6);
    QObject *page = item(QStringLiteral("cardBrowserPage"));
    const auto firstCard = [page] {
        return QQmlProperty::read(page, QStringLiteral("cards")).toList().value(0).toMap();
    };
    // By due date the two learned cards come last.
    QCOMPARE(firstCard().value(QStringLiteral("lapses")).toInt(), 0);

    QQuickItem *sort = item(QStringLiteral("cardSort"));
    QVERIFY(sort);
    sort->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(sort, "activated", Q_ARG(int, 1));
    QTRY_COMPARE(firstCard().value(QStringLiteral("simplified")).toString(), QStringLiteral("人"));
    const QVariantList byLapses = QQmlProperty::read(page, QStringLiteral("cards")).toList();
    QCOMPARE(byLapses.value(1).toMap().value(QStringLiteral("simplified")).toString(), QStringLiteral("中国"));
    QCOMPARE(m_study->reviewCount(), 2);

    // R resets the current (first) card: new again, and due now.
    QQuickItem *list = item(QStringLiteral("cardList"));
    list->forceActiveFocus();
    QCOMPARE(QQmlProperty::read(list, QStringLiteral("currentIndex")).toInt(), 0);
    key(Qt::Key_R);
    QTRY_COMPARE(firstCard().value(QStringLiteral("simplified")).toString(), QStringLiteral("中国"));
    QCOMPARE(m_study->reviewCount(), 1);
    QCOMPARE(m_study->newCount(), 5);
    QCOMPARE(m_study->dueCount(), 5);
    const QVariantList ren = m_study->browse(QStringLiteral("人"), QStringLiteral("lapses"));
    for (const QVariant &card : ren) {
        QCOMPARE(card.toMap().value(QStringLiteral("lapses")).toInt(), 0);
        QCOMPARE(card.toMap().value(QStringLiteral("state")).toString(), QStringLiteral("new"));
    }

    // A reset by mistake: Undo gives the card its schedule back.
    QTRY_VERIFY(item(QStringLiteral("undoBar")));
    QVERIFY(text(QStringLiteral("undoMessage")).contains(QStringLiteral("人")));
    key(Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(firstCard().value(QStringLiteral("simplified")).toString(), QStringLiteral("人"));
    QCOMPARE(firstCard().value(QStringLiteral("lapses")).toInt(), 3);
    QCOMPARE(m_study->reviewCount(), 2);
    QCOMPARE(m_study->dueCount(), 4);
}

// Thousands of cards: the list reads them a batch at a time as it is
// scrolled, the count is of them all, and a search finds any card.
void TestSceneStudy::browserReadsMoreAsItScrolls()
{
    start();
    addWord("你好");
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(m_settingsPath.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                          "INSERT INTO study_cards (words_key, kind, traditional, simplified, pinyin, "
                          "tone_nums, english, added, due, stability, difficulty, elapsed_days, "
                          "scheduled_days, reps, lapses, learning_steps, state, last_review) "
                          "SELECT 100000 + i, 0, '學', '学', 'xué', '2', 'to learn', 0, 0, 0, 0, 0, 0, "
                          "0, 0, 0, 0, 0 FROM n",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    m_study->refresh();
    QCOMPARE(m_study->cardCount(), 5002);
    QMetaObject::invokeMethod(root(), "showCards");
    QTRY_COMPARE(currentPage(), QStringLiteral("cardBrowserPage"));
    QObject *page = item(QStringLiteral("cardBrowserPage"));
    const auto loaded = [page] { return int(QQmlProperty::read(page, QStringLiteral("cards")).toList().size()); };
    QTRY_COMPARE(text(QStringLiteral("cardCountLabel")),
                 QStringLiteral("5002 cards (the list stops at the first 5000: search to find the others)"));
    QCOMPARE(loaded(), 300);

    // The end of the list reads the next batch, and the list stays where it was.
    QQuickItem *list = item(QStringLiteral("cardList"));
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    const qreal y = list->property("contentY").toReal();
    QTRY_COMPARE(loaded(), 600);
    QCOMPARE(list->property("contentY").toReal(), y);

    item(QStringLiteral("cardSearch"))->setProperty("text", QStringLiteral("nihao"));
    QTRY_COMPARE(rowCount(), 2);
    QCOMPARE(text(QStringLiteral("cardCountLabel")), QStringLiteral("2 cards"));
}

// With speech the word is heard, not read: the characters show only with
// the answer. The real speaker (espeak-ng) is asked for the card's reading.
void TestSceneStudy::toneDrillSaysTheWordAndHidesIt()
{
    QTemporaryDir cache;
    m_speaker = new Speaker(cache.path());
    QTest::qWait(0); // the speaker looks for an audio output after the event loop starts
    if (!m_speaker->available())
        QSKIP(qPrintable(QStringLiteral("no speech here: %1").arg(m_speaker->unavailableReason())));
    start();
    addWord("中国");
    QSignalSpy playing(m_speaker, &Speaker::playing);
    QSignalSpy failed(m_speaker, &Speaker::failed);
    QMetaObject::invokeMethod(root(), "showToneDrill");
    QTRY_COMPARE(currentPage(), QStringLiteral("toneDrillPage"));
    QVERIFY2(!item(QStringLiteral("toneNoSpeech")), qPrintable(text(QStringLiteral("toneNoSpeech"))));
    QVERIFY(!item(QStringLiteral("toneWord")));
    QVERIFY(item(QStringLiteral("toneListenButton"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(playing.size() + failed.size() >= 1, 20000);
    const QList<QVariant> said = playing.isEmpty() ? failed.at(0) : playing.at(0);
    QCOMPARE(said.at(0).toString(), QStringLiteral("zhong1 guo2"));

    key(Qt::Key_1);
    key(Qt::Key_2);
    key(Qt::Key_Return);
    QTRY_COMPARE(text(QStringLiteral("toneResult")), QStringLiteral("Right"));
    QCOMPARE(text(QStringLiteral("toneWord")), QStringLiteral("中国"));
    screenshot(QStringLiteral("study-tones.png"));
    // P says it again.
    const int before = int(playing.size() + failed.size());
    key(Qt::Key_P);
    QTRY_VERIFY_WITH_TIMEOUT(playing.size() + failed.size() == before + 1, 20000);
}

void TestSceneStudy::foreignTableTurnsStudyOffVisibly()
{
    // Has to precede start(), as it applies to messages that come later. The test also fails if
    // the warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Study is off")));
    start("CREATE TABLE study_cards (front text, back text)");
    QVERIFY(!m_study->available());
    QCOMPARE(text(QStringLiteral("dueCardsLink")), QStringLiteral("Flashcards are off"));
    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    // The message names the table that is in the way, so the user can tell what to look for.
    QVERIFY(text(QStringLiteral("studyOffMessage")).contains(QStringLiteral("study_cards")));
    // The dictionary itself goes on working.
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("searchPage"));
    item(QStringLiteral("searchField"))->setProperty("text", QStringLiteral("人"));
    key(Qt::Key_Return);
    QTRY_VERIFY(m_dict->resultModel()->count() > 0);
}

// Thirty days of reviews written straight into the log: day i (0 = 29 days
// ago) has i + 1 reviews of learned cards, of which every fourth is Again.
void TestSceneStudy::statisticsOfAMonth()
{
    QByteArray sql;
    const qint64 day = 24 * 60 * 60 * 1000LL;
    const qint64 today = QDateTime::currentMSecsSinceEpoch() / day * day;
    int reviews = 0;
    int recalled = 0;
    for (int i = 0; i < 30; ++i) {
        for (int r = 0; r <= i; ++r, ++reviews) {
            const int rating = reviews % 4 == 0 ? 1 : 3;
            recalled += rating > 1;
            sql += QStringLiteral("INSERT INTO study_reviews (card_id, rating, reviewed, state_before, "
                                  "elapsed_days, state, due, stability, difficulty, scheduled_days) "
                                  "VALUES (1, %1, %2, 2, 3, 2, 0, 10, 5, 9);")
                       .arg(rating).arg(today - (29 - i) * day + 3600000 + r)
                       .toUtf8();
        }
    }
    start();
    addWord("你好");
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(m_settingsPath.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    QMetaObject::invokeMethod(m_view->rootObject(), "showStats");
    QTRY_COMPARE(currentPage(), QStringLiteral("statsPage"));
    QQuickItem *chart = item(QStringLiteral("reviewsChart"));
    QVERIFY(chart);
    const QString retention = text(QStringLiteral("retentionLabel"));
    QVERIFY2(retention.contains(QStringLiteral("Retention %1%").arg(qRound(100.0 * recalled / reviews))),
             qPrintable(retention));
    QVERIFY2(retention.contains(QStringLiteral("%1 of %2").arg(recalled).arg(reviews)), qPrintable(retention));
    QVERIFY(!item(QStringLiteral("toneAccuracy")));

    // A drill's answers: by tone pair, a word of one syllable by its tone;
    // the neutral tone shows as 0, as its key.
    QCOMPARE(sqlite3_open(m_settingsPath.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "INSERT INTO study_tone_answers (words_key, expected, answered, answered_at) VALUES "
                          "(1, '3,3', '2,3', 0), (1, '3,3', '3,3', 0), (2, '1,2', '1,2', 0), "
                          "(3, '4,5', '4,5', 0), (3, '4,5', '4,1', 0), (4, '2', '2', 0), (5, '3', '2', 0), "
                          "(6, '2,5,5', '2,5,5', 0)",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    key(Qt::Key_Escape);
    QTRY_VERIFY(currentPage() != QStringLiteral("statsPage"));
    QMetaObject::invokeMethod(m_view->rootObject(), "showStats");
    QTRY_COMPARE(currentPage(), QStringLiteral("statsPage"));
    QQuickItem *tones = item(QStringLiteral("toneAccuracy"));
    QVERIFY(tones);
    QStringList shown;
    QList<QQuickItem *> pending{tones};
    while (!pending.isEmpty()) {
        QQuickItem *candidate = pending.takeFirst();
        if (candidate->objectName() == QLatin1String("tonePair"))
            shown << candidate->property("text").toString();
        pending += candidate->childItems();
    }
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("0-0"), QStringLiteral("1-2"), QStringLiteral("2"),
                                  QStringLiteral("2-0"), QStringLiteral("3"), QStringLiteral("3-3"),
                                  QStringLiteral("4-0")}));
    screenshot(QStringLiteral("study-stats.png"));
}

// With the setting on, a recognition card asks the real speaker (espeak-ng)
// for its word as it shows, a recall card only with its answer; off, no
// card asks. The setting outlives the session.
void TestSceneStudy::cardsSayTheirWordWhenAsked()
{
    QTemporaryDir cache;
    m_speaker = new Speaker(cache.path());
    start();
    addWord("你好");
    addWord("人");
    QSignalSpy playing(m_speaker, &Speaker::playing);
    QSignalSpy failed(m_speaker, &Speaker::failed);
    const auto asked = [&] { return int(playing.size() + failed.size()) + (m_speaker->busy() ? 1 : 0); };

    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QQuickItem *toggle = item(QStringLiteral("cardAudioSwitch"));
    QVERIFY(toggle);
    QVERIFY(!toggle->property("checked").toBool());
    key(Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("reviewPage"));
    key(Qt::Key_Space);
    QTRY_VERIFY(item(QStringLiteral("cardBack")));
    QCOMPARE(asked(), 0);
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));

    QMetaObject::invokeMethod(item(QStringLiteral("cardAudioSwitch")), "toggle");
    QMetaObject::invokeMethod(item(QStringLiteral("cardAudioSwitch")), "toggled");
    QVERIFY(m_study->cardAudio());
    QCOMPARE(StudyStore(m_settingsPath).setting(QStringLiteral("cardAudio")), QStringLiteral("1"));
    key(Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("reviewPage"));
    QVERIFY(!m_study->currentCard().value(QStringLiteral("recall")).toBool());
    QVERIFY(asked() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(playing.size() + failed.size() == 1, 20000);
    const QList<QVariant> first = playing.isEmpty() ? failed.at(0) : playing.at(0);
    QCOMPARE(first.at(0).toString(), QStringLiteral("ni3 hao3"));
    QVERIFY2(playing.size() == 1 || !m_speaker->available(), qPrintable(failed.value(0).value(1).toString()));

    // A recall card (the recognition cards suspended): silent until its answer shows.
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    for (const QVariant &card : m_study->browse(QString(), QStringLiteral("due"))) {
        if (card.toMap().value(QStringLiteral("kind")) == QLatin1String("recognition"))
            QVERIFY(m_study->setSuspended(card.toMap().value(QStringLiteral("id")).toLongLong(), true));
    }
    const int before = int(playing.size() + failed.size());
    key(Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("reviewPage"));
    QVERIFY(m_study->currentCard().value(QStringLiteral("recall")).toBool());
    QCOMPARE(int(playing.size() + failed.size()) + (m_speaker->busy() ? 1 : 0), before);
    key(Qt::Key_Space);
    QTRY_VERIFY(item(QStringLiteral("cardBack")));
    QTRY_VERIFY_WITH_TIMEOUT(playing.size() + failed.size() == before + 1, 20000);
}

// A pasted list goes to the cards on a worker thread: the report, the
// unmatched line and the new counts come back to the page.
void TestSceneStudy::importAListInTheBackground()
{
    start();
    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QTRY_VERIFY(item(QStringLiteral("importArea")));
    item(QStringLiteral("importArea"))->setProperty(
        "text", QStringLiteral("你好\nhao4\nshang5\n去\n中國\n卡尔·马克思\n你好\nqqqx\n"));
    QQuickItem *button = item(QStringLiteral("importToStudyButton"));
    QVERIFY(button && button->isEnabled());
    QMetaObject::invokeMethod(button, "clicked");
    QTRY_VERIFY(text(QStringLiteral("importMessage")).startsWith(QStringLiteral("6 word")));
    QVERIFY(!m_study->importing());
    QCOMPARE(text(QStringLiteral("unmatchedLine")), QStringLiteral("line 8: qqqx"));
    QCOMPARE(m_study->cardCount(), 12);
    QTRY_COMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("12 cards due"));
    QVERIFY(item(QStringLiteral("importToStudyButton"))->isEnabled());
}

QTEST_MAIN(TestSceneStudy)
#include "tst_scene_study.moc"
