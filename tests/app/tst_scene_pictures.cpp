// The picture page in the real scene: a picture's words are boxed, a tap
// opens the word card and its word page, "Read as text" opens the text in
// the reader above the picture, and without Tesseract the page says why.
// With PB_SCREENSHOT_DIR set it also saves the README's screenshot.
#include <QtTest>

#include "picturereading.h"
#include "picturerender.h"
#include "reader.h"
#include "sceneharness.h"
#include "study.h"

// Drives a whole scene through synthetic clicks and checks what the page shows against what the
// C++ objects hold. Each test calls startWith(), which builds fresh study, reader and picture
// objects, publishes them to the scene and walks to the picture page. Tests that need words then
// call openPicture(), which draws a text into an image file and waits for recognition, and find
// items by object name. cleanup() runs after every test, so the object pointers are null between
// tests, while the picture folder is shared by them all.
class TestScenePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void tappedBoxOpensTheWordCard();
    void readAsTextOpensTheReader();
    void withoutTesseractThePageSaysWhy();
    void pageFitsANarrowWindow();
    // With PB_SCREENSHOT_DIR: the README's picture, over the real database.
    void documentationScreenshot();

private:
    // The helpers return bool because a QVERIFY inside them would leave only the helper; the test
    // itself must check the result to stop.
    bool startWith(const QString &wordsDb);
    bool openPicture(const PictureRecipe &recipe);
    QQuickItem *boxOf(const QString &word) const;

    SceneHarness h;
    QTemporaryDir m_pictures;
    Study *m_study = nullptr;
    Reader *m_reader = nullptr;
    PictureReading *m_reading = nullptr;
};

namespace {

bool tesseractInstalled()
{
    QString reason;
    return TextRecognizer::available(&reason);
}

} // namespace

void TestScenePictures::initTestCase()
{
    SceneHarness::registerTypes();
    registerReaderQmlTypes();
    // Anonymous registration lets QML use the properties and methods of these objects but not
    // create them; the tests supply the instances.
    qmlRegisterAnonymousType<Study>("PlumBlossom", 1);
    qmlRegisterAnonymousType<PictureReading>("PlumBlossom", 1);
    QVERIFY(m_pictures.isValid());
}

// Everything is published before h.start(), so the scene's bindings find the objects when it
// loads. False means that the scene did not start or the picture page was not reached in time.
bool TestScenePictures::startWith(const QString &wordsDb)
{
    h.newHome();
    { Settings created(h.settingsPath()); }
    // Study comes first because Reader is given a pointer to it.
    m_study = new Study(h.settingsPath(), wordsDb, nullptr);
    m_reader = new Reader(h.settingsPath(), wordsDb, nullptr, m_study);
    m_reading = new PictureReading(wordsDb);
    h.publish(QStringLiteral("study"), m_study);
    h.publish(QStringLiteral("reader"), m_reader);
    h.publish(QStringLiteral("pictures"), m_reading);
    h.provideImages(QStringLiteral("picture"), m_reading->takeImageProvider());
    if (!h.start())
        return false;
    h.click(h.item(QStringLiteral("picturesButton")));
    return QTest::qWaitFor([this] { return h.currentPage() == QLatin1String("picturePage"); });
}

// Reverse of startWith(): the scene stops first so that no binding reads a deleted object, and the
// reader goes before the study it points to. A skipped test gets here with null pointers, which
// delete accepts.
void TestScenePictures::cleanup()
{
    h.stop();
    delete m_reading;
    delete m_reader;
    delete m_study;
    m_reading = nullptr;
    m_reader = nullptr;
    m_study = nullptr;
}

// Relies on the fresh reading object from startWith(), whose word list begins empty: not being
// busy could also mean that reading has yet to begin, so words are required too. A picture in
// which nothing is recognised therefore uses up the 30 seconds and gives false.
bool TestScenePictures::openPicture(const PictureRecipe &recipe)
{
    const QString file = m_pictures.filePath(QStringLiteral("picture.png"));
    if (!renderPicture(recipe).save(file))
        return false;
    m_reading->openFile(file);
    return QTest::qWaitFor([this] { return !m_reading->busy() && !m_reading->words().isEmpty(); }, 30000);
}

// Matches the whole word as the recognised text was split, so 中国 is found only if it has a box of
// its own. Returns the first match or null; callers retry, since boxes may appear after the words
// do.
QQuickItem *TestScenePictures::boxOf(const QString &word) const
{
    for (QQuickItem *box : h.items(QStringLiteral("pictureWord"))) {
        if (box->property("word").toString() == word)
            return box;
    }
    return nullptr;
}

void TestScenePictures::tappedBoxOpensTheWordCard()
{
    if (!tesseractInstalled())
        QSKIP("Tesseract's Chinese model is not installed");
    QVERIFY(startWith(QStringLiteral(PB_FIXTURE_DB)));
    PictureRecipe recipe;
    recipe.text = QStringLiteral("你好！我去中国。");
    recipe.pixelSize = 32;
    QVERIFY(openPicture(recipe));
    QQuickItem *box = nullptr;
    // The assignment is evaluated again on each retry, so box holds the item found by the last
    // attempt.
    QTRY_VERIFY((box = boxOf(QStringLiteral("中国"))));
    h.click(box);
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = h.item(QStringLiteral("wordCard"))));
    QCOMPARE(h.item(QStringLiteral("wordCardHeadword"), card)->property("text").toString(), QStringLiteral("中国"));
    QTRY_VERIFY(box->property("open").toBool());

    // The full word page, and Back to the picture.
    h.click(h.item(QStringLiteral("wordCardOpen"), card));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    // The page can become current before its entry arrives, hence a second wait.
    QTRY_COMPARE(h.rootValue("entry", QStringLiteral("simplified")).toString(), QStringLiteral("中国"));
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("picturePage"));
}

