#include <QInputMethodEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include "dictdb.h"
#include "handwriting.h"
#include "navigationwiring.h"
#include "qmlapplicationviewer.h"
#include "scenequery.h"
#include "qobjectlistmodel.h"
#include "searchresult.h"
#include "settings.h"

// The real scene wired exactly as start-up wires it, to a real engine over
// the fixture database and to a settings file of the test's own, driven
// through the keyboard and the mouse.
class TestScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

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
    QObject *root() const { return m_view->rootObject(); }
    QString currentPage() const;
    QQuickItem *currentPageItem() const;
    QList<QQuickItem *> items(const QString &objectName, QQuickItem *from = nullptr) const;
    QQuickItem *item(const QString &objectName, QQuickItem *from = nullptr) const;
    QVariant rootProperty(const char *name) const { return root()->property(name); }
    void type(const QString &text);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(QQuickItem *target);
    // Searches and opens the first result; returns its key or -1.
    int openFirstResult(const QString &query);

    QScopedPointer<QTemporaryDir> m_home;
    QmlApplicationViewer *m_view = nullptr;
    DictDb *m_dict = nullptr;
    Settings *m_settings = nullptr;
    Handwriting m_handwriting;
};

void TestScene::initTestCase()
{
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
    QVERIFY(QFileInfo::exists(QStringLiteral(PB_FIXTURE_DB)));
    QVERIFY(QFileInfo::exists(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml")));
}

void TestScene::init()
{
    m_home.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
    m_view = new QmlApplicationViewer;
    m_dict = new DictDb(QStringLiteral(PB_FIXTURE_DB));
    m_settings = new Settings(m_home->filePath(QStringLiteral("settings.db")));

    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("dict"), m_dict->status());
    context->setContextProperty(QStringLiteral("searchResults"), m_dict->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"),
                                m_dict->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), m_settings);
    context->setContextProperty(QStringLiteral("handwriting"), &m_handwriting);
    m_view->setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    QVERIFY2(root(), "the scene did not load");
    m_view->showOnScreen();
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view));

    QVERIFY(connect(root(), SIGNAL(matchChineseAsync(QString)), m_dict,
                    SLOT(onMatchChineseAsync(QString)), Qt::QueuedConnection));
    QVERIFY(connect(root(), SIGNAL(matchEnglishAsync(QString)), m_dict,
                    SLOT(onMatchEnglishAsync(QString)), Qt::QueuedConnection));
    QVERIFY(connect(root(), SIGNAL(searchAsync(QString,int)), m_dict,
                    SLOT(onSearchAsync(QString,int)), Qt::QueuedConnection));
    QVERIFY(connect(root(), SIGNAL(requestDetailsAsync(int)), m_dict,
                    SLOT(onRequestDetailsAsync(int)), Qt::QueuedConnection));
    QVERIFY(connect(m_dict, SIGNAL(extraInfoChanged(QVariant)), root(),
                    SLOT(onExtraInfoChanged(QVariant)), Qt::QueuedConnection));
    QVERIFY(connect(m_dict, SIGNAL(classifiersChanged(QVariant)), root(),
                    SLOT(classifiersChanged(QVariant)), Qt::QueuedConnection));
    QVERIFY(connectWordNavigation(root(), m_dict));
}

void TestScene::cleanup()
{
    if (m_view)
        m_view->setSource(QUrl());
    delete m_settings;
    delete m_dict;
    delete m_view;
    m_settings = nullptr;
    m_dict = nullptr;
    m_view = nullptr;
    m_home.reset();
}

QQuickItem *TestScene::currentPageItem() const
{
    QObject *stack = root()->findChild<QObject *>(QStringLiteral("stack"));
    if (!stack)
        return nullptr;
    return QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
}

// The page on screen, once the stack has finished moving: clicks during a
// transition would land where the page is going to be.
QString TestScene::currentPage() const
{
    QObject *stack = root()->findChild<QObject *>(QStringLiteral("stack"));
    if (!stack || QQmlProperty::read(stack, QStringLiteral("busy")).toBool())
        return QString();
    QQuickItem *page = currentPageItem();
    return page ? page->objectName() : QString();
}

QList<QQuickItem *> TestScene::items(const QString &objectName, QQuickItem *from) const
{
    return visibleSceneItems(m_view, objectName, from);
}

QQuickItem *TestScene::item(const QString &objectName, QQuickItem *from) const
{
    const QList<QQuickItem *> found = items(objectName, from);
    return found.isEmpty() ? nullptr : found.first();
}

