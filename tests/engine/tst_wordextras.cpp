// The extras engine over the fixture database, which the real builder made
// with a small HSK list and a few Tatoeba lines: payloads, paging, the HSK
// lists and badges, and databases without the new tables.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "wordextras.h"

namespace {

// Reads the row id straight from the fixture on its own connection, so expected keys don't come
// from the engine under test. The pinyin is part of the lookup because one written form can have
// several entries, such as 个 as "gè" and as "Gè". Gives -1 when no row matches.
int keyOf(const char *simplified, const char *pinyin)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(PB_FIXTURE_DB, &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM words WHERE simplified = ? AND pinyin = ?", -1, &stmt, nullptr);
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so both strings
    // must stay alive until the statement is finalized.
    sqlite3_bind_text(stmt, 1, simplified, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, pinyin, -1, SQLITE_STATIC);
    const int key = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    // The statement has to go first: sqlite3_close() refuses with SQLITE_BUSY while one is still
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return key;
}

// The next payload of `signal`, parsed.
template <typename Signal>
QJsonObject nextPayload(WordExtrasClient *client, Signal signal, std::function<void()> request)
{
    // The spy is connected before the request goes out. wait() counts only signals that come while
    // it runs, so this helper suits answers delivered through the event loop, not ones emitted
    // inside request() itself.
    QSignalSpy spy(client, signal);
    request();
    if (!spy.wait(10000))
        return {};
    // Only the first signal is read; its first argument carries the payload as JSON text. After a
    // timeout the object is empty, and its absent fields read as 0 or as empty strings and arrays.
    return QJsonDocument::fromJson(spy.at(0).at(0).value<QVariant>().toString().toUtf8()).object();
}

// Collects one field of each object, in order. Going through QVariant turns numbers into text too,
// and an absent field gives an empty string, so the result is as long as the array and positions
// still match.
QStringList field(const QJsonArray &array, const char *name)
{
    QStringList values;
    for (const QJsonValue &value : array)
        values << value.toObject().value(QLatin1String(name)).toVariant().toString();
    return values;
}

// A copy of the fixture database in `dir` with `sql` run on it, as an older
// builder would have left it; empty when that failed.
QString olderDatabase(const QTemporaryDir &dir, const char *sql)
{
    // The name is fixed and QFile::copy() does not overwrite, so a directory can hold only one
    // such copy.
    const QString path = dir.filePath(QStringLiteral("old.db"));
    sqlite3 *db = nullptr;
    // Each step runs only if the one before it worked. When the copy fails, db is still null, and
    // sqlite3_close() accepts that as a no-op.
    const bool made = QFile::copy(QStringLiteral(PB_FIXTURE_DB), path)
                      && sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                      && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made ? path : QString();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table whose rows its namesake runs through, one call for each row.
class TestWordExtras : public QObject
{
    Q_OBJECT

private slots:
    void wordPagePayload();
    void listFactsWhereTheDictionaryHasNone_data();
    void listFactsWhereTheDictionaryHasNone();
    void sentencesUseTheWordAsAWord();
    void moreSentencesPageOn();
    void hskListInFrequencyOrder();
    void badgeLevelsReachTheGuiThread();
    void chosenListDecidesBadgesAndPages();
    void frequencyBands_data();
    void frequencyBands();
    void databaseWithoutTheTablesTurnsThemOff();
    void databaseWithoutTextbookPinyinGivesTheSpacedOne();
};

// Checks one word's payload field by field. The field() lists run in parallel: position 0 of each
// describes 你好。, with "Hello." as its English, 101 as its Chinese id and 1 as its English id.
void TestWordExtras::wordPagePayload()
{
    WordExtras extras(QStringLiteral(PB_FIXTURE_DB));
    QVERIFY(extras.hskAvailable());
    QVERIFY(extras.sentencesAvailable());
    const int key = keyOf("你好", "nǐ hǎo");
    const QJsonObject info = nextPayload(extras.client(), &WordExtrasClient::wordExtrasChanged,
                                         [&] { extras.client()->requestWordExtras(key); });
    QCOMPARE(info.value("wordsKey").toInt(), key);
    QCOMPARE(info.value("hsk").toInt(), 1);
    QCOMPARE(info.value("frequency").toString(), QStringLiteral("top 1,000"));
    // 你好。 twice in the file (two translations) counts once.
    QCOMPARE(info.value("sentenceCount").toInt(), 2);
    const QJsonArray sentences = info.value("sentences").toArray();
    QCOMPARE(field(sentences, "chinese"), (QStringList{"你好。", "你好，苹果是好的。"}));
    QCOMPARE(field(sentences, "english"), (QStringList{"Hello.", "Hello, the apple is good."}));
    QCOMPARE(field(sentences, "tatoebaId"), (QStringList{"101", "108"}));
    QCOMPARE(field(sentences, "englishId"), (QStringList{"1", "8"}));
    // Spaced for speech and tone colours, joined by word for reading.
    QCOMPARE(field(sentences, "pinyin"), (QStringList{"nǐ hǎo。", "nǐ hǎo， píng guǒ shì hǎo 的。"}));
    // The joined form also starts with a capital and has Latin punctuation, while the spaced one
    // keeps 。 and ，. In both, 的 stays a character.
    QCOMPARE(field(sentences, "pinyinWords"), (QStringList{"Nǐhǎo.", "Nǐhǎo, píngguǒ shì hǎo 的."}));
    // The credit names both sides of the pair, the English sentence and the Chinese one, each with
    // its id and contributor.
    QVERIFY(field(sentences, "attribution").at(0).contains(QLatin1String("tatoeba.org #1 (ann) & #101 (bo)")));
    // A mark is a start and a length, counted in characters: 你好 opens the second sentence, so it
    // is 0 and 2.
    QCOMPARE(sentences.at(1).toObject().value("marks").toArray(), (QJsonArray{QJsonArray{0, 2}}));
}

void TestWordExtras::listFactsWhereTheDictionaryHasNone_data()
{
    // QFETCH looks columns up by name and type, so these must agree with the fetches in the test
    // below.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("measureWords");
    // The dictionary gives 苹果 no measure word: the list's 个 stands in, as an entry.
    QTest::newRow("list's measure word") << "苹果" << "píng guǒ" << QStringList{"noun"} << QStringList{"个 gè 個"};
    // 人 has the dictionary's own (個, 位): the list's do not replace them.
    QTest::newRow("dictionary's own") << "人" << "rén" << QStringList{"noun"} << QStringList{};
    QTest::newRow("tag named") << "你好" << "nǐ hǎo" << QStringList{"set phrase"} << QStringList{};
    QTest::newRow("not on the list") << "走" << "zǒu" << QStringList{} << QStringList{};
}

void TestWordExtras::listFactsWhereTheDictionaryHasNone()
{
    QFETCH(QString, word);
    QFETCH(QString, pinyin);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, measureWords);
    WordExtras extras(QStringLiteral(PB_FIXTURE_DB));
    const int key = keyOf(word.toUtf8().constData(), pinyin.toUtf8().constData());
    // Without this check, a word absent from the fixture would get key -1, and the row that
    // expects two empty lists could pass for the wrong reason.
    QVERIFY(key > 0);
    const QJsonObject info = nextPayload(extras.client(), &WordExtrasClient::wordExtrasChanged,
                                         [&] { extras.client()->requestWordExtras(key); });
    QStringList shownParts;
    for (const QJsonValue &part : info.value("partsOfSpeech").toArray())
        shownParts << part.toString();
    QCOMPARE(shownParts, parts);
    QStringList shownMeasureWords;
    for (const QJsonValue &value : info.value("listMeasureWords").toArray()) {
        const QJsonObject m = value.toObject();
        // Packs the three written forms into one string, such as "个 gè 個", so that a plain string
        // list in the data table can hold the expected entries.
        shownMeasureWords << m.value("simplified").toString() + ' ' + m.value("pinyin").toString() + ' '
                                 + m.value("traditional").toString();
        // The measure word's own sense, as the dictionary's measure words show it.
        QVERIFY2(m.value("english").toString().startsWith(QLatin1String("classifier")),
                 qPrintable(m.value("english").toString()));
    }
    QCOMPARE(shownMeasureWords, measureWords);
}

void TestWordExtras::sentencesUseTheWordAsAWord()
{
    WordExtras extras(QStringLiteral(PB_FIXTURE_DB));
    // 好 inside 你好 is not the word 好 (the first five of six shown); 离开 is found in 他离开中国了。
    struct Case { const char *word, *pinyin; QStringList chinese; QList<QJsonArray> marks; };
    // The marks run parallel to the sentences, with one pair for each use of the word. In 人是好人。
    // the word 人 stands at 0 and 3, giving [0,1] and [3,1], while 好 gives [2,1]. 走 is a dictionary
    // entry that no sentence uses.
    const Case cases[] = {
        {"好", "hǎo", {"好。", "很好。", "苹果好。", "好，好。", "人是好人。"},
         {QJsonArray{QJsonArray{0, 1}}, QJsonArray{QJsonArray{1, 1}}, QJsonArray{QJsonArray{2, 1}},
          QJsonArray{QJsonArray{0, 1}, QJsonArray{2, 1}}, QJsonArray{QJsonArray{2, 1}}}},
        {"人", "rén", {"人是好人。"}, {QJsonArray{QJsonArray{0, 1}, QJsonArray{3, 1}}}},
        {"离开", "lí kāi", {"他离开中国了。"}, {QJsonArray{QJsonArray{1, 2}}}},
        {"走", "zǒu", {}, {}},
    };
    for (const Case &c : cases) {
        const int key = keyOf(c.word, c.pinyin);
        // These cases share one test function and have no row names, so the message says which
        // word failed.
        QVERIFY2(key > 0, c.word);
        const QJsonObject info = nextPayload(extras.client(), &WordExtrasClient::wordExtrasChanged,
                                             [&] { extras.client()->requestWordExtras(key); });
        const QJsonArray sentences = info.value("sentences").toArray();
        // A failed QCOMPARE returns from the test, so the loop over the marks starts only when the
        // sentences are the expected ones.
        QCOMPARE(field(sentences, "chinese"), c.chinese);
        for (int i = 0; i < c.marks.size(); ++i)
            QCOMPARE(sentences.at(i).toObject().value("marks").toArray(), c.marks.at(i));
    }
}

// The second argument of requestSentences() is how many sentences to skip. Six use 好; skipping 好。
// and 很好。 leaves four, one more than the word page's first five would still show.
void TestWordExtras::moreSentencesPageOn()
{
    WordExtras extras(QStringLiteral(PB_FIXTURE_DB));
    const int key = keyOf("好", "hǎo");
    const QJsonObject page = nextPayload(extras.client(), &WordExtrasClient::sentencesChanged,
                                         [&] { extras.client()->requestSentences(key, 2); });
    QCOMPARE(page.value("wordsKey").toInt(), key);
    QCOMPARE(page.value("offset").toInt(), 2);
    // The last sentence counts for its second 好, the one before 的, not for the one inside 你好.
    QCOMPARE(field(page.value("sentences").toArray(), "chinese"),
             (QStringList{"苹果好。", "好，好。", "人是好人。", "你好，苹果是好的。"}));
    // Offset 40 lies beyond the six sentences, which gives an empty page.
    const QJsonObject past = nextPayload(extras.client(), &WordExtrasClient::sentencesChanged,
                                         [&] { extras.client()->requestSentences(key, 40); });
    QVERIFY(past.value("sentences").toArray().isEmpty());
}

void TestWordExtras::hskListInFrequencyOrder()
{
    WordExtras extras(QStringLiteral(PB_FIXTURE_DB));
    const QJsonObject one = nextPayload(extras.client(), &WordExtrasClient::hskListChanged,
                                        [&] { extras.client()->requestHskList(1); });
    QCOMPARE(one.value("level").toInt(), 1);
    // Ranked as the builder ranks them; 个 once, for its most common entry.
    const QJsonArray words = one.value("words").toArray();
    QCOMPARE(field(words, "simplified"), (QStringList{"是", "个", "好", "人", "你好"}));
    QCOMPARE(words.at(1).toObject().value("traditional").toString(), QStringLiteral("個"));
    QCOMPARE(words.at(1).toObject().value("pinyin").toString(), QStringLiteral("gè"));
    // The list carries the dictionary's own row id, so a listed word can be opened with
    // requestWordExtras().
    QCOMPARE(words.at(4).toObject().value("wordsKey").toInt(), keyOf("你好", "nǐ hǎo"));
    // A level whose only word has no entry (…分之…) still lists it, as the list writes it.
    const QJsonObject four = nextPayload(extras.client(), &WordExtrasClient::hskListChanged,
                                         [&] { extras.client()->requestHskList(4); });
    const QJsonArray missing = four.value("words").toArray();
    QCOMPARE(field(missing, "simplified"), QStringList{"…分之…"});
    QCOMPARE(field(missing, "pinyin"), QStringList{"fēn zhī"});
    // -1 marks a listed word that has no dictionary entry. It is still counted in its level, as
    // the word count below shows.
    QCOMPARE(missing.at(0).toObject().value("wordsKey").toInt(), -1);
    // The counts are read only once hskReady() holds. QTRY_VERIFY keeps the event loop running
    // while it waits, so queued deliveries can reach the client.
    QTRY_VERIFY(extras.client()->hskReady());
    QCOMPARE(extras.client()->hskWordCount(3, 4), 1);
    // Levels with no word at all.
    for (int level : {5, 9}) {
        const QJsonObject other = nextPayload(extras.client(), &WordExtrasClient::hskListChanged,
                                              [&] { extras.client()->requestHskList(level); });
        // The level also tells a real answer from a timeout, whose empty object would have no
        // words either.
        QCOMPARE(other.value("level").toInt(), level);
        QVERIFY(other.value("words").toArray().isEmpty());
    }
}

// 苹果 is on both lists at different levels, 5 on list 2 and 6 on list 3, so each value shows which
// list it came from. List 3 is the one chosen at the start.
void TestWordExtras::chosenListDecidesBadgesAndPages()
{
    WordExtras extras(QStringLiteral(PB_FIXTURE_DB));
    WordExtrasClient *client = extras.client();
    QTRY_VERIFY(client->hskReady());
    const int apple = keyOf("苹果", "píng guǒ");
    QCOMPARE(client->chosenList(), 3);
    QCOMPARE(client->hskLevelOn(2, apple), 5);
    QCOMPARE(client->hskLevelOn(3, apple), 6);
    // What each tab of the HSK page counts.
    QCOMPARE(client->hskWordCount(3, 1), 5);
    QCOMPARE(client->hskWordCount(2, 5), 1);
    QCOMPARE(client->hskWordCount(2, 7), 0);
    QCOMPARE(client->hskLevelCount(3), 7);

    // Made after the client is ready, so the signal of the first load is not counted. The count is
    // read without waiting, which requires setChosenList() to emit before it returns.
    QSignalSpy ready(client, &WordExtrasClient::hskReadyChanged);
    client->setChosenList(2);
    QCOMPARE(ready.count(), 1); // the badges' bindings look again
    QCOMPARE(client->hskLevel(apple), 5);
    const QJsonObject info = nextPayload(client, &WordExtrasClient::wordExtrasChanged,
                                         [&] { client->requestWordExtras(apple); });
    // "hsk" follows the chosen list, while "hsk2" and "hsk3" give the level on each list whatever
    // the choice.
    QCOMPARE(info.value("hsk").toInt(), 5);
    QCOMPARE(info.value("hsk2").toInt(), 5);
    QCOMPARE(info.value("hsk3").toInt(), 6);
    QCOMPARE(info.value("hskList").toInt(), 2);
    const QJsonObject five = nextPayload(client, &WordExtrasClient::hskListChanged,
                                         [&] { client->requestHskList(5); });
    QCOMPARE(five.value("list").toInt(), 2);
    QCOMPARE(field(five.value("words").toArray(), "simplified"), QStringList{"苹果"});
    client->setChosenList(4); // no such list: ignored
    QCOMPARE(client->chosenList(), 2);
}

void TestWordExtras::badgeLevelsReachTheGuiThread()
{
    WordExtras extras(QStringLiteral(PB_FIXTURE_DB));
    WordExtrasClient *client = extras.client();
    // The client belongs to the thread that made the engine, so the levels can be read here by
    // plain calls.
    QCOMPARE(client->thread(), QThread::currentThread());
    QTRY_VERIFY(client->hskReady());
    QCOMPARE(client->hskLevel(keyOf("你好", "nǐ hǎo")), 1);
    QCOMPARE(client->hskLevel(keyOf("中国", "Zhōng guó")), 2);
    // Level 6 is the one on list 3, the starting choice; list 2 would give 5.
    QCOMPARE(client->hskLevel(keyOf("苹果", "píng guǒ")), 6);
    QCOMPARE(client->hskLevel(keyOf("个", "Gè")), 0); // the surname is not the measure word
    QCOMPARE(client->hskLevel(keyOf("走", "zǒu")), 0);
    // The key of a word without an entry reads as level 0, the same as an entry that is not on the
    // list.
    QCOMPARE(client->hskLevel(-1), 0);
}

// The rows sit on both sides of each limit: 1000, 5000 and 20000 still belong to the band they
// close. Rank 0 means no rank and gives an empty text.
void TestWordExtras::frequencyBands_data()
{
    QTest::addColumn<int>("rank");
    QTest::addColumn<QString>("band");
    QTest::newRow("first") << 1 << "top 1,000";
    QTest::newRow("1000") << 1000 << "top 1,000";
    QTest::newRow("1001") << 1001 << "top 5,000";
    QTest::newRow("5000") << 5000 << "top 5,000";
    QTest::newRow("5001") << 5001 << "common";
    QTest::newRow("20000") << 20000 << "common";
    QTest::newRow("20001") << 20001 << "rare";
    QTest::newRow("none") << 0 << "";
}

void TestWordExtras::frequencyBands()
{
    QFETCH(int, rank);
    QFETCH(QString, band);
    QCOMPARE(WordExtras::frequencyBand(rank), band);
}

void TestWordExtras::databaseWithoutTheTablesTurnsThemOff()
{
    // Declared before the engine, so it is destroyed after it and the database file outlives its
    // user.
    QTemporaryDir dir;
    const QString path = olderDatabase(dir, "DROP TABLE hsk_entries; DROP TABLE sentence_words;");
    QVERIFY(!path.isEmpty());

    WordExtras extras(path);
    QVERIFY(!extras.hskAvailable());
    QVERIFY(!extras.sentencesAvailable());
    QVERIFY(extras.unavailableReason().contains(QLatin1String("HSK list, example sentences")));
    // The key is read from the fixture but holds for the copy too, since the file was copied whole
    // and its words table left alone.
    const int key = keyOf("你好", "nǐ hǎo");
    const QJsonObject info = nextPayload(extras.client(), &WordExtrasClient::wordExtrasChanged,
                                         [&] { extras.client()->requestWordExtras(key); });
    QCOMPARE(info.value("hsk").toInt(), 0);
    // The frequency does not depend on the dropped tables, so it is still given.
    QCOMPARE(info.value("frequency").toString(), QStringLiteral("top 1,000"));
    QVERIFY(info.value("sentences").toArray().isEmpty());
    QTRY_VERIFY(extras.client()->hskReady()); // ready, with no levels
    QCOMPARE(extras.client()->hskLevel(key), 0);

    // The directory "none" does not exist, and SQLite creates no directories, so opening fails.
    WordExtras missing(dir.filePath(QStringLiteral("none/words.db")));
    QVERIFY(missing.unavailableReason().startsWith(QLatin1String("cannot open the word database")));
    QVERIFY(!missing.hskAvailable());
}

// A word database built before sentences had their textbook pinyin keeps its
// sentences, their pinyin syllable by syllable in both fields.
void TestWordExtras::databaseWithoutTextbookPinyinGivesTheSpacedOne()
{
    QTemporaryDir dir;
    const QString path = olderDatabase(dir, "ALTER TABLE sentences DROP COLUMN pinyin_words");
    QVERIFY(!path.isEmpty());

    WordExtras extras(path);
    QVERIFY(extras.sentencesAvailable());
    // An absent pinyin_words column turns nothing off, so there is no reason to report.
    QCOMPARE(extras.unavailableReason(), QString());
    const int key = keyOf("你好", "nǐ hǎo");
    const QJsonObject info = nextPayload(extras.client(), &WordExtrasClient::wordExtrasChanged,
                                         [&] { extras.client()->requestWordExtras(key); });
    const QJsonArray sentences = info.value("sentences").toArray();
    // Checked first so that the comparison below is between two filled lists, not two empty ones.
    QCOMPARE(field(sentences, "chinese"), (QStringList{"你好。", "你好，苹果是好的。"}));
    QCOMPARE(field(sentences, "pinyinWords"), field(sentences, "pinyin"));
}

// Provides a QCoreApplication, whose event loop the waits above need, without requiring a display.
QTEST_GUILESS_MAIN(TestWordExtras)
#include "tst_wordextras.moc"
