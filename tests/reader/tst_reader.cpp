// The reader's core on real files and real databases: decoding, splitting
// and annotating, the kept documents and choices, the reader object's
// requests. The splitter's quality is tst_segmentation_quality.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <zip.h>

#include "annotation.h"
#include "documentstore.h"
#include "lexicon.h"
#include "markup.h"
#include "reader.h"
#include "readerpreferences.h"
#include "script.h"
#include "settings.h"
#include "textfile.h"

// Tests the reader from the bottom up: bytes are decoded into text, text is split into tokens and
// a vocabulary using a fixture word database, and documents and choices are kept in an SQLite
// settings file. On top sits the reader object, which finishes opening a text later, so the tests
// that open texts wait until it is no longer busy. Tests of stored data first create the settings
// file through its own class and then open a store on it. The class has no fields, so no test
// depends on another's result.
class TestReader : public QObject
{
    Q_OBJECT

private slots:
    void decodesFormats_data();
    void decodesFormats();
    void refusesFilesItCannotRead();
    void readsEpubChaptersInSpineOrder();
    void convertsScriptsByPhrase();
    void annotatesWordsAndVocabulary();
    void keepsChosenSplits();
    void wordDatabaseGoneSaysWhy();
    void keepsDocuments();
    void badDocumentsTableTurnsTheStoreOff();
    void keepsTheReadersChoices();
    void closedTextStaysClosed();
    void choicesWaitForALock();
};

// A row fills either the expected text or a part of the expected message, and the empty one of the
// two tells the test which outcome to check.
void TestReader::decodesFormats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("text"); // expected, or empty when an error is expected
    QTest::addColumn<QString>("error"); // a part of the expected message

    // Blank lines vanish, Windows line ends become plain ones and the blanks around a line are
    // cut, so three line ends shrink to one.
    QTest::newRow("utf-8") << QByteArray("我想学习中文。\r\n\r\n\r\n  你好！ ") << "txt"
                           << QStringLiteral("我想学习中文。\n你好！") << "";
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF中国") << "txt" << QStringLiteral("中国") << "";
    // 中国 in GB18030.
    QTest::newRow("gb18030") << QByteArray("\xD6\xD0\xB9\xFA\xC8\xCB") << "txt" << QStringLiteral("中国人") << "";
    // FF FE marks little-endian order, so 2D 4E is U+4E2D, 中, and FD 56 is U+56FD, 国.
    QTest::newRow("utf-16le") << QByteArray("\xFF\xFE\x2D\x4E\xFD\x56", 6) << "txt" << QStringLiteral("中国") << "";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "txt" << "" << "binary";
    // C3 opens a two-byte character in UTF-8, but 28 cannot continue it; GB18030 has no pair C3 28
    // either.
    QTest::newRow("invalid utf-8") << QByteArray("abc \xC3\x28 def \xFF") << "txt" << "" << "neither UTF-8 nor GB18030";
    QTest::newRow("empty") << QByteArray() << "txt" << "" << "empty";
    QTest::newRow("only blanks") << QByteArray(" \n\n\t ") << "txt" << "" << "no text";
    // Cue numbers, time lines and tags go; each cue leaves a line of its own.
    QTest::newRow("srt") << QByteArray("1\n00:00:01,000 --> 00:00:02,500\n<i>你好</i>\n\n2\n00:00:03,000 --> 00:00:04,000\n再见\n")
                         << "srt" << QStringLiteral("你好\n再见") << "";
    // The header, the whole note block and the time line with its settings are dropped. The times
    // here have no hours part, which WebVTT allows.
    QTest::newRow("vtt") << QByteArray("WEBVTT\nKind: captions\n\nNOTE a note\nstill note\n\n00:01.000 --> 00:02.000 align:start\n我们走吧\n")
                         << "vtt" << QStringLiteral("我们走吧") << "";
    // Title, style and script contents are left out, block elements start new lines, and both
    // entities are decoded: the one for 4E2D becomes 中.
    QTest::newRow("html") << QByteArray("<html><head><title>T</title><style>p{}</style></head><body><p>第一段&amp;<b>好</b></p>\n"
                                        "<script>var x;</script><div>第二段&#x4E2D;</div></body></html>")
                          << "html" << QStringLiteral("第一段&好\n第二段中") << "";
    // These bytes are valid text, so it is the epub suffix that gets them refused.
    QTest::newRow("not an epub") << QByteArray("plain text") << "epub" << "" << "not an EPUB";
}