void TestScene::type(const QString &text)
{
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin) {
        for (QChar c : text)
            QTest::keyClick(m_view, c.toLatin1());
        return;
    }
    // Chinese and tone marks come through an input method.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(m_view->activeFocusItem(), &event);
}

void TestScene::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_view, Qt::Key(key), modifiers);
}

void TestScene::click(QQuickItem *target)
{
    clickSceneItem(m_view, target);
}

int TestScene::openFirstResult(const QString &query)
{
    QSignalSpy details(root(), SIGNAL(requestDetailsAsync(int)));
    type(query);
    key(Qt::Key_Return);
    QObjectListModel *results = m_dict->resultModel();
    if (!QTest::qWaitFor([&] { return !rootProperty("searchPending").toBool(); }))
        return -1;
    if (results->count() == 0)
        return -1;
    const int wordsKey = results->get(0)->property("wordsKey").toInt();
    key(Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return currentPage() == QLatin1String("detailsPage"); }))
        return -1;
    if (details.count() != 1 || details.at(0).at(0).toInt() != wordsKey)
        return -1;
    return wordsKey;
}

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

    const QMetaObject *meta = root()->metaObject();
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature));
    QVERIFY2(index >= 0, signature.constData());
    QCOMPARE(int(meta->method(index).methodType()), methodType);
}

void TestScene::typingSearchesAfterAPause_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query");

    // The text goes out as typed, with the chosen kind; the engine reads it.
    QTest::newRow("english word") << int(SearchKind::Auto) << "hello" << "hello";
    QTest::newRow("surrounding spaces") << int(SearchKind::Auto) << "  tea " << "tea";
    // "/" focuses the field from elsewhere, but inside it is text.
    QTest::newRow("slash") << int(SearchKind::Auto) << "km/h" << "km/h";
    QTest::newRow("english only") << int(SearchKind::English) << "hello" << "hello";
    QTest::newRow("chinese only") << int(SearchKind::Chinese) << "hao" << "hao";
    QTest::newRow("characters") << int(SearchKind::Auto) << "你好" << "你好";
    QTest::newRow("tone numbers") << int(SearchKind::English) << "ni3 hao3" << "ni3 hao3";
    QTest::newRow("measure word") << int(SearchKind::Auto) << "CL:个" << "CL:个";
}

void TestScene::typingSearchesAfterAPause()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, query);

    m_settings->searchKind()->setMode(mode);
    QSignalSpy searches(root(), SIGNAL(searchAsync(QString,int)));

    type(typed);
    // Nothing goes out while the user is still typing...
    QCOMPARE(searches.count(), 0);
    // ...then one request for the whole text, not one per keystroke.
    QTRY_VERIFY(searches.count() >= 1);
    QVERIFY(searches.count() < typed.size());
    QCOMPARE(searches.last().at(0).toString(), query);
    QCOMPARE(searches.last().at(1).toInt(), mode);
    QTRY_VERIFY(!rootProperty("searching").toBool());
}

void TestScene::enterSearchesAtOnce()
{
    QSignalSpy english(root(), SIGNAL(searchAsync(QString,int)));
    type(QStringLiteral("hel"));
    key(Qt::Key_Return);
    QCOMPARE(english.count(), 1);
    QCOMPARE(english.at(0).at(0).toString(), QStringLiteral("hel"));
    // The pending pause-search was dropped with it.
    QTest::qWait(400);
    QCOMPARE(english.count(), 1);
}

void TestScene::clearingTheQueryShowsTheWelcome()
{
    QSignalSpy english(root(), SIGNAL(searchAsync(QString,int)));
    type(QStringLiteral("hello"));
    key(Qt::Key_Return);
    QTRY_COMPARE(rootProperty("lastQuery").toString(), QStringLiteral("hello"));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = item(QStringLiteral("resultList"))));

    key(Qt::Key_Escape);

    QCOMPARE(rootProperty("lastQuery").toString(), QString());
    QCOMPARE(item(QStringLiteral("searchField"))->property("text").toString(), QString());
    QVERIFY(!list->isVisible());
    // An empty query is never sent.
    QTest::qWait(300);
    QCOMPARE(english.count(), 1);
}

