#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <sqlite3.h>

#include "qmlwarningcheck.h"
#include "dictdb.h"
#include "qmlapplicationviewer.h"
#include "qobjectlistmodel.h"
#include "searchresult.h"
#include "settings.h"
#include "study.h"
#include "studystore.h"

// The flashcards in the real scene, wired as start-up wires them: the due
// count on the start page, a review session by keyboard, the statistics,
// "Add to study" on a word's page, and study turned off by a foreign table.
class TestSceneStudy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void reviewSessionByKeyboard();
    void addToStudyFromTheWordPage();
    void foreignTableTurnsStudyOffVisibly();
    void statisticsOfAMonth();

private:
    void start(const char *settingsSql = nullptr);
    QString currentPage() const;
    QQuickItem *item(const QString &objectName) const;
    QString text(const QString &objectName) const;
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void addWord(const char *simplified);
    // With PB_SCREENSHOT_DIR set, saves the window there for the README.
    void screenshot(const QString &name);

    QScopedPointer<QTemporaryDir> m_home;
    QString m_settingsPath;
    QmlApplicationViewer *m_view = nullptr;
    DictDb *m_dict = nullptr;
    Settings *m_settings = nullptr;
    Study *m_study = nullptr;
};

void TestSceneStudy::initTestCase()
{
    QmlWarningCheck::install();
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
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
    m_view = new QmlApplicationViewer;
    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("dict"), m_dict->status());
    context->setContextProperty(QStringLiteral("searchResults"), m_dict->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), m_dict->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), m_settings);
    context->setContextProperty(QStringLiteral("study"), m_study);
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
    m_view = nullptr;
    m_study = nullptr;
    m_settings = nullptr;
    m_dict = nullptr;
    m_home.reset();
}

QString TestSceneStudy::currentPage() const
{
    QObject *stack = m_view->rootObject()->findChild<QObject *>(QStringLiteral("stack"));
    if (!stack || QQmlProperty::read(stack, QStringLiteral("busy")).toBool())
        return QString();
    auto *page = QQmlProperty::read(stack, QStringLiteral("currentItem")).value<QQuickItem *>();
    return page ? page->objectName() : QString();
}

// The first visible item of that name.
QQuickItem *TestSceneStudy::item(const QString &objectName) const
{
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
    return found ? found->property("text").toString() : QString();
}

void TestSceneStudy::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_view, Qt::Key(key), modifiers);
}

void TestSceneStudy::addWord(const char *simplified)
{
    QVERIFY(m_study->importText(QString::fromUtf8(simplified), true).value("added").toInt() == 1);
}

void TestSceneStudy::screenshot(const QString &name)
{
    const QString dir = qEnvironmentVariable("PB_SCREENSHOT_DIR");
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
    key(Qt::Key_3); // Good: a new card goes to its next learning step and comes back this session
    QTRY_COMPARE(m_study->sessionReviewed(), 1);
    QVERIFY(!item(QStringLiteral("cardBack")));
    QCOMPARE(m_study->sessionRemaining(), 4);
    QCOMPARE(StudyStore(m_settingsPath).reviewCount(), 1);

    // Easy from here on: every card graduates and the session ends.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Space);
        QTRY_VERIFY(item(QStringLiteral("cardBack")));
        key(Qt::Key_4);
        QTRY_COMPARE(m_study->sessionReviewed(), i + 2);
    }
    QTRY_VERIFY(item(QStringLiteral("sessionDone")));
    QCOMPARE(StudyStore(m_settingsPath).reviewCount(), 5);

    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
    QCOMPARE(text(QStringLiteral("dueLabel")), QStringLiteral("0 cards due"));
    QVERIFY(!item(QStringLiteral("reviewButton"))->isEnabled());

    QMetaObject::invokeMethod(m_view->rootObject(), "showStats");
    QTRY_COMPARE(currentPage(), QStringLiteral("statsPage"));
    QVERIFY(item(QStringLiteral("reviewsChart")));
    QVERIFY(text(QStringLiteral("retentionLabel")).contains(QStringLiteral("5 reviews")));

    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QTRY_COMPARE(currentPage(), QStringLiteral("searchPage"));
    QTRY_COMPARE(text(QStringLiteral("dueCardsLink")), QStringLiteral("0 cards due"));
}

void TestSceneStudy::addToStudyFromTheWordPage()
{
    start();
    QQuickItem *field = item(QStringLiteral("searchField"));
    QVERIFY(field);
    field->setProperty("text", QStringLiteral("人"));
    key(Qt::Key_Return);
    QTRY_VERIFY(m_dict->resultModel()->count() > 0);
    key(Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("detailsPage"));
    QQuickItem *button = item(QStringLiteral("studyButton"));
    QVERIFY(button);
    QCOMPARE(button->property("text").toString(), QStringLiteral("+ Study"));
    QMetaObject::invokeMethod(button, "clicked");
    QCOMPARE(m_study->cardCount(), 2);
    QTRY_COMPARE(button->property("text").toString(), QStringLiteral("\u2713 Studying"));
}

void TestSceneStudy::foreignTableTurnsStudyOffVisibly()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Study is off")));
    start("CREATE TABLE study_cards (front text, back text)");
    QVERIFY(!m_study->available());
    QCOMPARE(text(QStringLiteral("dueCardsLink")), QStringLiteral("Flashcards are off"));
    key(Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(currentPage(), QStringLiteral("studyPage"));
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
    screenshot(QStringLiteral("study-stats.png"));
}

QTEST_MAIN(TestSceneStudy)
#include "tst_scene_study.moc"
