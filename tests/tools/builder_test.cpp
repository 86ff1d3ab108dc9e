/*
 * Follows dictionary text on its way to a ranked words table: parseCedictLine reads a line into an
 * entry, makeWordRow derives the columns, foldTwinEntries merges rows of one word and
 * computeWordRanks orders the rows. The helpers row and rowsOf run the first two steps, so the
 * folding and ranking tests can start from plain dictionary lines. The last tests look at the
 * finished product: a fixture database opened read-only, and the builder run as a separate process
 * with bad arguments. The build has to define PB_FIXTURE_DB, PB_FIXTURE_DIR and PB_BUILDER.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "cedict.h"
#include "twins.h"

namespace {

std::string s(const QString &text) { return text.toStdString(); }

TEST(CedictLine, ParsesEntriesAndRejectsTheRest)
{
    // One entry is reused for every line. The second parse finds 2 definitions, not 3, so parsing
    // replaces the old list instead of adding to it.
    CedictEntry entry;
    ASSERT_TRUE(parseCedictLine(QStringLiteral("你好 你好 [ni3 hao3] /hello; hi/"), &entry));
    EXPECT_EQ(s(entry.traditional), "你好");
    EXPECT_EQ(s(entry.pinyinNumbered), "ni3 hao3");
    EXPECT_EQ(entry.definitions, QStringList{QStringLiteral("hello; hi")});

    ASSERT_TRUE(parseCedictLine(QStringLiteral("3C 3C [san1 C] /computers/phones/"), &entry));
    EXPECT_EQ(entry.definitions.size(), 2);

    const char *rejected[] = {
        "", "# comment", "#! version=1", "你好", "你好 你好", "你好 你好 ni3 hao3 /hello/",
        "你好 你好 [ni3 hao3]", "你好 你好 [ni3 hao3] /hello", "你好 你好 [ni3 hao3 /hello/",
        "你好 你好 [ni3 hao3] //",
    };
    for (const char *line : rejected)
        EXPECT_FALSE(parseCedictLine(QString::fromUtf8(line), &entry)) << line;
}

TEST(CedictLine, StripsTheTemplateWrapper)
{
    EXPECT_EQ(s(stripTemplateWrapper(QStringLiteral("module.exports = `# CC-CEDICT"))), "# CC-CEDICT");
    EXPECT_EQ(s(stripTemplateWrapper(QStringLiteral("let data = `的\t1682530\t6243"))), "的\t1682530\t6243");
    EXPECT_EQ(s(stripTemplateWrapper(QStringLiteral("𰻞𰻞麵 𰻝𰻝面 [biang2 biang2 mian4] /noodles/`;"))),
              "𰻞𰻞麵 𰻝𰻝面 [biang2 biang2 mian4] /noodles/");
}

WordRow row(const char *line)
{
    CedictEntry entry;
    // ASSERT_TRUE needs a void function, so a line that does not parse is recorded here and the
    // row is still built from whatever the entry holds.
    EXPECT_TRUE(parseCedictLine(QString::fromUtf8(line), &entry)) << line;
    return makeWordRow(entry);
}

TEST(WordRow, DerivesEveryColumn)
{
    // lu:4 is CC-CEDICT's spelling of lǜ; the toneless column drops the dots too, giving luse. The
    // CL and also pr. parts move to their own columns, with only the traditional side of 種|种 kept,
    // so english is left with green.
    const WordRow r = row("綠色 绿色 [lu:4 se4] /green/CL:種|种[zhong3],個|个[ge4]/also pr. [lu4 se4]/");
    EXPECT_EQ(s(r.pinyin), "lǜ sè");
    EXPECT_EQ(s(r.pinyinSpaceless), "lǜsè");
    EXPECT_EQ(s(r.pinyinToneless), "luse");
    EXPECT_EQ(s(r.toneNums), "4,4");
    EXPECT_EQ(s(r.english), "green");
    EXPECT_EQ(s(r.classifiers), "種,個");
    EXPECT_EQ(s(r.alsoPronounced), "lù sè");

    const WordRow name = row("中國 中国 [Zhong1 guo2] /China/");
    EXPECT_EQ(s(name.pinyin), "Zhōng guó");
    EXPECT_EQ(s(name.pinyinSpaceless), "zhōngguó");
    EXPECT_EQ(s(name.pinyinToneless), "zhongguo");
    EXPECT_TRUE(name.properNoun);

    // Syllables without a tone digit count as neutral.
    EXPECT_EQ(s(row("3C 3C [san1 C] /3C/").toneNums), "1,5");
    EXPECT_EQ(s(row("了 了 [le5] /particle/").toneNums), "5");
}

// Numbers and Latin letters in a reading are written as they are and carry
// no tone; only letters ending in a tone digit are pinyin.
TEST(WordRow, NumbersAndLettersInReadingsCarryNoTone)
{
    const struct
    {
        const char *line;
        const char *pinyin;
        const char *toneless;
        const char *toneNums;
        // toneNums writes 5 for a part without a tone as well as for the neutral tone, so this
        // count tells them apart: O and K give 5,5 and a count of 2. A bare 11 is one such part,
        // its last digit not a tone.
        int untoned;
    } cases[] = {
        {"11區 11区 [11 qu1] /district/", "11 qū", "11qu", "5,1", 1},
        {"21三體綜合症 21三体综合症 [21 san1 ti3 zong1 he2 zheng4] /trisomy 21/",
         "21 sān tǐ zōng hé zhèng", "21santizonghezheng", "5,1,3,1,2,4", 1},
        {"雙11 双11 [Shuang1 1] /Singles' Day/", "Shuāng 1", "shuang1", "1,5", 1},
        {"3C 3C [san1 C] /3C/", "sān C", "sanc", "1,5", 1},
        {"V字 V字 [V zi4] /V-shape/", "V zì", "vzi", "5,4", 1},
        {"卡拉OK 卡拉OK [ka3 la1 O K] /karaoke/", "kǎ lā O K", "kalaok", "3,1,5,5", 2},
        {"綠色 绿色 [lu:4 se4] /green/", "lǜ sè", "luse", "4,4", 0},
    };
    for (const auto &c : cases) {
        const WordRow r = row(c.line);
        EXPECT_EQ(s(r.pinyin), c.pinyin) << c.line;
        EXPECT_EQ(s(r.pinyinToneless), c.toneless) << c.line;
        EXPECT_EQ(s(r.toneNums), c.toneNums) << c.line;
        EXPECT_EQ(r.untonedSyllables, c.untoned) << c.line;
    }
}

TEST(WordRow, OtherFormsAndReferences)
{
    // An also written note moves whole to its column, while a variant of note is copied there and
    // stays in english too, its numbered reading turned into marks.
    const WordRow also = row("二黃 二黄 [er4 huang2] /Chinese opera music/also written 二簧[er4 huang2]/");
    EXPECT_EQ(s(also.alsoWritten), "二簧");
    EXPECT_EQ(s(also.english), "Chinese opera music");

    const WordRow variant = row("箇 个 [ge4] /variant of 個|个[ge4]/");
    EXPECT_EQ(s(variant.alsoWritten), "個|个");
    EXPECT_EQ(s(variant.english), "variant of 個|个 [gè]");
    EXPECT_TRUE(variant.onlyReferences);

    // Remarks and closing brackets around a reference are not forms.
    EXPECT_EQ(s(row("我滴 我滴 [wo3 di1] /my (Internet slang variant of 我的[wo3 de5])/").alsoWritten), "我的");
    EXPECT_EQ(s(row("絜 絜 [jie2] /variant of 潔|洁[jie2] (mostly used in given names)/").alsoWritten), "潔|洁");
    // The word invariant ends in variant, so a plain search for "variant of" would wrongly find a
    // reference here.
    EXPECT_EQ(s(row("上同調 上同调 [shang4 tong2 diao4] /cohomology (invariant of a topological space in math.)/").alsoWritten), "");
    // One note can name several forms joined by "or", with or without a reading; they are listed
    // with a comma between.
    EXPECT_EQ(s(row("以至 以至 [yi3 zhi4] /down to/also written 以至於|以至于[yi3 zhi4 yu2] or 以致/").alsoWritten), "以至於|以至于, 以致");

    const WordRow inlineClassifier = row("決定 决定 [jue2 ding4] /to decide/decision (CL:個|个[ge4],項|项[xiang4])/");
    EXPECT_EQ(s(inlineClassifier.classifiers), "個,項");
    EXPECT_EQ(s(inlineClassifier.english), "to decide/decision");

    // An entry made only of extracted parts keeps its text.
    EXPECT_EQ(s(row("行 行 [xing2] /also pr. [hang2]/").english), "also pr. [háng]");

    // A definition that is only measure words leaves no empty definition.
    const WordRow onlyClassifiers = row("決定 决定 [jue2 ding4] /to decide/(CL:個|个[ge4])/");
    EXPECT_EQ(s(onlyClassifiers.english), "to decide");
    EXPECT_EQ(s(onlyClassifiers.classifiers), "個");
    EXPECT_EQ(onlyClassifiers.definitionCount, 1);
    // (CL::) names no measure word, and taking it out would leave the entry without text, so it
    // stays as written.
    EXPECT_EQ(s(row("決定 决定 [jue2 ding4] /(CL::)/").english), "(CL::)");
}

QList<WordRow> rowsOf(const QStringList &lines)
{
    QList<WordRow> rows;
    CedictEntry entry;
    for (const QString &line : lines) {
        EXPECT_TRUE(parseCedictLine(line, &entry)) << s(line);
        rows.append(makeWordRow(entry));
    }
    return rows;
}

QStringList describe(const QList<WordRow> &rows)
{
    QStringList out;
    // A row reads as headword, reading and also written, then two fields after bars, so 著 zhāo ||
    // is a row with nothing extra. Comparing whole lists checks the order of the rows as well.
    for (const WordRow &row : rows)
        out << row.traditional + QLatin1Char(' ') + row.pinyin + QLatin1Char(' ') + row.alsoWritten
                   + QLatin1Char('|') + row.alsoPronounced + QLatin1Char('|') + row.mergedForms.join(QLatin1Char(','));
    return out;
}

TEST(TwinEntries, OneRowPerWord)
{
    // folded is the number of rows taken away, so it equals lines less rows: in the first case 4
    // lines leave 2 rows, the zhao1 variant joining the zhao1 entry and the zhe5 variant the zhe5
    // one.
    struct Case { const char *name; QStringList lines; QStringList rows; int folded; };
    const Case cases[] = {
        {"a variant written with its own characters joins the entry it names",
         {"著 着 [zhao1] /a move in chess/", "著 着 [zhe5] /aspect particle/", "着 着 [zhao1] /variant of 著|着[zhao1]/",
          "着 着 [zhe5] /variant of 著|着[zhe5]/"},
         {"著 zhāo ||", "著 zhe ||"}, 2},
        {"twins that only the traditional form sets apart are one row, the other form searchable",
         {"哪裏 哪里 [na3 li3] /where?/also written 哪裡|哪里/", "哪裡 哪里 [na3 li3] /where?/"},
         {"哪裏 nǎ lǐ 哪裡|哪里||哪裡"}, 1},
        {"another reading or another meaning stays a word of its own",
         {"乾 干 [gan1] /dry/", "干 干 [gan1] /to concern/", "幾 几 [ji3] /how many/", "几 几 [ji1] /small table/"},
         {"乾 gān ||", "干 gān ||", "幾 jǐ ||", "几 jī ||"}, 0},
        {"a variant whose form is not the named entry's stays, so its characters still find it; "
         "its also written is not its own simplified headword",
         {"才 才 [cai2] /ability/", "纔 才 [cai2] /variant of 才[cai2]/"},
         {"才 cái ||", "纔 cái ||"}, 0},
        {"a variant of another reading gives the named entry that reading",
         {"著 着 [zhuo2] /to wear/", "着 着 [zhao2] /variant of 著|着[zhuo2]/"},
         {"著 zhuó |zháo|"}, 1},
        {"a variant naming a missing entry stays",
         {"着 着 [zhao1] /variant of 著|着[zhao1]/"},
         {"着 zhāo 著|着||"}, 0},
    };
    for (const Case &c : cases) {
        QList<WordRow> rows = rowsOf(c.lines);
        EXPECT_EQ(foldTwinEntries(&rows), c.folded) << c.name;
        EXPECT_EQ(describe(rows), c.rows) << c.name;
    }
}

TEST(TwinEntries, NoAlsoWrittenOfTheHeadwordItself)
{
    WordRow row;
    row.traditional = QStringLiteral("著");
    row.simplified = QStringLiteral("着");
    // Both sides of 著|着 and the lone 着 are the headword itself and go; the repeated 箸 is kept
    // once.
    row.alsoWritten = QStringLiteral("著|着, 着, 箸, 箸");
    dropSelfReferences(&row);
    EXPECT_EQ(s(row.alsoWritten), "箸");
}

TEST(Frequencies, ParsesBothShapes)
{
    // The count is the first number after the tab, so the 3 is ignored; a word seen twice is
    // summed, 5 + 2 = 7, and lines without a tab are skipped.
    const auto words = parseWordFrequencies(QStringLiteral("let data = `的\t10\t3\n你好\t5\n\nbad line\n你好\t2`;"));
    EXPECT_EQ(words.value(QStringLiteral("的")), 10);
    EXPECT_EQ(words.value(QStringLiteral("你好")), 7);
    EXPECT_EQ(words.size(), 2);

    const auto readings = parseReadingFrequencies(QStringLiteral("module.exports = {\n    \"好hǎo\": \"30\",\n    \"好hào\": \"3\"\n};"));
    EXPECT_EQ(readings.value(QStringLiteral("好hǎo")), 30);
    EXPECT_EQ(readings.size(), 2);
}

TEST(WordRank, CommonWordsAndReadingsFirst)
{
    const QList<WordRow> rows = {
        row("好 好 [hao4] /to be fond of/"),
        row("罕見 罕见 [han3 jian4] /rare/"),
        row("好 好 [hao3] /good/"),
        row("你好 你好 [ni3 hao3] /hello/"),
        row("王 王 [Wang2] /surname Wang/"),
        row("王 王 [wang2] /king/"),
    };
    RankInputs inputs;
    // 好 has 100, shared 90 to 10 by its readings, so hǎo comes before 你好 with 50 and hào after it.
    // The king precedes the surname at an equal count, and 罕見, which has none, is last.
    inputs.movie = {{QStringLiteral("好"), 100}, {QStringLiteral("你好"), 50}, {QStringLiteral("王"), 10}};
    inputs.readings = {{QStringLiteral("好hǎo"), 90}, {QStringLiteral("好hào"), 10}};
    const QList<int> ranks = computeWordRanks(rows, inputs);
    // Ranks start at 1 and must be a permutation of 1 to the number of rows, or a slot here is
    // overwritten or out of range. Inverting them lists row indexes from most to least common.
    QList<int> order(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        order[ranks.at(i) - 1] = i;
    EXPECT_EQ(order, (QList<int>{2, 3, 0, 5, 4, 1}));
}

// An entry that only points to another keeps its counts unless another
// entry writes the same word: 西安 "see 西安市" is the city itself, while
// 着 "variant of 著" goes after the 着 that means something.
TEST(WordRank, ReferencesLoseTheirCountsOnlyToTheirNamesakes)
{
    const QList<WordRow> rows = {
        row("西安 西安 [Xi1 an1] /see 西安市[Xi1 an1 Shi4]/"),
        row("錫安 锡安 [Xi1 an1] /Zion/"),
        row("著 着 [zhe5] /variant of 著|着[zhe5]/"),
        row("着 着 [zhe5] /aspect particle/"),
    };
    RankInputs inputs;
    // 西安 and 锡安 sound alike but are written differently, so the reference keeps its 20 against 10.
    // The two 着 rows share form and reading, and there the reference has to yield.
    inputs.movie = {{QStringLiteral("西安"), 20}, {QStringLiteral("锡安"), 10}, {QStringLiteral("着"), 100}};
    const QList<int> ranks = computeWordRanks(rows, inputs);
    EXPECT_LT(ranks.at(0), ranks.at(1));
    EXPECT_LT(ranks.at(3), ranks.at(2));
}

// A reading the reading counts never saw is rarer than every reading they
// saw: 的 dī "taxi" does not borrow a twentieth of 的 and come before 出租车.
TEST(WordRank, UnseenReadingsBelowEverySeenOne)
{
    const QList<WordRow> rows = {
        row("的 的 [de5] /of/"),
        row("的 的 [di2] /really and truly/"),
        row("的 的 [di1] /a taxi/"),
        row("出租車 出租车 [chu1 zu1 che1] /taxi/"),
    };
    RankInputs inputs;
    // A twentieth of 的's 10000 would be 500, well above the 100 of 出租车, which is how a borrowed
    // share could put the rare reading first.
    inputs.movie = {{QStringLiteral("的"), 10000}, {QStringLiteral("出租车"), 100}};
    inputs.readings = {{QStringLiteral("的de"), 1000}, {QStringLiteral("的dí"), 2}};
    const QList<int> ranks = computeWordRanks(rows, inputs);
    EXPECT_LT(ranks.at(0), ranks.at(1));
    EXPECT_LT(ranks.at(1), ranks.at(2));
    EXPECT_LT(ranks.at(3), ranks.at(2));
}

// Simplification merged two words read alike (團 "round; lump…", 糰
// "dumpling", both 团 tuán): the one form's counts are shared by how much
// each word means, so the dumpling no longer ranks as common as 团 itself.
TEST(WordRank, MergedWordsShareTheirFormsCounts)
{
    // By definitions the split is 7 to 1: of 100, 團 gets 87.5 and 糰 12.5, with the 30 of 餃子
    // falling between.
    const QList<WordRow> rows = {
        row("團 团 [tuan2] /round/lump/ball/to gather/regiment/group/society/"),
        row("糰 团 [tuan2] /dumpling/"),
        row("餃子 饺子 [jiao3 zi5] /dumpling/"),
    };
    RankInputs inputs;
    inputs.movie = {{QStringLiteral("团"), 100}, {QStringLiteral("饺子"), 30}};
    const QList<int> ranks = computeWordRanks(rows, inputs);
    EXPECT_LT(ranks.at(0), ranks.at(2));
    EXPECT_LT(ranks.at(2), ranks.at(1));
}

// Where the book counts, which hold traditional text too, count the
// traditional forms, they share the counts instead: 糰 is seldom written,
// though it is a third of the definitions.
TEST(WordRank, MergedWordsShareByTheirTraditionalFormsCounts)
{
    const QList<WordRow> rows = {
        row("團 团 [tuan2] /round/group/"),
        row("糰 团 [tuan2] /dumpling/"),
        row("餃子 饺子 [jiao3 zi5] /dumpling/"),
    };
    RankInputs inputs;
    inputs.movie = {{QStringLiteral("团"), 100}, {QStringLiteral("饺子"), 30}};
    // Two definitions against one give 糰 a third of 100, about 33, just above 30. With the book's
    // 500 to 10 its share falls to about 2, below 30.
    EXPECT_LT(computeWordRanks(rows, inputs).at(1), computeWordRanks(rows, inputs).at(2));
    inputs.book = {{QStringLiteral("團"), 500}, {QStringLiteral("糰"), 10}};
    const QList<int> ranks = computeWordRanks(rows, inputs);
    EXPECT_LT(ranks.at(0), ranks.at(2));
    EXPECT_LT(ranks.at(2), ranks.at(1));
}

// The fixture database is made by the real builder at build time.
class FixtureDatabase : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no query runs on a database that
    // did not open. Read-only keeps the tests from changing the file they share.
    void SetUp() override { ASSERT_EQ(sqlite3_open_v2(PB_FIXTURE_DB, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK); }
    void TearDown() override { sqlite3_close(db); }
    // Only the first column is returned, so callers wanting several join them in SQL. If the
    // statement fails to prepare, stmt stays null, sqlite3_step returns an error and the list is
    // empty.
    QStringList strings(const char *sql)
    {
        QStringList out;
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    }
    sqlite3 *db = nullptr;
};

TEST_F(FixtureDatabase, ColumnsStandWhereTheEngineReadsThem)
{
    const QStringList columns = strings("SELECT name FROM pragma_table_info('words')");
    const QStringList expected = {"traditional", "simplified", "pinyin", "pinyin_spaceless",
                                  "pinyin_toneless", "english", "also_written", "also_pronounced",
                                  "classifiers", "tone_nums", "word_rank"};
    EXPECT_EQ(columns, expected);
    // MATCH needs a full-text table, so this also checks how words was created. A null in any
    // joined column would make the whole text null.
    const QStringList row = strings("SELECT traditional||'|'||pinyin||'|'||tone_nums||'|'||classifiers "
                                    "FROM words WHERE traditional MATCH '人'");
    EXPECT_EQ(row, QStringList{QStringLiteral("人|rén|2|個,位")});
}

TEST_F(FixtureDatabase, RankSortsNumerically)
{
    EXPECT_EQ(strings("SELECT DISTINCT typeof(word_rank) FROM words"), QStringList{QStringLiteral("integer")});
    // Rank 10 must come after rank 9, as numbers and not as text.
    const QStringList ranks = strings("SELECT word_rank FROM words WHERE word_rank IN (9, 10, 90) "
                                      "ORDER BY word_rank ASC");
    // Sorted as text these would come out as 10, 9, 90.
    EXPECT_EQ(ranks, (QStringList{"9", "10", "90"}));
    EXPECT_EQ(strings("SELECT count(DISTINCT word_rank) = count(*) FROM words"), QStringList{"1"});
}

TEST(BuilderCommand, FailsCleanly)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("words.db"));
    const struct
    {
        QStringList args;
        // 2 is for wrong arguments, 1 for input that is missing or holds no dictionary.
        int status;
    } cases[] = {
        {{}, 2},
        {{QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("--cedict"), dir.filePath(QStringLiteral("missing")), QStringLiteral("--out"), out}, 1},
        {{QStringLiteral("--cedict"), QStringLiteral(PB_FIXTURE_DIR "/mini_movie_freq.txt"), QStringLiteral("--out"), out}, 1},
    };
    for (const auto &c : cases) {
        QProcess builder;
        builder.start(QStringLiteral(PB_BUILDER), c.args);
        ASSERT_TRUE(builder.waitForFinished(60000));
        EXPECT_EQ(builder.exitCode(), c.status) << s(c.args.join(' '));
        // out is shared by the cases, so a file left by one would also fail the next. Neither the
        // finished database nor its .partial neighbour may remain.
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(out + QStringLiteral(".partial")));
    }
}

} // namespace