void TestScene::resultsOpenIntoDetails()
{
    const int wordsKey = openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);

    QTRY_VERIFY(rootProperty("detailInfo").value<QJSValue>().isObject());
    QCOMPARE(rootProperty("detailInfo").value<QJSValue>().property("wordsKey").toInt(), wordsKey);
    QQuickItem *page = currentPageItem();
    const QVariantMap entry = rootProperty("entry").value<QJSValue>().toVariant().toMap();
    QCOMPARE(entry.value(QStringLiteral("wordsKey")).toInt(), wordsKey);
    QCOMPARE(item(QStringLiteral("headword"), page)->property("text").toString(),
             entry.value(QStringLiteral("simplified")).toString());
    QTRY_VERIFY(!items(QStringLiteral("definition"), page).isEmpty());
    QVERIFY(items(QStringLiteral("definition"), page).first()->property("text").toString()
                .contains(QStringLiteral("hello")));

    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("searchPage"));
}

void TestScene::headingSaysWhatTheListIs()
{
    // A sentence no entry matches is listed word by word, and says so.
    type(QStringLiteral("人你好"));
    key(Qt::Key_Return);
    QQuickItem *heading = nullptr;
    QTRY_VERIFY((heading = item(QStringLiteral("resultsHeading"))));
    QTRY_COMPARE(heading->property("text").toString(), QStringLiteral("The sentence, word by word: 2 words"));

    key(Qt::Key_Escape);
    type(QStringLiteral("hello"));
    key(Qt::Key_Return);
    QTRY_VERIFY((heading = item(QStringLiteral("resultsHeading"))));
    QTRY_VERIFY(heading->property("text").toString().endsWith(QStringLiteral(" results"))
                || heading->property("text").toString() == QStringLiteral("1 result"));
}

void TestScene::detailsShowCharactersAndMeasureWords()
{
    // 人 takes two measure words; 你好 has two characters of its own.
    QVERIFY(openFirstResult(QStringLiteral("人")) >= 0);
    QTRY_COMPARE(items(QStringLiteral("measureWord"), currentPageItem()).size(), 2);

    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QVERIFY(openFirstResult(QStringLiteral("你好")) >= 0);
    QTRY_COMPARE(items(QStringLiteral("componentCharacter"), currentPageItem()).size(), 2);
    QVERIFY(items(QStringLiteral("measureWord"), currentPageItem()).isEmpty());

    // Tapping a character opens it: of 好's two readings, the one it has in 你好.
    QSignalSpy chinese(root(), SIGNAL(searchAsync(QString,int)));
    click(items(QStringLiteral("componentCharacter"), currentPageItem()).at(1));
    QTRY_COMPARE(rootProperty("entry").value<QJSValue>().property("pinyin").toString(),
                 QStringLiteral("hǎo"));
    QCOMPARE(currentPage(), QStringLiteral("detailsPage"));
    QCOMPARE(chinese.count(), 0);
}