void TestScenePictures::readAsTextOpensTheReader()
{
    if (!tesseractInstalled())
        QSKIP("Tesseract's Chinese model is not installed");
    QVERIFY(startWith(QStringLiteral(PB_FIXTURE_DB)));
    PictureRecipe recipe;
    recipe.text = QStringLiteral("你好！\n我去中国。");
    recipe.pixelSize = 32;
    QVERIFY(openPicture(recipe));
    // The block's two lines run on as one paragraph.
    QCOMPARE(m_reading->paragraphs(), QStringLiteral("你好！我去中国。"));
    h.click(h.item(QStringLiteral("readAsTextButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    QTRY_VERIFY(m_reader->hasDocument());
    QCOMPARE(m_reader->property("title").toString(), QStringLiteral("Text from a picture"));
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("picturePage"));
}

void TestScenePictures::withoutTesseractThePageSaysWhy()
{
    // The library is looked for once per process: ctest runs this case in a
    // process of its own with PLUMBLOSSOM_TESSERACT_LIBRARY=none.
    if (qgetenv("PLUMBLOSSOM_TESSERACT_LIBRARY") != "none")
        QSKIP("run with PLUMBLOSSOM_TESSERACT_LIBRARY=none (tst_scene_pictures_without_tesseract)");
    QVERIFY(startWith(QStringLiteral(PB_FIXTURE_DB)));
    QQuickItem *why = h.item(QStringLiteral("picturesUnavailable"));
    QVERIFY(why);
    QVERIFY2(why->property("text").toString().contains(QStringLiteral("libtesseract5")),
             qPrintable(why->property("text").toString()));
    QVERIFY(!h.item(QStringLiteral("openPictureButton")));
}

void TestScenePictures::pageFitsANarrowWindow()
{
    if (!tesseractInstalled())
        QSKIP("Tesseract's Chinese model is not installed");
    QVERIFY(startWith(QStringLiteral(PB_FIXTURE_DB)));
    // The phone-sized window every toolbar button still shows in.
    const int width = 480;
    h.view->resize(width, 800);
    QQuickItem *title = h.item(QStringLiteral("pageTitle"));
    QVERIFY(title);
    // Retried because the layout follows the resize only once events are processed.
    QTRY_VERIFY2(!title->property("truncated").toBool(), qPrintable(title->property("text").toString()));
    QVERIFY(!title->property("text").toString().isEmpty());
    // The title ends before the buttons beside it begin.
    const qreal titleEnd = title->mapToScene(QPointF(title->property("contentWidth").toReal(), 0)).x();
    for (const char *name : {"hskButton", "readerButton", "historyButton", "picturesButton", "settingsButton"}) {
        QQuickItem *button = h.item(QLatin1String(name));
        // A toolbar button that is not found is passed over, whereas the page's own buttons below
        // must exist.
        if (!button)
            continue;
        QVERIFY2(button->mapToScene(QPointF(0, 0)).x() >= titleEnd, name);
    }
    // The page's own buttons stay inside the window.
    for (const char *name : {"openPictureButton", "pastePictureButton", "verticalSwitch", "readAsTextButton"}) {
        QQuickItem *item = h.item(QLatin1String(name));
        QVERIFY2(item, name);
        // Compares the right edge in scene coordinates: an item 100 wide may start at 380 at most.
        QVERIFY2(item->mapToScene(QPointF(item->width(), 0)).x() <= width, name);
    }
}

void TestScenePictures::documentationScreenshot()
{
    const QString folder = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    if (folder.isEmpty() || !QFile::exists(QStringLiteral(PB_REAL_DB)) || !tesseractInstalled())
        QSKIP("documentation screenshot only (PB_SCREENSHOT_DIR, the real database, Tesseract)");
    QVERIFY(startWith(QStringLiteral(PB_REAL_DB)));
    h.view->resize(480, 800);
    PictureRecipe recipe;
    recipe.text = QStringLiteral("今天下午我们去图书馆吧。\n好啊，我正好要借几本书。\n那三点在门口见！");
    recipe.pixelSize = 30;
    recipe.family = QStringLiteral("LXGW WenKai");
    QVERIFY(openPicture(recipe));
    QQuickItem *box = nullptr;
    QTRY_VERIFY((box = boxOf(QStringLiteral("图书馆"))));
    h.click(box);
    // The card must exist before the pause, or the window could be grabbed without it.
    QTRY_VERIFY(h.item(QStringLiteral("wordCard")));
    QTest::qWait(1500); // transitions, ripples and the toolbar's fade settle
    h.view->grabWindow().save(folder + QStringLiteral("/pictures.png"));
}

QTEST_MAIN(TestScenePictures)
#include "tst_scene_pictures.moc"
