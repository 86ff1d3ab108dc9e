// The reader page in the real scene: a pasted text becomes words with
// pinyin, a tap opens the word card, the card opens the word page and Back
// returns to the text; the vocabulary lists each word once; a re-split and
// the place are kept with the text; known words follow the lists and the
// HSK level; files that cannot be read say why. With PB_SCREENSHOT_DIR set
// it also saves the screenshots the README shows; run it then under Xvfb
// (QT_QPA_PLATFORM=xcb xvfb-run -a ...), as the offscreen platform draws
// the toolbar's shadow over it.
#include <QClipboard>
#include <QtTest>

#include "reader.h"
#include "sceneharness.h"
#include "study.h"

class TestSceneReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // With PB_SCREENSHOT_DIR: the README's pictures, over the real database.
    void documentationScreenshots();
    void init();
    void cleanup();

    void pastedTextBecomesTappableWords();
    void vocabularyListsEachWordOnce();
    void clipboardReadAndVocabularyExported();
    void resplitAndPlaceAreKeptWithTheText();
    void knownWordsFollowListsAndLevel();
    void filesThatCannotBeReadSayWhy();
    void textFromElsewhereOpensInTheReader();
    void otherScriptShownWordByWord();

private:
    void openReaderWith(const QString &text);
    QQuickItem *lineWith(const QString &word) const;
    bool tapWord(const QString &word, bool hold = false);
    int topRow() const;
    void screenshot(const QString &name) const;

    SceneHarness h;
    Study *m_study = nullptr;
    Reader *m_reader = nullptr;
};

void TestSceneReader::initTestCase()
{
    SceneHarness::registerTypes();
    registerReaderQmlTypes();
    qmlRegisterAnonymousType<Study>("PlumBlossom", 1);
}

void TestSceneReader::init()
{
    h.newHome();
    // The settings file exists before the feature tables are made in it.
    { Settings created(h.settingsPath()); }
    m_study = new Study(h.settingsPath(), QStringLiteral(PB_FIXTURE_DB), nullptr);
    m_reader = new Reader(h.settingsPath(), QStringLiteral(PB_FIXTURE_DB), nullptr, m_study);
    h.publish(QStringLiteral("study"), m_study);
    h.publish(QStringLiteral("reader"), m_reader);
    QVERIFY(h.start());
}

void TestSceneReader::cleanup()
{
    h.stop();
    delete m_reader;
    delete m_study;
    m_reader = nullptr;
    m_study = nullptr;
}

void TestSceneReader::screenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("PB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QTest::qWait(600); // transitions and ripples settle
    h.view->grabWindow().save(folder + QLatin1Char('/') + name);
}

void TestSceneReader::openReaderWith(const QString &text)
{
    QQuickItem *button = h.item(QStringLiteral("readerButton"));
    QVERIFY(button);
    h.click(button);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    m_reader->openText(text);
    QTRY_VERIFY(m_reader->hasDocument());
    QTRY_VERIFY(lineWith(QStringLiteral("中国")));
}

// The row showing the word, with its pinyin ("中国 Zhōng guó"), or null.
QQuickItem *TestSceneReader::lineWith(const QString &word) const
{
    for (QQuickItem *line : h.items(QStringLiteral("readerLine"))) {
        for (const QString &shown : line->property("words").toStringList()) {
            if (shown == word || shown.startsWith(word + QLatin1Char(' ')))
                return line;
        }
    }
    return nullptr;
}

// Taps (or long-presses) the word (as written) where a row drew it.
bool TestSceneReader::tapWord(const QString &word, bool hold)
{
    for (int token = 0; token < 1000; ++token) {
        const QVariantMap entry = m_reader->wordAt(token);
        if (entry.value(QStringLiteral("text")).toString() != word)
            continue;
        QRectF box;
        QQuickItem *line = nullptr;
        for (QQuickItem *row : h.items(QStringLiteral("readerLine"))) {
            QMetaObject::invokeMethod(row, "tokenRect", Q_RETURN_ARG(QRectF, box), Q_ARG(int, token));
            if (!box.isEmpty()) {
                line = row;
                break;
            }
        }
        if (!line)
            continue;
        const QPoint at = line->mapToScene(box.center()).toPoint();
        if (hold) {
            QTest::mousePress(h.view, Qt::LeftButton, {}, at);
            QTest::qWait(1000);
            QTest::mouseRelease(h.view, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(h.view, Qt::LeftButton, {}, at);
        }
        return true;
    }
    return false;
}

// The row at the top of the text's view.
int TestSceneReader::topRow() const
{
    QQuickItem *list = h.item(QStringLiteral("readerParagraphs"));
    int row = -1;
    if (list)
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 10),
                                  Q_ARG(qreal, list->property("contentY").toReal() + 10));
    return row;
}