void TestScene::unreadableOrStalePayloadsAreIgnored()
{
    const int wordsKey = openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);
    QTRY_VERIFY(rootProperty("measureWordsLoaded").toBool());
    const QString current = QStringLiteral(
        "{\"wordsKey\": %1,\n\"english\": [{ \"english\": \"greeting\", \"inlineChinese\": []}],\n"
        "\"chinese\": {\n \"alsoWritten\": \"\", \n \"alsoPronounced\": \"\"\n}\n}").arg(wordsKey);
    const QString stale = QString(current).replace(QString::number(wordsKey) + QLatin1Char(','),
                                                   QString::number(wordsKey + 1) + QLatin1Char(','));
    const QString measureWords = QStringLiteral(
        "[{ \"traditional\": \"個\", \"simplified\": \"个\", \"pinyin\": \"gè\", "
        "\"toneNums\": \"4\", \"english\": \"classifier for people\" }]");

    auto send = [&](const char *method, const QString &payload) {
        QVERIFY(QMetaObject::invokeMethod(root(), method, Q_ARG(QVariant, QVariant(payload))));
    };
    auto measureWordCount = [&] {
        return rootProperty("measureWords").value<QJSValue>().property("length").toInt();
    };

    // Not JSON at all: nothing changes, and the next measure words are not
    // taken for this entry's.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable extra information")));
    send("onExtraInfoChanged", QStringLiteral("{not json"));
    send("classifiersChanged", measureWords);
    QCOMPARE(measureWordCount(), 0);

    // Another entry's payload, and the measure words sent with it.
    send("onExtraInfoChanged", stale);
    send("classifiersChanged", measureWords);
    QCOMPARE(rootProperty("detailInfo").value<QJSValue>().property("wordsKey").toInt(), wordsKey);
    QCOMPARE(measureWordCount(), 0);

    // This entry's payload, then measure words that are not JSON.
    send("onExtraInfoChanged", current);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable measure words")));
    send("classifiersChanged", QStringLiteral("[{"));
    QCOMPARE(measureWordCount(), 0);
    QTRY_COMPARE(items(QStringLiteral("definition"), currentPageItem()).size(), 1);
    QCOMPARE(items(QStringLiteral("definition"), currentPageItem()).first()->property("text").toString(),
             QStringLiteral("greeting"));

    // This entry's payload and its measure words.
    send("onExtraInfoChanged", current);
    send("classifiersChanged", measureWords);
    QCOMPARE(measureWordCount(), 1);
    QTRY_COMPARE(items(QStringLiteral("measureWord"), currentPageItem()).size(), 1);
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

    m_settings->setUseTraditional(traditional);
    const int wordsKey = openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);
    QTRY_VERIFY(rootProperty("measureWordsLoaded").toBool());
    const QString payload = QStringLiteral(
        "{\"wordsKey\": %1,\n\"english\": [{ \"english\": \"see 離開|离开 [li2 kai1]\", "
        "\"inlineChinese\": [\"離開|离开\"]}],\n"
        "\"chinese\": {\n \"alsoWritten\": \"\", \n \"alsoPronounced\": \"\"\n}\n}").arg(wordsKey);
    QVERIFY(QMetaObject::invokeMethod(root(), "onExtraInfoChanged", Q_ARG(QVariant, QVariant(payload))));

    // The link names the form of the reader's script and the reading that
    // follows it, in tone marks.
    QQuickItem *definition = nullptr;
    QTRY_VERIFY((definition = item(QStringLiteral("definition"), currentPageItem())));
    const QString link = QStringLiteral("search:") + QString::fromUtf8(QUrl::toPercentEncoding(word))
                         + QLatin1Char('#') + QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("lí kāi")));
    QVERIFY2(definition->property("text").toString().contains(QStringLiteral("href=\"%1\"").arg(link)),
             qPrintable(definition->property("text").toString()));

    // Following it opens the word's own page; nothing is searched.
    QSignalSpy chinese(root(), SIGNAL(searchAsync(QString,int)));
    QVERIFY(QMetaObject::invokeMethod(definition, "linkActivated", Q_ARG(QString, link)));
    QTRY_COMPARE(rootProperty("entry").value<QJSValue>().property("simplified").toString(),
                 QStringLiteral("离开"));
    QCOMPARE(currentPage(), QStringLiteral("detailsPage"));
    QCOMPARE(chinese.count(), 0);
}

void TestScene::pinyinTakesToneColours_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("pinyin");

    QTest::newRow("off") << false << QStringLiteral("nǐ hǎo");
    QTest::newRow("on") << true
                        << QStringLiteral("<font color=\"#218c17\">nǐ</font> "
                                          "<font color=\"#abcdef\">hǎo</font>");
}

void TestScene::pinyinTakesToneColours()
{
    QFETCH(bool, enabled);
    QFETCH(QString, pinyin);

    m_settings->setToneColorsEnabled(enabled);
    QVERIFY(openFirstResult(QStringLiteral("你好")) >= 0);
    QQuickItem *label = item(QStringLiteral("pinyin"), currentPageItem());
    QVERIFY(label);
    // Both syllables are tone 3: changing that colour recolours them at once.
    m_settings->setTone3Color(QStringLiteral("#abcdef"));
    const QString expected = enabled ? QString(pinyin).replace(QStringLiteral("#218c17"),
                                                                QStringLiteral("#abcdef"))
                                     : pinyin;
    QCOMPARE(label->property("text").toString(), expected);
}

void TestScene::favouriteStarFollowsSettings()
{
    const int wordsKey = openFirstResult(QStringLiteral("hello"));
    QVERIFY(wordsKey >= 0);
    QQuickItem *star = item(QStringLiteral("favouriteButton"), currentPageItem());
    QVERIFY(star);
    QCOMPARE(star->property("text").toString(), QStringLiteral("\u2606"));

    key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m_settings->isFavourite(wordsKey));
    QCOMPARE(star->property("text").toString(), QStringLiteral("\u2605"));

    // Changed behind the page's back: the star follows.
    m_settings->removeFavourite(wordsKey);
    QCOMPARE(star->property("text").toString(), QStringLiteral("\u2606"));

    click(star);
    QVERIFY(m_settings->isFavourite(wordsKey));
    QCOMPARE(m_settings->favouritesList()->count(), 1);

    key(Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("favouritesPage"));
    QQuickItem *list = item(QStringLiteral("favouritesList"));
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 1);

    // Delete removes the highlighted favourite.
    key(Qt::Key_Delete);
    QVERIFY(!m_settings->isFavourite(wordsKey));
    QTRY_COMPARE(list->property("count").toInt(), 0);
}