void TestReader::decodesFormats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const TextFile file = decodeDocument(bytes, suffix);
    if (error.isEmpty()) {
        QCOMPARE(file.error, QString());
        QCOMPARE(file.text, text);
    } else {
        QVERIFY2(file.error.contains(error), qPrintable(file.error));
        // An error comes with no text at all, so a caller cannot show half a document.
        QVERIFY(file.text.isEmpty());
    }
}

void TestReader::refusesFilesItCannotRead()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.txt"));
    QVERIFY(readTextFile(missing).error.contains(QStringLiteral("does not exist")));
    QVERIFY(readTextFile(dir.path()).error.contains(QStringLiteral("folder")));

    // 50 MB, sparse: refused from its size, never read into memory.
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(50 * 1024 * 1024));
    file.close();
    const TextFile refused = readTextFile(large);
    QVERIFY2(refused.error.contains(QStringLiteral("too large")) && refused.error.contains(QStringLiteral("16.0 MB")),
             qPrintable(refused.error));

    // A file whose reading fails part way (here the kernel refuses it; on a
    // removed USB stick or a network share it is the same error).
    if (QFile::exists(QStringLiteral("/proc/self/mem"))) {
        // This file exists and can be opened, but nothing is mapped at address 0, where reading
        // starts, so the first read fails.
        const TextFile failed = readTextFile(QStringLiteral("/proc/self/mem"));
        QVERIFY2(failed.error.contains(QStringLiteral("could not be read to the end")), qPrintable(failed.error));
    }

    const QString good = dir.filePath(QStringLiteral("lesson one.txt"));
    QFile text(good);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("你好");
    text.close();
    const TextFile read = readTextFile(good);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.title, QStringLiteral("lesson one"));
    QCOMPARE(read.text, QStringLiteral("你好"));
}

namespace {

// A real EPUB archive, written with libzip: chapters listed in the spine in
// another order than in the manifest.
QByteArray makeEpub(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    // libzip reads these buffers when the archive is closed, not when they are added, so they have
    // to outlive the loop.
    static const std::pair<const char *, const char *> members[] = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?><container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" version=\"1.0\">"
         "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>"},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>小书</dc:title></metadata>"
         "<manifest><item id=\"b\" href=\"text/two.xhtml\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"a\" href=\"text/one.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
         "<spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>"},
        {"OEBPS/text/one.xhtml", "<html><head><title>x</title></head><body><h1>第一章</h1><p>你好</p></body></html>"},
        {"OEBPS/text/two.xhtml", "<html><body><p>第二章</p></body></html>"},
    };
    for (const auto &member : members) {
        zip_source_t *source = zip_source_buffer(archive, member.second, strlen(member.second), 0);
        // A successful add hands the source over to the archive. After a failed one it is still
        // ours to free, and the archive is dropped without being written.
        if (!source || zip_file_add(archive, member.first, source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return {};
        }
    }
    // The file is written here, so it can be read back only afterwards.
    if (zip_close(archive) != 0)
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Statements on a settings file, as another program would run them.
bool execOn(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite can hand out a connection even when opening failed, so it is closed on both paths;
    // closing null does nothing.
    sqlite3_close(db);
    return ok;
}

// The first column of the first row, or null.
QByteArray firstValue(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    QByteArray value;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    // The text belongs to the statement, so it was copied above before this frees it. The
    // statement must go before the connection, which SQLite would refuse to close while one is
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

QStringList words(const AnnotatedText &text)
{
    QStringList list;
    for (const Token &token : text.tokens)
        list << text.tokenText(token).toString();
    return list;
}

} // namespace

void TestReader::readsEpubChaptersInSpineOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.epub"));
    QVERIFY(!makeEpub(path).isEmpty());
    const TextFile book = readTextFile(path);
    QCOMPARE(book.error, QString());
    // The title is the package's own, neither the file name nor the first chapter's title element.
    QCOMPARE(book.title, QStringLiteral("小书"));
    // The manifest lists chapter two first; the spine's order, a then b, decides.
    QCOMPARE(book.text, QStringLiteral("第一章\n你好\n第二章"));
    // A zip without a package document is no book.
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::ReadOnly));
    QByteArray bytes = broken.readAll();
    // Both names have 13 characters, so the offsets inside the zip stay right and the archive
    // remains readable. Names are stored uncompressed, and replacing every occurrence changes the
    // directory entry along with the local header.
    bytes.replace("container.xml", "container.xxx");
    QString title, error;
    epubText(bytes, &title, &error);
    QVERIFY2(!error.isEmpty(), "a zip without container.xml read as a book");
}