void TestSceneReader::pastedTextBecomesTappableWords()
{
    openReaderWith(QStringLiteral("你好！中国人是好人。\n我去中国。"));
    QCOMPARE(m_reader->paragraphs()->property("count").toInt(), 2);
    // The pinyin above the word is the entry's reading.
    QVERIFY(lineWith(QStringLiteral("中国"))->property("words").toStringList().contains(QStringLiteral("中国 Zhōng guó")));

    QVERIFY(tapWord(QStringLiteral("中国")));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = h.item(QStringLiteral("wordCard"))));
    QCOMPARE(h.item(QStringLiteral("wordCardHeadword"), card)->property("text").toString(), QStringLiteral("中国"));

    // The full word page, and Back to the same text.
    h.click(h.item(QStringLiteral("wordCardOpen"), card));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("detailsPage"));
    QTRY_COMPARE(h.rootValue("entry", QStringLiteral("simplified")).toString(), QStringLiteral("中国"));
    h.click(h.item(QStringLiteral("backButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    QVERIFY(m_reader->hasDocument());
    QVERIFY(lineWith(QStringLiteral("中国")));

    // The card closes (a QML warning on the way fails the test).
    QVERIFY(tapWord(QStringLiteral("中国")));
    QTRY_VERIFY((card = h.item(QStringLiteral("wordCard"))));
    h.click(h.item(QStringLiteral("wordCardClose"), card));
    QTRY_VERIFY(!h.item(QStringLiteral("wordCard")));
}

void TestSceneReader::vocabularyListsEachWordOnce()
{
    openReaderWith(QStringLiteral("中国人是好人。中国好。"));
    h.click(h.item(QStringLiteral("readerWordsButton")));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = h.item(QStringLiteral("vocabularyList"))));
    // 中国 人 是 好, in order of first appearance.
    QTRY_COMPARE(list->property("count").toInt(), 4);
    h.click(h.item(QStringLiteral("vocabularyAddUnknown")));
    QTRY_VERIFY(m_study->cardCount() > 0);
}

void TestSceneReader::clipboardReadAndVocabularyExported()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("中国人是好人。\n我去中国。"));
    h.click(h.item(QStringLiteral("readerButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    h.click(h.item(QStringLiteral("readerClipboardButton")));
    QTRY_VERIFY(lineWith(QStringLiteral("中国")));
    QCOMPARE(m_reader->paragraphs()->property("count").toInt(), 2);

    h.click(h.item(QStringLiteral("readerWordsButton")));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = h.item(QStringLiteral("vocabularyList"))));
    const int all = list->property("count").toInt();
    // HSK 1 known: 中国 (HSK 2) and the words on no list are left.
    m_reader->setHskLevel(1);
    h.click(h.item(QStringLiteral("vocabularyUnknownOnly")));
    QTRY_VERIFY(list->property("count").toInt() < all);
    const int unknown = list->property("count").toInt();
    QVERIFY(unknown > 0);

    // Each text's export has a file of its own by default; here one of the test's.
    QQuickItem *path = h.item(QStringLiteral("vocabularyExportPath"));
    QVERIFY(path);
    QVERIFY(path->property("text").toString().endsWith(QStringLiteral("plumblossom-vocabulary-中国人是好人.txt")));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("words.txt"));
    path->setProperty("text", target);
    h.click(h.item(QStringLiteral("vocabularyExport")));
    QFile exported(target);
    QTRY_VERIFY(exported.exists());
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(exported.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList words;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char('#')))
            words << line.section(QLatin1Char('\t'), 0, 0);
    }
    QCOMPARE(words.size(), unknown);
    // Into a folder that does not exist: said, and nothing claimed.
    path->setProperty("text", dir.filePath(QStringLiteral("none/words.txt")));
    h.click(h.item(QStringLiteral("vocabularyExport")));
    QQuickItem *message = nullptr;
    QTRY_VERIFY((message = h.item(QStringLiteral("vocabularyMessage"))));
    QVERIFY2(message->property("text").toString().startsWith(QStringLiteral("Not exported")),
             qPrintable(message->property("text").toString()));
}