void TestScene::keyboardMovesBetweenPages()
{
    type(QStringLiteral("hello"));
    key(Qt::Key_Return);
    QTRY_VERIFY(!rootProperty("searchPending").toBool());
    QQuickItem *list = item(QStringLiteral("resultList"));
    QVERIFY(list && list->property("count").toInt() >= 2);
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    key(Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), 0);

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
        key(step.key, step.modifiers);
        QTRY_COMPARE(currentPage(), QString::fromLatin1(step.page));
    }

    // Ctrl+F comes back to the field from anywhere; Ctrl+T switches the
    // kind of search and runs it again.
    key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("settingsPage"));
    key(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("searchPage"));
    QTRY_VERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());

    QSignalSpy searches(root(), SIGNAL(searchAsync(QString,int)));
    key(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_settings->searchKind()->mode(), int(SearchKind::English));
    key(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(m_settings->searchKind()->mode(), int(SearchKind::Chinese));
    QVERIFY(m_settings->searchByChinese());
    QCOMPARE(searches.count(), 2);
    QCOMPARE(searches.at(1).at(0).toString(), QStringLiteral("hello"));
    QCOMPARE(searches.at(1).at(1).toInt(), int(SearchKind::Chinese));
}

void TestScene::settingsPageWritesSettings()
{
    key(Qt::Key_Comma, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("settingsPage"));
    QQuickItem *page = currentPageItem();

    // The search kind: a choice of three, Auto first.
    QVERIFY(item(QStringLiteral("searchKindAuto"), page)->property("checked").toBool());
    click(item(QStringLiteral("searchKindChinese"), page));
    QCOMPARE(m_settings->searchKind()->mode(), int(SearchKind::Chinese));
    QVERIFY(item(QStringLiteral("searchKindChinese"), page)->property("checked").toBool());
    QVERIFY(!item(QStringLiteral("searchKindAuto"), page)->property("checked").toBool());

    const struct {
        const char *name;
        bool (Settings::*read)() const;
    } switches[] = {
        {"useTraditionalSwitch", &Settings::useTraditional},
        {"toneColorsSwitch", &Settings::toneColorsEnabled},
    };
    for (const auto &s : switches) {
        QQuickItem *control = item(QString::fromLatin1(s.name), page);
        QVERIFY2(control, s.name);
        QVERIFY(!(m_settings->*s.read)());
        click(control);
        QVERIFY2((m_settings->*s.read)(), s.name);
        QVERIFY(control->property("checked").toBool());
    }

    // A typed colour is stored when editing ends; one that is not a colour is not.
    QQuickItem *field = item(QStringLiteral("toneColorField2"), page);
    QVERIFY(field);
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    type(QStringLiteral("#00ff00"));
    key(Qt::Key_Return);
    QCOMPARE(m_settings->tone2Color(), QStringLiteral("#00ff00"));
    QMetaObject::invokeMethod(field, "selectAll");
    type(QStringLiteral("#12"));
    key(Qt::Key_Return);
    QCOMPARE(m_settings->tone2Color(), QStringLiteral("#00ff00"));

    QQuickItem *preview = item(QStringLiteral("tonePreview"), page);
    QVERIFY(preview);
    QVERIFY(preview->property("text").toString().contains(QStringLiteral("<font color=\"#00ff00\">má</font>")));
}

// Showing an entry's characters must not hand the records to the JavaScript
// engine: once the page is gone its collector would delete them under the
// model, which deletes them again.
void TestScene::modelObjectsSurviveGarbageCollection()
{
    QVERIFY(openFirstResult(QStringLiteral("你好")) >= 0);
    QTRY_COMPARE(items(QStringLiteral("componentCharacter"), currentPageItem()).size(), 2);
    const QList<QPointer<QObject>> records{m_dict->componentCharactersModel()->get(0),
                                           m_dict->componentCharactersModel()->get(1)};

    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("searchPage"));
    for (int i = 0; i < 3; ++i) {
        m_view->engine()->collectGarbage();
        // What the collector deletes goes from the event loop.
        QTest::qWait(20);
    }
    for (const QPointer<QObject> &record : records)
        QVERIFY(record);

    // The model still owns and deletes them.
    key(Qt::Key_Escape);
    QVERIFY(openFirstResult(QStringLiteral("您好")) >= 0);
    QTRY_VERIFY(!records.at(0) && !records.at(1));
}

void TestScene::quitShortcutClosesWindow()
{
    QVERIFY(m_view->isVisible());
    key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!m_view->isVisible());
}

QTEST_MAIN(TestScene)
#include "tst_scene.moc"