void TestReader::convertsScriptsByPhrase()
{
    const ScriptConverter traditional(ScriptConverter::Traditional);
    if (!traditional.available())
        QSKIP(qPrintable(traditional.reason()));
    // One simplified character, two traditional ones, told apart by the phrase.
    QCOMPARE(traditional.convert(QStringLiteral("头发和发展")), QStringLiteral("頭髮和發展"));
    const ScriptConverter simplified(ScriptConverter::Simplified);
    QCOMPARE(simplified.convert(QStringLiteral("頭髮和發展")), QStringLiteral("头发和发展"));
}

void TestReader::annotatesWordsAndVocabulary()
{
    const Lexicon lexicon(QStringLiteral(PB_FIXTURE_DB));
    QVERIFY2(!lexicon.isEmpty(), qPrintable(lexicon.error()));
    const AnnotatedText text = annotateText(QStringLiteral("你好！中国人是好人。\nAA制 OK 2个"), lexicon);
    QCOMPARE(text.paragraphs.size(), 2);
    // Latin runs, digits and blanks are tokens of their own, while the newline between the
    // paragraphs gives none.
    QCOMPARE(words(text), (QStringList{"你好", "！", "中国", "人", "是", "好", "人", "。",
                                      "AA", "制", " ", "OK", " ", "2", "个"}));
    QStringList vocabulary;
    for (const VocabularyWord &word : text.vocabulary)
        vocabulary << QStringLiteral("%1×%2").arg(word.text).arg(word.count);
    // Words are listed by first appearance and counted over both paragraphs, hence 人×2. Latin
    // words, digits, blanks and punctuation do not become vocabulary.
    QCOMPARE(vocabulary, (QStringList{"你好×1", "中国×1", "人×2", "是×1", "好×1", "制×1", "个×1"}));
    const VocabularyWord &china = text.vocabulary.at(1);
    QVERIFY(china.hasEntry);
    QCOMPARE(china.entry.pinyin, QStringLiteral("Zhōng guó"));
    QCOMPARE(china.entry.firstMeaning(), QStringLiteral("China"));
    // Known: on a list, or on an HSK level up to the chosen one.
    QVERIFY(!isKnownWord(china, {}, 3, 0));
    // Level 0 counts no HSK level as known, so here the word is known by its key in the list
    // alone.
    QVERIFY(isKnownWord(china, {china.entry.wordsKey}, 3, 0));
    // HSK 2 on both lists: known from level 2 up, on either.
    QCOMPARE(china.entry.hsk2, 2);
    QCOMPARE(china.entry.hsk3, 2);
    QVERIFY(!isKnownWord(china, {}, 3, 1));
    QVERIFY(isKnownWord(china, {}, 3, 2));
    QVERIFY(isKnownWord(china, {}, 2, 2));
    // 苹果 is on HSK 2.0's level 5 and HSK 3.0's level 6: the list decides.
    const AnnotatedText apple = annotateText(QStringLiteral("苹果"), lexicon);
    QCOMPARE(apple.vocabulary.size(), 1);
    // On HSK 2.0, 5 is within the chosen 5; on HSK 3.0, 6 is above it.
    QVERIFY(isKnownWord(apple.vocabulary.first(), {}, 2, 5));
    QVERIFY(!isKnownWord(apple.vocabulary.first(), {}, 3, 5));
    // Positions 0 and 1 are 你好 and 2 is the mark, so position 3 falls in token 2, 中国.
    QCOMPARE(text.tokenAt(3), 2);
}

void TestReader::keepsChosenSplits()
{
    const Lexicon lexicon(QStringLiteral(PB_FIXTURE_DB));
    const QString sentence = QStringLiteral("中国人去中国");
    // A span is a start and a length in the sentence.
    struct Case { const char *name; QVector<WordSpan> spans; QStringList expected; };
    // The sentence has six characters. {0,1} and {1,1} cut the first 中国 and leave the one at
    // position 4 whole; {5,4} would end at 9, past the text, and is ignored.
    const Case cases[] = {
        {"none", {}, {"中国", "人", "去", "中国"}},
        {"one split", {{0, 1}, {1, 1}}, {"中", "国", "人", "去", "中国"}},
        {"a join", {{0, 3}}, {"中国人", "去", "中国"}},
        {"past the text", {{5, 4}}, {"中国", "人", "去", "中国"}},
    };
    for (const Case &c : cases)
        QVERIFY2(words(annotateText(sentence, lexicon, c.spans)) == c.expected, c.name);
}

