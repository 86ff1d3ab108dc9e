/*
 * Runs a DictDb on a small fixture database and checks its answers, the order of its signals and
 * the threads its objects live on. Requests are queued to the engine by name, then drainEngine
 * waits until their effects have arrived. One engine, recorder and log serve the test functions,
 * which Qt Test runs in the order they are declared, so the models still hold what the test before
 * left in them. Expected keys come from a separate SQLite connection to the same file.
 */
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QtTest>

#include <sqlite3.h>

#include <climits>

#include "enginetesthelpers.h"

class TestDictDb : public QObject
{
    Q_OBJECT

private:
    DictDb *engine = nullptr;
    EngineRecorder *recorder = nullptr;
    MessageLog *log = nullptr;

    // Runs one search to its end. The recorder is cleared first, so afterwards its events belong
    // to this request alone and can be compared as a whole.
    void search(bool chinese, const QString &text)
    {
        recorder->events.clear();
        // The method is looked up by name at run time: a misspelt name or a changed parameter type
        // compiles and then finds nothing to call.
        QMetaObject::invokeMethod(engine, chinese ? "onMatchChineseAsync" : "onMatchEnglishAsync",
                                  Qt::QueuedConnection, Q_ARG(QString, text));
        QVERIFY(drainEngine(engine));
    }
    // Asks for the details of one entry and waits for them, with the recorder cleared as in
    // search().
    void details(int key)
    {
        recorder->events.clear();
        QMetaObject::invokeMethod(engine, "onRequestDetailsAsync", Qt::QueuedConnection, Q_ARG(int, key));
        QVERIFY(drainEngine(engine));
    }
    // Keys straight from the fixture database, to compare against.
    QList<int> keysFromSql(const char *sql)
    {
        QList<int> keys;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(PB_FIXTURE_DB, &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        // Rows keep the order of the statement, so a test that compares order must give an ORDER
        // BY.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            keys << sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return keys;
    }
    // The keys in the order the model shows them, so a comparison checks ranking as well as
    // content.
    QList<int> resultKeys()
    {
        QList<int> keys;
        for (int i = 0; i < engine->resultModel()->count(); ++i)
            keys << qobject_cast<SearchResult *>(engine->resultModel()->get(i))->wordsKey();
        return keys;
    }
    // The characters are found through the full-text index and the pinyin by exact comparison,
    // which tells entries with the same characters apart. The pinyin must match the stored text,
    // capitals and spaces included. Gives the first match, or -1 if there is none.
    int keyOf(const char *traditional, const char *pinyin)
    {
        const QByteArray sql = QByteArray("SELECT rowid FROM words WHERE traditional MATCH '")
                               + traditional + "' AND pinyin = '" + pinyin + "'";
        const QList<int> keys = keysFromSql(sql.constData());
        return keys.isEmpty() ? -1 : keys.first();
    }

private slots:
    void initTestCase()
    {
        // Created before the engine so that it catches what the engine writes while opening its
        // database.
        log = new MessageLog;
        engine = new DictDb(QStringLiteral(PB_FIXTURE_DB));
        recorder = new EngineRecorder(engine);
        // Checked without draining: the database must be open by the time the constructor returns.
        QVERIFY(log->lines().contains(QStringLiteral("words db exists, opened ok")));
    }
    void cleanupTestCase()
    {
        // Reverse order of creation: the recorder goes before the engine it listens to, and the
        // log stays until the engine has shut down.
        delete recorder;
        delete engine;
        delete log;
    }

    // Has to stay the first test, because it expects empty models and the later ones leave rows in
    // them.
    void startsIdleOnItsOwnThread()
    {
        QVERIFY(!engine->searchInProgress());
        QVERIFY(!engine->updatingCharacterComponents());
        QCOMPARE(engine->resultModel()->count(), 0);
        QCOMPARE(engine->componentCharactersModel()->count(), 0);
        QVERIFY(engine->thread() != QThread::currentThread());
        // The engine works on a thread of its own, but its models belong to this one, which is why
        // the tests may read them directly once the engine is drained.
        QCOMPARE(engine->resultModel()->thread(), QThread::currentThread());
    }

    void englishSearch_data()
    {
        QTest::addColumn<QString>("query");
        // Only the leading rows are compared. An empty list compares nothing, so those cases rest
        // on the count alone.
        QTest::addColumn<QStringList>("firstSimplified");
        QTest::addColumn<int>("count");
        QTest::newRow("hello, common first") << "hello" << QStringList{"你好", "您好"} << 2;
        // The two-letter query stops at 50 rows, while the longer word below brings all of its 60.
        QTest::newRow("two letters capped") << "at" << QStringList{} << 50;
        QTest::newRow("longer not capped") << "place" << QStringList{} << 60;
        QTest::newRow("empty") << "" << QStringList{} << 0;
        QTest::newRow("no match") << "zyzzyva" << QStringList{} << 0;
    }
    void englishSearch()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, firstSimplified);
        QFETCH(int, count);
        search(false, query);
        QCOMPARE(engine->resultModel()->count(), count);
        QCOMPARE(column(engine->resultModel(), "simplified").mid(0, firstSimplified.size()), firstSimplified);
        // The whole sequence is fixed: progress goes up on the engine and then on its mirror, the
        // results arrive, and progress comes down in the same order. The cases without matches
        // expect it too, so the scene hears of an empty result as well.
        QCOMPARE(recorder->events, (QStringList{"searchInProgress", "status searching=1", "results", "searchInProgress",
                                                "status searching=0"}));
        QVERIFY(!engine->searchInProgress());
    }

    void cappedSearchKeepsTheBestRankedRows()
    {
        search(false, QStringLiteral("at"));
        // The 50 rows must be the best by word_rank, in that order. Cutting first and sorting
        // afterwards would also give 50 rows, but not these.
        QCOMPARE(resultKeys(), keysFromSql("SELECT rowid FROM words WHERE english MATCH 'at' "
                                           "ORDER BY word_rank LIMIT 50"));
    }

    void resultCarriesTheRowsColumns()
    {
        search(false, QStringLiteral("hello"));
        // Row 0 is 你好, the first of the two matches that englishSearch expects.
        auto *result = qobject_cast<SearchResult *>(engine->resultModel()->get(0));
        QVERIFY(result);
        QCOMPARE(result->wordsKey(), keyOf("你好", "nǐ hǎo"));
        QCOMPARE(result->traditional(), QStringLiteral("你好"));
        QCOMPARE(result->pinyin(), QStringLiteral("nǐ hǎo"));
        // One tone for each syllable, separated by commas.
        QCOMPARE(result->toneNums(), QStringLiteral("3,3"));
        QCOMPARE(result->english(), QStringLiteral("hello; hi"));
        // Handed over to the thread that shows them.
        QCOMPARE(result->thread(), QThread::currentThread());
    }

    void chineseSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("firstTraditional");
        QTest::addColumn<int>("count");
        // Two entries are written 好, so the same form is expected twice.
        QTest::newRow("simplified prefix") << "好" << QStringList{"好", "好"} << 2;
        QTest::newRow("simplified of another form") << "国" << QStringList{"國"} << 1;
        // 國 is no simplified form in this case, so the match has to come from the traditional
        // column.
        QTest::newRow("traditional fallback") << "國" << QStringList{"國"} << 1;
        QTest::newRow("traditional word") << "中國" << QStringList{"中國"} << 1;
        // The rows are the words that take this measure word, not the entry for 個 itself. Either
        // way of writing it finds the same two.
        QTest::newRow("measure word") << "CL:個" << QStringList{"人", "決定"} << 2;
        QTest::newRow("measure word typed simplified") << "CL:个" << QStringList{"人", "決定"} << 2;
        QTest::newRow("measure word same in both") << "CL:位" << QStringList{"人"} << 1;
        // 台 is a measure word of its own and the simplified form of 臺: the
        // entries of both, merged.
        QTest::newRow("measure word with other traditional forms") << "CL:台" << QStringList{} << 3;
        // Typed in the traditional form, the search brings two entries where 台 brings three.
        QTest::newRow("measure word typed traditional") << "CL:臺" << QStringList{} << 2;
        // From here on the queries are pinyin. Tone digits, tone marks, capitals and spacing are
        // different ways to type the same syllables, so the cases for 你好 all end at that one
        // entry.
        QTest::newRow("tone number") << "Hao3" << QStringList{"好"} << 1;
        QTest::newRow("tone numbers spaced") << "ni3 hao3" << QStringList{"你好"} << 1;
        QTest::newRow("tone numbers unspaced") << "ni3hao3" << QStringList{"你好"} << 1;
        QTest::newRow("tone marks") << "nǐ hǎo" << QStringList{"你好"} << 1;
        QTest::newRow("tone marks capitalised") << "Nǐ Hǎo" << QStringList{"你好"} << 1;
        QTest::newRow("toneless spaced") << "ni hao" << QStringList{"你好"} << 1;
        QTest::newRow("toneless") << "nihao" << QStringList{"你好"} << 1;
        // Four spellings of one toneless syllable, which must find the same entry.
        QTest::newRow("ü") << "lüe" << QStringList{"略"} << 1;
        QTest::newRow("u") << "lue" << QStringList{"略"} << 1;
        QTest::newRow("u:") << "lu:e" << QStringList{"略"} << 1;
        QTest::newRow("v") << "lve" << QStringList{"略"} << 1;
        QTest::newRow("ü with tone") << "lü4" << QStringList{} << 2;
        QTest::newRow("v with tone") << "lv4" << QStringList{} << 2;
        // Without a tone, five entries share the syllable, and the most frequent one has to lead.
        QTest::newRow("many readings, common first") << "shi" << QStringList{"是"} << 5;
        QTest::newRow("empty") << "" << QStringList{} << 0;
        QTest::newRow("lone CL:") << "CL:" << QStringList{} << 0;
        // The character lies outside the range counted as Chinese, so it is searched as pinyin and
        // finds nothing.
        QTest::newRow("extension A only") << "㐀" << QStringList{} << 0;
    }
    void chineseSearch()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, firstTraditional);
        QFETCH(int, count);
        search(true, query);
        QCOMPARE(engine->resultModel()->count(), count);
        QCOMPARE(column(engine->resultModel(), "traditional").mid(0, firstTraditional.size()),
                 firstTraditional);
        // The same five events as for an English search, so the scene can treat both alike.
        QCOMPARE(recorder->events, (QStringList{"searchInProgress", "status searching=1", "results", "searchInProgress",
                                                "status searching=0"}));
    }

    // Merged lists hold each entry once, in frequency order.
    void measureWordFormsMerge()
    {
        search(true, QStringLiteral("CL:台"));
        QCOMPARE(resultKeys(), keysFromSql("SELECT rowid FROM words WHERE classifiers MATCH '台 OR 臺' "
                                           "ORDER BY word_rank"));
        QStringList words = column(engine->resultModel(), "traditional");
        // The order was already checked through the keys above; sorting leaves a plain comparison
        // of which words were found.
        words.sort();
        QCOMPARE(words, (QStringList{"機器", "電腦", "電視"}));
    }

    // Texts that are operators or broken syntax to a full-text MATCH, or that strain encoding and
    // length. What they find is left open: the test asks only that each search finishes properly.
    void badInput_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("quote") << "\"";
        QTest::newRow("unbalanced quote") << "\"hello";
        QTest::newRow("star") << "*";
        QTest::newRow("OR") << "OR";
        QTest::newRow("AND NOT") << "AND NOT";
        QTest::newRow("NEAR") << "NEAR";
        QTest::newRow("NEAR/3") << "a NEAR/3";
        QTest::newRow("parenthesis") << "(";
        QTest::newRow("minus") << "-";
        QTest::newRow("column filter") << "english:";
        QTest::newRow("characters and syntax") << "好\" OR";
        // The bytes include a newline and a tab, so this case covers whitespace other than the
        // space too.
        QTest::newRow("control characters") << QString::fromUtf8("\x01\x02\n\t");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800));
        QTest::newRow("emoji") << QString::fromUtf8("😀");
        QTest::newRow("extension B") << QString::fromUcs4(U"\U00020000\U0002A6D6");
        QTest::newRow("digits out of range") << "ni9 hao0";
        QTest::newRow("very long") << QString(100000, QLatin1Char('a'));
        QTest::newRow("very long characters") << QString(100000, QChar(0x597D));
        // Text is bound as UTF-8 with length -1: a NUL ends it early.
        QTest::newRow("NUL inside") << QString::fromUtf8("hel\0lo", 6);
        QTest::newRow("first-token anchor") << "^hello";
        QTest::newRow("unknown column filter") << "nosuch:hello";
        // The simplified-form fallback for measure words runs on it too.
        QTest::newRow("measure word and syntax") << "CL:个\" OR";
        QTest::newRow("whitespace only") << "   ";
        QTest::newRow("tone digits only") << "12345";
        QTest::newRow("combining caron") << QString::fromUtf8("ni\xcc\x8c");
    }
    void badInput()
    {
        QFETCH(QString, query);
        // Each text goes through both searches, because the Chinese one rewrites it into a term
        // before it reaches the database and the English one is a separate path.
        for (bool chinese : {false, true}) {
            search(chinese, query);
            // Exactly one result list is due even when the query is refused, and both progress
            // flags must be down again. Otherwise the scene would show a search that never ends.
            QCOMPARE(recorder->events.count(QStringLiteral("results")), 1);
            QVERIFY(!engine->status()->searchInProgress());
            QVERIFY(!engine->searchInProgress());
        }
    }

    void malformedQueryIsReported()
    {
        // Drops the messages of earlier tests, so that an old error line cannot satisfy the check.
        log->clear();
        search(false, QStringLiteral("\"hello"));
        search(false, QStringLiteral("a NEAR/x b"));
        search(true, QStringLiteral("好\" OR"));
        // One reported error among the three searches is enough; which of them the full-text
        // parser refuses is left open. On failure the whole log is printed.
        bool reported = false;
        for (const QString &line : log->lines())
            reported = reported || line.startsWith(QLatin1String("search error"));
        QVERIFY2(reported, qPrintable(log->lines().join('\n')));
    }

    void detailsArriveInOrder()
    {
        // 人 has two definitions and two measure words, so both payloads have more than one item to
        // put in order.
        details(keyOf("人", "rén"));
        // The mirror the scene binds to changes with the model, in one call
        // that follows the engine's signals.
        QCOMPARE(recorder->events, (QStringList{"extraInfo", "classifiers", "updating", "clear", "append",
                                                "updating", "status updating=1", "status updating=0"}));
        // The payload travels in a QVariant but has to hold a string, as the exact comparison of
        // its text below would also pass for another type that converts to one.
        QCOMPARE(recorder->extraInfoType, int(QMetaType::QString));
        QCOMPARE(recorder->extraInfo,
                 QStringLiteral("{\"wordsKey\": %1,\n"
                                "\"english\": [{ \"english\": \"person\", \"inlineChinese\": []},"
                                "{ \"english\": \"people\", \"inlineChinese\": []}],\n"
                                "\"chinese\": {\n \"alsoWritten\": \"\", \n \"alsoPronounced\": \"\"\n}\n}")
                     .arg(keyOf("人", "rén")));
        // Each measure word is looked up as an entry of its own, and its definitions are cut down
        // to the classifier parts.
        QCOMPARE(recorder->classifiers,
                 QStringLiteral("[{ \"traditional\": \"個\", \"simplified\": \"个\", \"pinyin\": \"gè\", "
                                "\"toneNums\": \"4\", \"english\": \"classifier for people or objects in general\" }, "
                                "{ \"traditional\": \"位\", \"simplified\": \"位\", \"pinyin\": \"wèi\", "
                                "\"toneNums\": \"4\", \"english\": \"classifier for people (honorific);  "
                                "classifier for seats\" }]"));
        QVERIFY(!engine->updatingCharacterComponents());
    }

    void detailsPayloadsParse_data()
    {
        QTest::addColumn<QString>("traditional");
        QTest::addColumn<QString>("pinyin");
        // The text may appear in either payload, since the test joins the two before searching, so
        // a row need not say which one it means.
        QTest::addColumn<QString>("expectInPayloads");
        QTest::newRow("references and quotes") << "去" << "qù" << "\"inlineChinese\": [\"離開|离开\",\"走\"]";
        QTest::newRow("other pronunciation") << "行" << "xíng" << "\"alsoPronounced\": \"háng\"";
        QTest::newRow("other written form") << "二黃" << "èr huáng" << "\"alsoWritten\": \"二簧\"";
        QTest::newRow("classifier inside a definition") << "決定" << "jué dìng"
                                                        << "\"traditional\": \"項\", \"simplified\": \"项\"";
        // No row says "classifier for": the row that mentions "classifier" wins over the surname.
        QTest::newRow("classifier described otherwise") << "雞" << "jī"
            << "\"traditional\": \"隻\", \"simplified\": \"只\", \"pinyin\": \"zhī\", \"toneNums\": \"1\", "
               "\"english\": \"(classifier used for birds and certain animals)/single\" }]";
    }
    void detailsPayloadsParse()
    {
        QFETCH(QString, traditional);
        QFETCH(QString, pinyin);
        QFETCH(QString, expectInPayloads);
        // The temporary byte arrays live until the end of the whole statement, so the raw pointers
        // stay valid during the lookup.
        details(keyOf(traditional.toUtf8().constData(), pinyin.toUtf8().constData()));
        QJsonParseError error;
        // Both payloads are parsed separately before they are joined, because the joined text is
        // no JSON document.
        QJsonDocument::fromJson(recorder->extraInfo.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QJsonDocument::fromJson(recorder->classifiers.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // On failure both payloads are printed, so the difference can be seen without running the
        // test again.
        QVERIFY2((recorder->extraInfo + recorder->classifiers).contains(expectInPayloads),
                 qPrintable(recorder->extraInfo + recorder->classifiers));
    }

    void componentCharacters()
    {
        details(keyOf("中國", "Zhōng guó"));
        QObjectListModel *model = engine->componentCharactersModel();
        QCOMPARE(model->count(), 2);
        // Each record carries the definitions of the single character, with their slashes, and not
        // those of the word 中國.
        QCOMPARE(column(model, "english"), (QStringList{"within/among/in/middle", "country/nation/state"}));
        QCOMPARE(column(model, "simplified"), (QStringList{"中", "国"}));
        QCOMPARE(column(model, "traditional"), (QStringList{"中", "國"}));
        // Lowercase here although the word itself is stored as "Zhōng guó".
        QCOMPARE(column(model, "pinyin"), (QStringList{"zhōng", "guó"}));
        // The word's tone list is divided among its characters, one tone each.
        QCOMPARE(column(model, "toneNums"), (QStringList{"1", "2"}));
        auto *record = qobject_cast<QQmlPropertyMap *>(model->get(0));
        QVERIFY(record);
        // The keys in the order they are inserted.
        QCOMPARE(record->keys(), (QStringList{"english", "simplified", "traditional", "pinyin", "toneNums"}));
        QCOMPARE(record->thread(), QThread::currentThread());

        // A character with no entry of its own keeps itself as its simplified form.
        details(keyOf("卡爾·馬克思", "Kǎ ěr · Mǎ kè sī"));
        // The middle dot counts as a character and has its own place in the pinyin, so both sides
        // split into six parts and the counts agree.
        QCOMPARE(model->count(), 6);
        QCOMPARE(model->get(2)->property("simplified").toString(), QStringLiteral("·"));
        QCOMPARE(model->get(2)->property("english").toString(), QString());
        // More characters than the engine keeps records ready for: all complete, keys in order.
        for (int i = 0; i < model->count(); ++i) {
            auto *each = qobject_cast<QQmlPropertyMap *>(model->get(i));
            QCOMPARE(each->keys(), (QStringList{"english", "simplified", "traditional", "pinyin", "toneNums"}));
            // mid(i, 1) picks one character because each of these takes a single UTF-16 unit.
            QCOMPARE(each->value(QStringLiteral("traditional")).toString(), QStringLiteral("卡爾·馬克思").mid(i, 1));
            QCOMPARE(each->thread(), QThread::currentThread());
        }
        // The records of the next word are as complete (from the ones made ahead).
        details(keyOf("中國", "Zhōng guó"));
        // Going back from six characters to two also shows that the new records replace the old
        // ones and are not added to them.
        QCOMPARE(column(model, "english"), (QStringList{"within/among/in/middle", "country/nation/state"}));
        QCOMPARE(column(model, "toneNums"), (QStringList{"1", "2"}));
    }

    void componentCountMismatch_data()
    {
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("message");
        // Splitting at each space gives "zhōng", "" and "guó", three parts for two characters. An
        // empty pinyin still splits into one part, against no characters. The doubled spaces in
        // the message arise because the debug stream puts its own space next to the one in the
        // text.
        QTest::newRow("two spaces") << "中國" << "zhōng  guó" << "Error, pinyin has  3  characters!";
        QTest::newRow("empty") << "" << "" << "Error, pinyin has  1  characters!";
    }
    void componentCountMismatch()
    {
        QFETCH(QString, characters);
        QFETCH(QString, pinyin);
        QFETCH(QString, message);
        // Fills the model with two good records first, so the test can show that a refused call
        // leaves them alone.
        details(keyOf("中國", "Zhōng guó"));
        log->clear();
        // Cleared by hand because the call below does not go through search() or details().
        recorder->events.clear();
        // Called from this thread: the engine queues it onto its own.
        engine->sendComponentCharacters(characters, pinyin, QStringLiteral("1,2"));
        QVERIFY(drainEngine(engine));
        QVERIFY2(log->lines().contains(message), qPrintable(log->lines().join('\n')));
        // The counts are compared before anything is sent: a mismatch may not clear the model or
        // raise the updating flag.
        QVERIFY(recorder->events.isEmpty());
        QCOMPARE(engine->componentCharactersModel()->count(), 2);
    }

    void fewerTonesThanCharacters()
    {
        engine->sendComponentCharacters(QStringLiteral("中國"), QStringLiteral("zhōng guó"),
                                        QStringLiteral("1"));
        QVERIFY(drainEngine(engine));
        // The character without a tone keeps its record and gets an empty tone, unlike a mismatch
        // in the pinyin, which refuses the whole word.
        QCOMPARE(column(engine->componentCharactersModel(), "toneNums"), (QStringList{"1", ""}));
    }

    void unknownKeys_data()
    {
        QTest::addColumn<int>("key");
        // The values cover a key beyond the fixture's rows, zero, a negative one and both ends of
        // the int range.
        QTest::newRow("absent") << 999999;
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        QTest::newRow("maximal") << INT_MAX;
        QTest::newRow("minimal") << INT_MIN;
    }
    void unknownKeys()
    {
        QFETCH(int, key);
        log->clear();
        details(key);
        // An unknown key emits nothing at all, not even an empty payload, so the scene keeps the
        // details it had.
        QVERIFY(recorder->events.isEmpty());
        QVERIFY(log->lines().contains(QStringLiteral("onRequestDetailsAsync error, got  101")));
        // The next request works as usual.
        details(keyOf("好", "hǎo"));
        QCOMPARE(recorder->events.first(), QStringLiteral("extraInfo"));
    }

    void clearResultListSignalEmptiesTheModel()
    {
        search(false, QStringLiteral("hello"));
        // A QPointer turns null when its object is destroyed, so it can show that the rows were
        // deleted and not merely taken out of the model.
        QPointer<QObject> first = engine->resultModel()->get(0);
        emit engine->clearAndDeleteResultList();
        // Retries while events are processed, so the model may be emptied a little after the
        // signal.
        QTRY_COMPARE(engine->resultModel()->count(), 0);
        QVERIFY(first.isNull());
    }

    void realDatabase()
    {
        if (!QFileInfo::exists(QStringLiteral(PB_REAL_DB)))
            QSKIP("the full word database has not been built");
        // A second engine, local to this test. The shared recorder is not connected to it, so only
        // its model is examined.
        DictDb real(QStringLiteral(PB_REAL_DB));
        QMetaObject::invokeMethod(&real, "onMatchEnglishAsync", Qt::QueuedConnection,
                                  Q_ARG(QString, QStringLiteral("hello")));
        QVERIFY(drainEngine(&real));
        // Any place among the first three will do, so the test does not depend on the exact
        // ranking in the full data.
        QVERIFY(column(real.resultModel(), "simplified").mid(0, 3).contains(QStringLiteral("你好")));
        QMetaObject::invokeMethod(&real, "onMatchEnglishAsync", Qt::QueuedConnection,
                                  Q_ARG(QString, QStringLiteral("to")));
        QVERIFY(drainEngine(&real));
        // The limit for two-letter queries, this time on the full data.
        QCOMPARE(real.resultModel()->count(), 50);
    }

    void destroyedWithRequestsQueued()
    {
        // Requests queued behind a running one are dropped; the last hand-over
        // still reaches the model, which deletes it. No crash, no leak (ASan).
        auto *busy = new DictDb(QStringLiteral(PB_FIXTURE_DB));
        // 4000 requests, searches and details in turn, so both kinds of hand-over can be under way
        // when the engine goes.
        for (int i = 0; i < 2000; ++i) {
            QMetaObject::invokeMethod(busy, "onMatchChineseAsync", Qt::QueuedConnection,
                                      Q_ARG(QString, QStringLiteral("shi")));
            QMetaObject::invokeMethod(busy, "onRequestDetailsAsync", Qt::QueuedConnection, Q_ARG(int, 1));
        }
        // Processes events for a moment, so that the engine can start on the queue and some
        // results can arrive before it is deleted.
        QTest::qWait(5);
        delete busy;
    }
};

// Creates a QCoreApplication and no GUI. The tests need that application object: drainEngine posts
// to it, and the queued signals rely on its event loop.
QTEST_GUILESS_MAIN(TestDictDb)
#include "tst_dictdb.moc"