void TestSceneReader::resplitAndPlaceAreKeptWithTheText()
{
    QString text;
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("中国人是好人。\n");
    openReaderWith(text);

    // Long press: the menu offers the cuts of 中国; the first one splits it.
    QVERIFY(tapWord(QStringLiteral("中国"), true));
    QQuickItem *cut = nullptr;
    QTRY_VERIFY((cut = h.item(QStringLiteral("readerSplitItem"))));
    QCOMPARE(cut->property("text").toString(), QStringLiteral("Split: 中 | 国"));
    h.click(cut);
    QTRY_VERIFY(lineWith(QStringLiteral("国")));
    QCOMPARE(m_reader->wordAt(0).value(QStringLiteral("text")).toString(), QStringLiteral("中"));

    // Scrolled well down, left, and opened again from the recent texts.
    QQuickItem *list = h.item(QStringLiteral("readerParagraphs"));
    QVERIFY(list);
    list->setProperty("contentY", list->property("contentHeight").toReal() / 2);
    const int place = topRow();
    QVERIFY2(place > 20, qPrintable(QString::number(place)));
    QTest::qWait(600); // the place is kept once the text rests
    h.click(h.item(QStringLiteral("readerCloseButton")));
    QTRY_VERIFY(!m_reader->hasDocument());
    QQuickItem *recent = nullptr;
    QTRY_VERIFY((recent = h.item(QStringLiteral("readerRecentText"))));
    h.click(recent);
    QTRY_VERIFY(m_reader->hasDocument() && !m_reader->busy());
    QTRY_COMPARE(topRow(), place);
    QCOMPARE(m_reader->wordAt(0).value(QStringLiteral("text")).toString(), QStringLiteral("中"));

    // Off to another page and back: the same place, the split kept.
    h.click(h.item(QStringLiteral("historyButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("historyPage"));
    h.click(h.item(QStringLiteral("readerButton")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    QTRY_COMPARE(topRow(), place);

    // Undoing the re-splits gives 中国 back.
    m_reader->forgetSplits();
    QTRY_COMPARE(m_reader->wordAt(0).value(QStringLiteral("text")).toString(), QStringLiteral("中国"));

    // Forgotten from the recent texts: gone from the list and the table.
    h.click(h.item(QStringLiteral("readerCloseButton")));
    QQuickItem *forget = nullptr;
    QTRY_VERIFY((forget = h.item(QStringLiteral("readerForgetText"))));
    h.click(forget);
    QTRY_VERIFY(!h.item(QStringLiteral("readerRecentText")));
    QCOMPARE(m_reader->recentDocuments().size(), 0);
}

void TestSceneReader::knownWordsFollowListsAndLevel()
{
    // A reader that reads favourites from its own view of the settings file.
    h.stop();
    Settings favourites(h.settingsPath());
    delete m_reader;
    m_reader = new Reader(h.settingsPath(), QStringLiteral(PB_FIXTURE_DB), &favourites, m_study);
    h.publish(QStringLiteral("reader"), m_reader);
    QVERIFY(h.start());
    openReaderWith(QStringLiteral("中国人是好人。"));
    const int unknown = m_reader->unknownCount();
    QVERIFY(unknown >= 3);
    QVERIFY(m_reader->wordAt(0).value(QStringLiteral("text")) == QStringLiteral("中国"));

    // A new favourite is known at once, without reopening the text.
    const QVariantMap china = m_reader->wordAt(0);
    favourites.addFavourite(china.value(QStringLiteral("wordsKey")).toInt(), china.value(QStringLiteral("traditional")).toString(),
                            china.value(QStringLiteral("simplified")).toString(), china.value(QStringLiteral("pinyin")).toString(),
                            china.value(QStringLiteral("toneNums")).toString(), china.value(QStringLiteral("english")).toString());
    QTRY_COMPARE(m_reader->unknownCount(), unknown - 1);
    QTRY_VERIFY(lineWith(QStringLiteral("中国")));

    // The HSK level chosen in the box: every word up to it is known.
    QQuickItem *level = h.item(QStringLiteral("readerKnownLevel"));
    QVERIFY(level);
    QVERIFY(QQmlProperty::write(level, QStringLiteral("currentIndex"), 6));
    QMetaObject::invokeMethod(level, "activated", Q_ARG(int, 6));
    QTRY_COMPARE(m_reader->hskLevel(), 6);
    QVERIFY(m_reader->unknownCount() < unknown - 1);
    // The box offers the levels of the list the badges follow: HSK 3.0 has 7-9.
    QCOMPARE(level->property("count").toInt(), 8);
    m_reader->setHskList(2);
    QTRY_COMPARE(level->property("count").toInt(), 7);
    h.stop();
}

void TestSceneReader::filesThatCannotBeReadSayWhy()
{
    QQuickItem *button = h.item(QStringLiteral("readerButton"));
    h.click(button);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    QTemporaryDir dir;
    struct Case { const char *name; QByteArray bytes; const char *message; };
    const Case cases[] = {
        {"picture.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "binary"},
        {"empty.txt", QByteArray(), "empty"},
        {"latin1.txt", QByteArray("caf\xE9 cr\xE8me"), "neither UTF-8 nor GB18030"},
        {"gone.txt", QByteArray(), "does not exist"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        if (QLatin1String(c.name) != QLatin1String("gone.txt")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        m_reader->openFile(QUrl::fromLocalFile(path).toString());
        QQuickItem *message = nullptr;
        QTRY_VERIFY((message = h.item(QStringLiteral("readerMessage"))));
        QTRY_VERIFY2(message->property("text").toString().contains(QLatin1String(c.message)),
                     qPrintable(message->property("text").toString()));
        QVERIFY(!m_reader->hasDocument());
    }
    // The file in the user's folder is only ever read.
    QFile kept(dir.filePath(QStringLiteral("latin1.txt")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("caf\xE9 cr\xE8me"));
}

void TestSceneReader::textFromElsewhereOpensInTheReader()
{
    // What a picture's recognised text does: app.readText(text, title).
    QMetaObject::invokeMethod(h.root(), "readText", Q_ARG(QVariant, QStringLiteral("我去中国。")),
                              Q_ARG(QVariant, QStringLiteral("Photo")));
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    QTRY_VERIFY(lineWith(QStringLiteral("中国")));
    QCOMPARE(m_reader->title(), QStringLiteral("Photo"));
}

void TestSceneReader::otherScriptShownWordByWord()
{
    openReaderWith(QStringLiteral("中国人是好人。"));
    m_reader->setScript(2);
    // OpenCC's data missing: the text stays as written, which is what shows.
    QTRY_VERIFY(!m_reader->busy());
    if (!lineWith(QStringLiteral("中國")))
        QSKIP("OpenCC cannot convert here");
    // The card shows the word as the text does.
    QVERIFY(tapWord(QStringLiteral("中国")));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = h.item(QStringLiteral("wordCard"))));
    QCOMPARE(h.item(QStringLiteral("wordCardHeadword"), card)->property("text").toString(), QStringLiteral("中國"));
}

void TestSceneReader::documentationScreenshots()
{
    if (qEnvironmentVariableIsEmpty("PB_SCREENSHOT_DIR") || !QFile::exists(QStringLiteral(PB_REAL_DB)))
        QSKIP("documentation screenshots only (PB_SCREENSHOT_DIR and the real database)");
    h.stop();
    delete m_reader;
    m_reader = new Reader(h.settingsPath(), QStringLiteral(PB_REAL_DB), nullptr, m_study);
    h.publish(QStringLiteral("reader"), m_reader);
    QVERIFY(h.start());
    h.settings->setToneColorsEnabled(true);
    m_reader->setHskLevel(2);
    QQuickItem *button = h.item(QStringLiteral("readerButton"));
    h.click(button);
    QTRY_COMPARE(h.currentPage(), QStringLiteral("readerPage"));
    m_reader->openText(QStringLiteral(
        "我叫安娜，今年二十岁，是一名留学生。去年九月，我来到上海学习汉语。\n"
        "刚来的时候，我一句中文也不会说。我的同屋是一个日本女孩，她常常帮助我练习发音。\n"
        "周末的时候，我们经常一起去逛街。我最喜欢的地方是外滩，晚上的风景特别美。"), QStringLiteral("我的留学生活"));
    QTRY_VERIFY(lineWith(QStringLiteral("外滩")));
    screenshot(QStringLiteral("reader.png"));
    QVERIFY(tapWord(QStringLiteral("外滩")));
    QTRY_VERIFY(h.item(QStringLiteral("wordCard")));
    screenshot(QStringLiteral("reader-card.png"));
    h.click(h.item(QStringLiteral("readerWordsButton")));
    QTRY_VERIFY(h.item(QStringLiteral("vocabularyList")));
    screenshot(QStringLiteral("reader-vocabulary.png"));
}

QTEST_MAIN(TestSceneReader)
#include "tst_scene_reader.moc"
