/*
 * Sends lookups to one DictDb shared by all rows and checks the JSON that its signals carry. Each
 * test attaches a fresh spy, invokes an engine slot by name, waits in drainEngine() and then
 * expects exactly one signal, also when nothing was found. Expected entries are written as
 * "simplified|pinyin" and compared as ordered lists, so rank counts as much as content. The best
 * match test checks that order against the engine's own bestMatchKey().
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "dictdb.h"
#include "enginetesthelpers.h"

// The lookups behind word-to-word navigation, on the fixture database.
class TestWordLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before all rows. As the engine is shared, a spy made inside a test sees only
        // the signals of its own row.
        engine = new DictDb(QStringLiteral(PB_FIXTURE_DB));
    }
    void cleanupTestCase() { delete engine; }

    void findWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");
        // "simplified|pinyin" of each entry, in the order given.
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("two readings, best ranked first")
            << "好" << true << QStringList{"好|hǎo", "好|hào"};
        QTest::newRow("simplified form of several traditional")
            << "个" << true << QStringList{"个|gè", "个|Gè", "个|gè"};
        // The lookup accepts the traditional form, but the expected text is built from the
        // simplified one, hence 离开.
        QTest::newRow("traditional form") << "離開" << true << QStringList{"离开|lí kāi"};
        QTest::newRow("not a prefix of longer words") << "中国" << true << QStringList{"中国|Zhōng guó"};
        QTest::newRow("middle dot") << "卡尔·马克思" << true << QStringList{"卡尔·马克思|Kǎ ěr · Mǎ kè sī"};
        // exact is false whenever the text itself has no entry; the list may still hold longer
        // words that begin with it, as 苹 gives 苹果.
        QTest::newRow("no entry: words that start with it") << "苹" << false << QStringList{"苹果|píng guǒ"};
        QTest::newRow("no entry, nothing starts with it") << "没" << false << QStringList{};
        QTest::newRow("surrounding spaces") << " 走 " << true << QStringList{"走|zǒu"};
        QTest::newRow("not Chinese") << "hello" << false << QStringList{};
        // Read as a query, this would find the entries of 好; taken as plain text it matches
        // nothing.
        QTest::newRow("query syntax is text") << "好 OR 中" << false << QStringList{};
        QTest::newRow("quote") << "好\"" << false << QStringList{};
        // Empty text still gets its one answer, with no entries and exact false.
        QTest::newRow("empty") << "" << false << QStringList{};
    }

    void findWord()
    {
        QFETCH(QString, text);
        QFETCH(bool, exact);
        QFETCH(QStringList, entries);

        QSignalSpy found(engine, &DictDb::wordFound);
        // The slot is looked up by its name at run time, so renaming it or changing its parameter
        // breaks this call without a compile error.
        QMetaObject::invokeMethod(engine, "onFindWordAsync", Q_ARG(QString, text));
        QVERIFY(drainEngine(engine));
        QCOMPARE(found.count(), 1);
        const QJsonObject payload =
            QJsonDocument::fromJson(found.at(0).at(0).toString().toUtf8()).object();
        // The payload echoes the text as it was searched, without the outer spaces: " 走 " comes
        // back as "走".
        QCOMPARE(payload.value("text").toString(), text.trimmed());
        QCOMPARE(payload.value("exact").toBool(), exact);
        QStringList got;
        for (const QJsonValue &entry : payload.value("entries").toArray()) {
            const QJsonObject e = entry.toObject();
            // Each entry needs a usable key, since rowids in the fixture start above 0 and a
            // missing property would read as 0.
            QVERIFY(e.value("wordsKey").toInt() > 0);
            QVERIFY(e.contains("traditional") && e.contains("toneNums") && e.contains("english"));
            got << e.value("simplified").toString() + QLatin1Char('|') + e.value("pinyin").toString();
        }
        QCOMPARE(got, entries);
    }

    // A tap opens the first entry: the one the ranked search picks for the
    // word, as a search for it would list first.
    void firstEntryIsTheBestMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("two readings") << "好";
        QTest::newRow("three entries") << "个";
        QTest::newRow("traditional form of several") << "個";
    }

    void firstEntryIsTheBestMatch()
    {
        QFETCH(QString, text);

        QSignalSpy found(engine, &DictDb::wordFound);
        QMetaObject::invokeMethod(engine, "onFindWordAsync", Q_ARG(QString, text));
        QVERIFY(drainEngine(engine));
        QCOMPARE(found.count(), 1);
        const QJsonArray entries = QJsonDocument::fromJson(found.at(0).at(0).toString().toUtf8())
                                       .object().value("entries").toArray();
        // With a single entry any order would pass, so each row must be a text with several: 好 has
        // two, 个 three.
        QVERIFY(entries.size() > 1);
        // bestMatchKey() is called directly and returns the key at once, so both sides come from
        // the same engine and database.
        QCOMPARE(entries.at(0).toObject().value("wordsKey").toInt(), engine->bestMatchKey(text, 2));
    }

    void characterReadings_data()
    {
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QStringList>("readings");

        // 你 has no entry of its own in the fixture: no reading, not a guess.
        QTest::newRow("as in the word") << "你好" << "nǐ hǎo" << QStringList{"", "hǎo"};
        // A syllable without its tone reads as the character's toned reading.
        QTest::newRow("toneless in the word") << "中國" << "zhong guo" << QStringList{"zhōng", "guó"};
        // 時 also has a surname reading, which must not be chosen over shí.
        QTest::newRow("surname skipped") << "時" << "shí" << QStringList{"shí"};
        // Two characters against one syllable give an empty list. That differs from the first row,
        // where the syllables pair up and 你 keeps its place as an empty string.
        QTest::newRow("syllables do not pair") << "你好" << "nǐ" << QStringList{};
    }

    void characterReadings()
    {
        QFETCH(QString, characters);
        QFETCH(QString, pinyin);
        QFETCH(QStringList, readings);

        QSignalSpy found(engine, &DictDb::characterReadingsFound);
        QMetaObject::invokeMethod(engine, "onRequestCharacterReadingsAsync",
                                  Q_ARG(QString, characters), Q_ARG(QString, pinyin));
        QVERIFY(drainEngine(engine));
        QCOMPARE(found.count(), 1);
        const QJsonObject payload =
            QJsonDocument::fromJson(found.at(0).at(0).toString().toUtf8()).object();
        QCOMPARE(payload.value("characters").toString(), characters);
        QCOMPARE(payload.value("pinyin").toString(), pinyin);
        QStringList got;
        for (const QJsonValue &reading : payload.value("readings").toArray())
            got << reading.toString();
        // Position links a reading to its character, so the comparison covers the empty places as
        // well.
        QCOMPARE(got, readings);
    }

private:
    // Owned by the test class: null until initTestCase(), deleted in cleanupTestCase().
    DictDb *engine = nullptr;
};

QTEST_GUILESS_MAIN(TestWordLookup)
#include "tst_wordlookup.moc"