// The headwords stay in memory; the entries of a text's words are read
// afterwards. A word database gone in between gives the words without
// entries and says why, instead of failing or inventing them.
void TestReader::wordDatabaseGoneSaysWhy()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("words.db"));
    // Works on a copy, because the test deletes the database.
    QVERIFY(QFile::copy(QStringLiteral(PB_FIXTURE_DB), copy));
    const Lexicon lexicon(copy);
    QVERIFY2(!lexicon.isEmpty(), qPrintable(lexicon.error()));
    QString error;
    const AnnotatedText before = annotateText(QStringLiteral("中国人"), lexicon, {}, &error);
    QCOMPARE(error, QString());
    QVERIFY(before.vocabulary.first().hasEntry);
    QVERIFY(QFile::remove(copy));
    const AnnotatedText after = annotateText(QStringLiteral("中国人"), lexicon, {}, &error);
    QVERIFY2(error.contains(copy), qPrintable(error));
    QCOMPARE(words(after), words(before)); // still split by the headwords in memory
    for (const VocabularyWord &word : after.vocabulary)
        QVERIFY(!word.hasEntry);
}

void TestReader::keepsDocuments()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings settings(path); } // the documents live in the app's own settings file
    {
        // The store goes out of scope before the next one opens, so the values checked below must
        // come from the file.
        DocumentStore store(path);
        QVERIFY2(store.isUsable(), qPrintable(store.reason()));
        const auto first = store.open(QStringLiteral("Lesson"), QStringLiteral("你好"), 1000);
        QVERIFY(first);
        QVERIFY(store.savePosition(first->id, 7));
        QVERIFY(store.saveSplits(first->id, {{0, 1}, {1, 1}}));
        QVERIFY(store.open(QStringLiteral("Other"), QStringLiteral("再见"), 2000));
    }
    DocumentStore again(path);
    // The same title and text lead back to the stored document instead of adding one, so two
    // remain. Its time, 3000, is later than 2000 and puts it first in the list.
    const auto reopened = again.open(QStringLiteral("Lesson"), QStringLiteral("你好"), 3000);
    QVERIFY(reopened);
    QCOMPARE(reopened->position, 7);
    QCOMPARE(reopened->splits, (QVector<WordSpan>{{0, 1}, {1, 1}}));
    const QVector<StoredDocument> recent = again.recent();
    QCOMPARE(recent.size(), 2);
    QCOMPARE(recent.first().title, QStringLiteral("Lesson"));
    QVERIFY(again.remove(reopened->id));
    QCOMPARE(again.recent().size(), 1);
    // Pairs are start+length, separated by blanks. A word, a negative start and a length that is
    // not a number are skipped without losing the valid pairs around them.
    QCOMPARE(DocumentStore::splitsFromText(QStringLiteral("3+2 junk -1+4 5+x 9+1")),
             (QVector<WordSpan>{{3, 2}, {9, 1}}));
}

void TestReader::badDocumentsTableTurnsTheStoreOff()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings settings(path); }
    QVERIFY(execOn(path, "CREATE TABLE documents (id integer, something text);"
                         "INSERT INTO documents VALUES (1, 'mine')"));
    DocumentStore store(path);
    QVERIFY(!store.isUsable());
    QVERIFY2(store.reason().contains(QStringLiteral("\"documents\"")), qPrintable(store.reason()));
    // An unusable store returns nothing instead of writing into the foreign table.
    QVERIFY(!store.open(QStringLiteral("t"), QStringLiteral("你好"), 1));
    // The user's table is left exactly as it was.
    QCOMPARE(firstValue(path, "SELECT something FROM documents"), QByteArray("mine"));
}

