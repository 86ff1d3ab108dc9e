#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include "dictdb.h"
#include "handwriting.h"
#include "qmlapplicationviewer.h"
#include "qobjectlistmodel.h"
#include "scenequery.h"
#include "searchresult.h"
#include "settings.h"

// The handwriting pad in the real scene, with the real recogniser and a
// real engine over the fixture database: strokes drawn with the mouse,
// candidates, a tap, the query.
class TestSceneHandwriting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void strokeGivesCandidatesAndTapSearches();
    void undoAndClear();
    void escapeClosesThePadAndKeepsTheQuery();
    void traditionalReaderChoosesTraditionalForm();
    void missingModelDisablesTheButton();

private:
    void start(const QString &modelPath);
    QObject *root() const { return m_view->rootObject(); }
    QQuickItem *item(const QString &objectName) const;
    QList<QQuickItem *> items(const QString &objectName) const;
    QQuickItem *pad() const { return item(QStringLiteral("handwritingPad")); }
    // A stroke through points given in the recogniser's 1000-unit box.
    void draw(const QList<QPoint> &points);
    void drawFixture(const char *character);
    QString firstCandidate() const;
    void click(QQuickItem *target);

    QScopedPointer<QTemporaryDir> m_home;
    QmlApplicationViewer *m_view = nullptr;
    DictDb *m_dict = nullptr;
    Settings *m_settings = nullptr;
    Handwriting *m_handwriting = nullptr;
};

void TestSceneHandwriting::initTestCase()
{
    qmlRegisterAnonymousType<QObjectListModel>("PlumBlossom", 1);
    qmlRegisterAnonymousType<DictDb>("PlumBlossom", 1);
    qmlRegisterAnonymousType<SearchResult>("PlumBlossom", 1);
}

void TestSceneHandwriting::start(const QString &modelPath)
{
    m_home.reset(new QTemporaryDir);
    m_view = new QmlApplicationViewer;
    m_dict = new DictDb(QStringLiteral(PB_FIXTURE_DB));
    m_settings = new Settings(m_home->filePath(QStringLiteral("settings.db")));
    m_handwriting = new Handwriting(modelPath, QStringLiteral(PB_FIXTURE_DB));

    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("dict"), m_dict->status());
    context->setContextProperty(QStringLiteral("searchResults"), m_dict->resultModel());
    context->setContextProperty(QStringLiteral("componentCharacters"), m_dict->componentCharactersModel());
    context->setContextProperty(QStringLiteral("settings"), m_settings);
    context->setContextProperty(QStringLiteral("handwriting"), m_handwriting);
    m_view->setSceneFile(QStringLiteral(PB_BUILD_DIR "/qml/plumblossom/main.qml"));
    QVERIFY2(root(), "the scene did not load");
    m_view->showOnScreen();
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view));
    QVERIFY(connect(root(), SIGNAL(matchChineseAsync(QString)), m_dict,
                    SLOT(onMatchChineseAsync(QString)), Qt::QueuedConnection));
    QVERIFY(connect(root(), SIGNAL(searchAsync(QString,int)), m_dict,
                    SLOT(onSearchAsync(QString,int)), Qt::QueuedConnection));
}

void TestSceneHandwriting::cleanup()
{
    if (m_view)
        m_view->setSource(QUrl());
    delete m_handwriting;
    delete m_settings;
    delete m_dict;
    delete m_view;
    m_handwriting = nullptr;
    m_settings = nullptr;
    m_dict = nullptr;
    m_view = nullptr;
    m_home.reset();
}

QList<QQuickItem *> TestSceneHandwriting::items(const QString &objectName) const
{
    return visibleSceneItems(m_view, objectName);
}

QQuickItem *TestSceneHandwriting::item(const QString &objectName) const
{
    const QList<QQuickItem *> found = items(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

void TestSceneHandwriting::click(QQuickItem *target)
{
    clickSceneItem(m_view, target);
}

void TestSceneHandwriting::draw(const QList<QPoint> &points)
{
    QQuickItem *canvas = item(QStringLiteral("handwritingCanvas"));
    QVERIFY(canvas);
    auto at = [canvas](const QPoint &p) {
        return canvas->mapToScene(QPointF(p.x() * canvas->width() / 1000.0,
                                          p.y() * canvas->height() / 1000.0)).toPoint();
    };
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, at(points.first()));
    // The pointer passes through the line between the points, as a hand would.
    for (int i = 1; i < points.size(); ++i) {
        for (int step = 1; step <= 8; ++step) {
            const QPoint from = points.at(i - 1);
            const QPoint to = points.at(i);
            QTest::mouseMove(m_view, at(from + (to - from) * step / 8), 5);
        }
    }
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, at(points.last()));
}