// The known level, the script and the pinyin switch come back in the next
// session; a foreign table of that name leaves them for the session only.
void TestReader::keepsTheReadersChoices()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings settings(path); }
    {
        // Checks the defaults of an unused settings file, then changes them; the next reader can
        // learn of it through the file alone.
        Reader reader(path, QStringLiteral(PB_FIXTURE_DB), nullptr, nullptr);
        QCOMPARE(reader.hskLevel(), 0);
        QCOMPARE(reader.showPinyin(), true);
        reader.setHskLevel(3);
        reader.setScript(2);
        reader.setShowPinyin(false);
    }
    {
        Reader reader(path, QStringLiteral(PB_FIXTURE_DB), nullptr, nullptr);
        QCOMPARE(reader.hskLevel(), 3);
        QCOMPARE(reader.script(), 2);
        QCOMPARE(reader.showPinyin(), false);
        QCOMPARE(reader.storeReason(), QString());
    }

    const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
    { Settings settings(foreign); }
    QVERIFY(execOn(foreign, "CREATE TABLE reader_preferences (theme text); INSERT INTO reader_preferences VALUES ('dark')"));
    Reader reader(foreign, QStringLiteral(PB_FIXTURE_DB), nullptr, nullptr);
    QVERIFY2(reader.storeReason().contains(QStringLiteral("reader_preferences")), qPrintable(reader.storeReason()));
    reader.setHskLevel(2);
    QCOMPARE(reader.hskLevel(), 2); // for the session
    // A second object on the file has to refuse it too, so setting the level did not replace the
    // table.
    ReaderPreferences again(foreign);
    QVERIFY(!again.isUsable());
    QCOMPARE(firstValue(foreign, "SELECT theme FROM reader_preferences"), QByteArray("dark"));
}

// Closing (or choosing another text) while a text is still being split or
// read: what arrives afterwards is dropped, not shown.
void TestReader::closedTextStaysClosed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings settings(path); }
    Reader reader(path, QStringLiteral(PB_FIXTURE_DB), nullptr, nullptr);
    reader.openText(QStringLiteral("中国人是好人。"));
    reader.closeDocument();
    QTRY_VERIFY(!reader.busy());
    // The extra wait keeps the event loop running, so a late result would have the chance to show
    // up before the check.
    QTest::qWait(50);
    QVERIFY(!reader.hasDocument());

    const QString file = dir.filePath(QStringLiteral("lesson.txt"));
    QFile lesson(file);
    QVERIFY(lesson.open(QIODevice::WriteOnly));
    lesson.write("我去中国。");
    lesson.close();
    reader.openFile(file);
    // The second request comes before the first is waited for; the title shows that the file's
    // text did not replace the pasted one.
    reader.openText(QStringLiteral("你好"), QStringLiteral("pasted"));
    QTRY_VERIFY(!reader.busy());
    QTest::qWait(50);
    QCOMPARE(reader.title(), QStringLiteral("pasted"));
}

// While another program holds the settings file the reader's choices,
// place and removals do not wait: they show at once, wait in order and are
// kept once the file is free.
void TestReader::choicesWaitForALock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.db"));
    { Settings settings(path); }
    Reader reader(path, QStringLiteral(PB_FIXTURE_DB), nullptr, nullptr);
    reader.openText(QStringLiteral("中国人是好人。"), QStringLiteral("lesson"));
    // The document has to be stored before the lock is taken, otherwise there would be nothing to
    // remove.
    QTRY_VERIFY(!reader.busy());
    QCOMPARE(reader.recentDocuments().size(), 1);
    const qint64 id = reader.recentDocuments().at(0).toMap().value(QStringLiteral("id")).toLongLong();
    {
        sqlite3 *holder = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
        // Takes the write lock at once, so the reader's writes from here on meet a busy file.
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        reader.setHskLevel(3);
        reader.setShowPinyin(false);
        reader.removeDocument(id);
        QCOMPARE(reader.hskLevel(), 3);
        QCOMPARE(reader.waitingMessage(), QStringLiteral("Waiting for the settings file…"));
        // Level, pinyin and removal: one waiting write each.
        QCOMPARE(reader.pendingWrites()->count(), 3);
        QCOMPARE(reader.recentDocuments(), QVariantList());
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    // Retries while the event loop runs, which gives the waiting writes their chance to finish.
    QTRY_COMPARE(reader.waitingMessage(), QString());
    QCOMPARE(reader.recentDocuments(), QVariantList());
    QCOMPARE(reader.storeReason(), QString());
    // A fresh reader on the same file proves that the changes were stored and not just shown.
    Reader later(path, QStringLiteral(PB_FIXTURE_DB), nullptr, nullptr);
    QCOMPARE(later.hskLevel(), 3);
    QCOMPARE(later.showPinyin(), false);
    QCOMPARE(later.recentDocuments(), QVariantList());
}

QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