void TestSceneHandwriting::drawFixture(const char *character)
{
    QFile file(QStringLiteral(PB_FIXTURE_DIR "/handwriting/characters.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray strokes =
        QJsonDocument::fromJson(file.readAll()).object().value(QString::fromUtf8(character)).toArray();
    QVERIFY(!strokes.isEmpty());
    for (const QJsonValue &stroke : strokes) {
        QList<QPoint> points;
        for (const QJsonValue &point : stroke.toArray())
            points.append(QPoint(point[0].toInt(), point[1].toInt()));
        draw(points);
    }
}

QString TestSceneHandwriting::firstCandidate() const
{
    const QVariantList candidates = m_handwriting->candidates();
    return candidates.isEmpty() ? QString()
                                : candidates.first().toMap().value(QStringLiteral("character")).toString();
}

void TestSceneHandwriting::strokeGivesCandidatesAndTapSearches()
{
    if (!Recognizer().quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer().quickCheck()));
    start(Recognizer::configuredModelPath());
    QVERIFY(!pad());
    QQuickItem *button = item(QStringLiteral("handwritingButton"));
    QVERIFY(button && button->isEnabled());
    click(button);
    QTRY_VERIFY(pad());

    // One stroke already gives a row of candidates.
    draw({QPoint(100, 450), QPoint(900, 450)});
    QTRY_COMPARE(items(QStringLiteral("handwritingCandidate")).size(), Handwriting::kCandidates);
    draw({QPoint(500, 100), QPoint(500, 920)});
    QTRY_COMPARE(firstCandidate(), QStringLiteral("十"));

    QTRY_VERIFY(!items(QStringLiteral("handwritingCandidate")).isEmpty());
    QQuickItem *best = items(QStringLiteral("handwritingCandidate")).first();
    QTRY_COMPARE(best->property("character").toString(), QStringLiteral("十"));
    click(best);
    QCOMPARE(item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("十"));
    QCOMPARE(root()->property("lastQuery").toString(), QStringLiteral("十"));
    QVERIFY(m_handwriting->candidates().isEmpty());
    QCOMPARE(pad()->property("strokes").toList().size(), 0);

    // The next character is added to the query; Ctrl+H closes the pad.
    drawFixture("日");
    QTRY_COMPARE(firstCandidate(), QStringLiteral("日"));
    QTRY_VERIFY(!items(QStringLiteral("handwritingCandidate")).isEmpty());
    click(items(QStringLiteral("handwritingCandidate")).first());
    QCOMPARE(root()->property("lastQuery").toString(), QStringLiteral("十日"));
    QTest::keyClick(m_view, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(!pad());
}

void TestSceneHandwriting::undoAndClear()
{
    if (!Recognizer().quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer().quickCheck()));
    start(Recognizer::configuredModelPath());
    QTest::keyClick(m_view, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(pad());

    drawFixture("十");
    QTRY_COMPARE(firstCandidate(), QStringLiteral("十"));
    click(item(QStringLiteral("handwritingUndo")));
    QCOMPARE(pad()->property("strokes").toList().size(), 1);
    // Candidates for the one horizontal stroke left.
    QTRY_COMPARE(firstCandidate(), QStringLiteral("一"));

    click(item(QStringLiteral("handwritingClear")));
    QCOMPARE(pad()->property("strokes").toList().size(), 0);
    QVERIFY(m_handwriting->candidates().isEmpty());
    QVERIFY(!item(QStringLiteral("handwritingUndo"))->isEnabled());
}

void TestSceneHandwriting::escapeClosesThePadAndKeepsTheQuery()
{
    if (!Recognizer().quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer().quickCheck()));
    start(Recognizer::configuredModelPath());
    QQuickItem *field = item(QStringLiteral("searchField"));
    QVERIFY(field);
    for (char key : {'r', 'e', 'n'})
        QTest::keyClick(m_view, key);
    QTRY_COMPARE(root()->property("lastQuery").toString(), QStringLiteral("ren"));
    click(item(QStringLiteral("handwritingButton")));
    QTRY_VERIFY(pad());
    drawFixture("十");
    QTRY_COMPARE(firstCandidate(), QStringLiteral("十"));

    QTest::keyClick(m_view, Qt::Key_Escape);
    QTRY_VERIFY(!pad());
    QCOMPARE(field->property("text").toString(), QStringLiteral("ren"));
    QVERIFY(field->hasActiveFocus());
    // Typing goes on in the field; the next Esc empties it as before.
    QTest::keyClick(m_view, '4');
    QCOMPARE(field->property("text").toString(), QStringLiteral("ren4"));
    QTest::keyClick(m_view, Qt::Key_Escape);
    QTRY_COMPARE(field->property("text").toString(), QString());
}

void TestSceneHandwriting::traditionalReaderChoosesTraditionalForm()
{
    if (!Recognizer().quickCheck().isEmpty())
        QSKIP(qPrintable(Recognizer().quickCheck()));
    start(Recognizer::configuredModelPath());
    m_settings->setUseTraditional(true);
    QTest::keyClick(m_view, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(pad());
    QVERIFY(item(QStringLiteral("handwritingNote"))->property("text").toString().contains(
        QStringLiteral("simplified shapes")));

    drawFixture("个");
    QTRY_COMPARE(firstCandidate(), QStringLiteral("個"));
    QTRY_VERIFY(!items(QStringLiteral("handwritingCandidate")).isEmpty());
    click(items(QStringLiteral("handwritingCandidate")).first());
    QCOMPARE(root()->property("lastQuery").toString(), QStringLiteral("個"));
    QTRY_VERIFY(!root()->property("searchPending").toBool());
    QVERIFY(m_dict->resultModel()->count() > 0);
}

void TestSceneHandwriting::missingModelDisablesTheButton()
{
    start(QStringLiteral("/nonexistent/handwriting.model"));
    QQuickItem *button = item(QStringLiteral("handwritingButton"));
    QVERIFY(button);
    QVERIFY(!button->isEnabled());
    // The reason is what the button says when the pointer rests on it.
    const QString tip = QQmlProperty(button, QStringLiteral("ToolTip.text"), qmlContext(button)).read().toString();
    QVERIFY2(tip.contains(QStringLiteral("No handwriting model at /nonexistent/handwriting.model")), qPrintable(tip));
    QTest::keyClick(m_view, Qt::Key_H, Qt::ControlModifier);
    QTest::qWait(100);
    QVERIFY(!pad());
}

QTEST_MAIN(TestSceneHandwriting)
#include "tst_scene_handwriting.moc"
