// The ranked search: how queries are read, how entries are ordered, and the
// judged set of learner queries on the real dictionary.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QVariant>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "britishspelling.h"
#include "englishforms.h"
#include "englishspeller.h"
#include "queryplan.h"
#include "rankedsearch.h"
#include "searchtext.h"
#include "searchresult.h"

namespace {

// The built dictionary, or another one named by PB_WORDS_DB (to judge a
// ranking experiment without touching the build).
QString realDatabase()
{
    const QString chosen = qEnvironmentVariable("PB_WORDS_DB");
    return chosen.isEmpty() ? QStringLiteral(PB_REAL_DB) : chosen;
}

// A read-only connection and the search over it, for one test.
class Dictionary
{
public:
    explicit Dictionary(const char *path)
    {
        sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READONLY, nullptr);
        m_search = std::make_unique<RankedSearch>(m_db);
    }
    ~Dictionary()
    {
        m_search.reset();
        sqlite3_close(m_db);
    }
    RankedSearch &search() { return *m_search; }

    // "simplified pinyin kind" of each result, best first.
    QStringList rows(const QString &text, SearchMode mode = SearchMode::Auto, int limit = 5)
    {
        QStringList rows;
        const QObjectList objects = m_search->materialize(m_search->search(text, mode, limit));
        for (QObject *object : objects) {
            const auto *result = qobject_cast<SearchResult *>(object);
            rows.append(result->simplified() + QLatin1Char(' ') + result->pinyin() + QLatin1Char(' ')
                        + object->property("matchKind").toString());
        }
        qDeleteAll(objects);
        return rows;
    }

    QStringList traditionalForms(const QString &text, int limit)
    {
        QStringList forms;
        const QObjectList objects = m_search->materialize(m_search->search(text, SearchMode::Auto, limit));
        for (QObject *object : objects)
            forms.append(qobject_cast<SearchResult *>(object)->traditional());
        qDeleteAll(objects);
        return forms;
    }

    // The best frequency rank of the entries written so in traditional.
    int rankOf(const QString &traditional)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT min(word_rank) FROM words WHERE traditional MATCH ?1 "
                                 "AND traditional = ?1", -1, &stmt, nullptr);
        const QByteArray utf8 = traditional.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), -1, SQLITE_TRANSIENT);
        const int rank = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        return rank;
    }

private:
    sqlite3 *m_db = nullptr;
    std::unique_ptr<RankedSearch> m_search;
};

// ------------------------------------------------------------ reading queries

struct PlanCase
{
    const char *text;
    SearchMode mode;
    const char *characters;
    const char *measureWord;
    const char *english;
    const char *toneless;
    const char *marked;
    bool partial;
};

TEST(PlanQuery, ReadsEveryKindOfText)
{
    const SearchMode Auto = SearchMode::Auto, English = SearchMode::English,
                     Chinese = SearchMode::Chinese;
    const PlanCase cases[] = {
        {"学习", Auto, "学习", "", "", "", "", false},
        {" 我想 学习，中文 ", English, "我想学习中文", "", "", "", "", false},
        {"CL:个", Auto, "", "个", "", "", "", false},
        {"cl： 個", Auto, "", "個", "", "", "", false},
        {"book", Auto, "", "", "book", "book", "", true},
        {"To Study", Auto, "", "", "study", "", "", false},
        // Both English and pinyin: one list with both.
        {"ma", Auto, "", "", "ma", "ma", "", false},
        {"you", Auto, "", "", "you", "you", "", false},
        {"zhongg", Auto, "", "", "zhongg", "zhongg", "", true},
        {"ni hao", Auto, "", "", "ni hao", "nihao", "", false},
        {"phone", Chinese, "", "", "", "phone", "", false},
        {"nihao", English, "", "", "nihao", "", "", false},
        // Tones can only be pinyin.
        {"ni3hao3", Auto, "", "", "", "nihao", "nǐhǎo", false},
        {"nǐ hǎo", Auto, "", "", "", "nihao", "nǐhǎo", false},
        {"lv4", Auto, "", "", "", "lu", "lǜ", false},
        {"lu:4", Chinese, "", "", "", "lu", "lǜ", false},
        {"nv3er2", Auto, "", "", "", "nuer", "nǚér", false},
        {"", Auto, "", "", "", "", "", false},
        {"AND", Auto, "", "", "and", "and", "", true},
        // Punctuation is no part of either reading.
        {"\"tea", Auto, "", "", "tea", "tea", "", false},
        {"duo1shao3?", Auto, "", "", "", "duoshao", "duōshǎo", false},
        {"Xī'ān", Chinese, "", "", "", "xian", "xīān", false},
        {"xi1'an1", Chinese, "", "", "", "xian", "xīān", false},
        {"(zhongguo)", Chinese, "", "", "", "zhongguo", "", false},
        // Fuzzy pinyin stays pinyin beside English.
        {"zhonguo", Auto, "", "", "zhonguo", "zhonguo", "", false},
        {"phone", Auto, "", "", "phone", "", "", false},
        // Full-width forms read as the ordinary ones.
        {"ｎｉｈａｏ", Chinese, "", "", "", "nihao", "", false},
        {"中　国", Auto, "中国", "", "", "", "", false},
        {"ＣＬ：本", Auto, "", "本", "", "", "", false},
    };
    for (const PlanCase &c : cases) {
        const QueryPlan plan = planQuery(QString::fromUtf8(c.text), c.mode);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plan.characters, QString::fromUtf8(c.characters));
        EXPECT_EQ(plan.measureWord, QString::fromUtf8(c.measureWord));
        EXPECT_EQ(plan.english, QString::fromUtf8(c.english));
        EXPECT_EQ(plan.tonelessPinyin, QString::fromUtf8(c.toneless));
        EXPECT_EQ(plan.markedPinyin, QString::fromUtf8(c.marked));
        EXPECT_EQ(plan.pinyinLastPartial, c.partial);
    }
    // A measure word in pinyin; letters that are no pinyin stay a query of their own.
    EXPECT_EQ(planQuery(QStringLiteral("CL:zhang1"), Auto).measureWordReading, QStringLiteral("zhang1"));
    EXPECT_EQ(planQuery(QStringLiteral("cl: tiao"), Chinese).measureWordReading, QStringLiteral("tiao"));
    EXPECT_TRUE(planQuery(QStringLiteral("cl:book"), Auto).measureWordReading.isEmpty());
}

TEST(SearchText, SensesAndSyllables)
{
    EXPECT_EQ(normalizeEnglish(QStringLiteral("(bound form) to study (at school)")), QStringLiteral("study"));
    EXPECT_EQ(normalizeEnglish(QStringLiteral("(coll.) a man")), QStringLiteral("man"));
    EXPECT_EQ(normalizeEnglish(QStringLiteral("why?")), QStringLiteral("why"));
    EXPECT_EQ(withoutArticles(QStringLiteral("take a photograph")), QStringLiteral("take photograph"));
    EXPECT_EQ(withoutArticles(QStringLiteral("catch the bus an hour later")), QStringLiteral("catch bus hour later"));
    EXPECT_EQ(withoutArticles(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(withoutArticles(QStringLiteral("anatomy theory")), QStringLiteral("anatomy theory"));
    EXPECT_EQ(readPinyin(QStringLiteral("xian")).syllables, QStringList{QStringLiteral("xian")});
    EXPECT_EQ(readPinyin(QStringLiteral("zhongguoren")).syllables,
              (QStringList{QStringLiteral("zhong"), QStringLiteral("guo"), QStringLiteral("ren")}));
    EXPECT_TRUE(readPinyin(QStringLiteral("nih")).lastIsPartial);
    EXPECT_FALSE(readPinyin(QStringLiteral("phone")).valid);
    EXPECT_FALSE(readPinyin(QStringLiteral("zh ong")).valid); // a partial syllable only at the end
    // Long text that never splits stays quick (no exponential backtracking).
    EXPECT_FALSE(readPinyin(QString(QStringLiteral("xian")).repeated(200) + QLatin1Char('v')).valid);
    // Any length splits without recursion: 64 KB of "a" overflowed the stack.
    const PinyinReading long_ = readPinyin(QString(65536, QLatin1Char('a')));
    EXPECT_TRUE(long_.valid);
    EXPECT_EQ(long_.syllables.size(), 65536);
}

// A query longer than any search reads is cut, never inside a character,
// and the search of a pasted page answers from its start.
TEST(PlanQuery, BoundsTheQuery)
{
    const QString pair = QString::fromUtf8("\xf0\xa0\x80\x80"); // one character, two units
    const QString nearlyFull = QString(kMaxQueryLength - 1, QLatin1Char('a'));
    EXPECT_EQ(boundedQuery(nearlyFull + pair), nearlyFull);
    EXPECT_EQ(boundedQuery(QString(kMaxQueryLength + 9, QLatin1Char('b'))).size(), kMaxQueryLength);
    EXPECT_EQ(planQuery(QString(65536, QLatin1Char('a')), SearchMode::Chinese).tonelessPinyin.size(),
              kMaxQueryLength);

    Dictionary dictionary(PB_FIXTURE_DB);
    for (SearchMode mode : {SearchMode::Auto, SearchMode::English, SearchMode::Chinese}) {
        dictionary.search().search(QString(65536, QLatin1Char('a')), mode);
        dictionary.search().search(QString(20000, QChar(0x4e2d)), mode);
    }
}

// The sense keys an entry's English gives, as "term tier" (0 whole sense or
// part, 2 head word), with the flags that weigh them: verb, loose, phrasal, bound.
QStringList senseKeys(const char *english)
{
    QStringList keys;
    for (const EnglishKey &key : englishKeys(QString::fromUtf8(english))) {
        if (key.tier > KeyTier::HeadWord)
            continue;
        const int tier = key.tier == KeyTier::HeadWord ? 2 : 0;
        QString text = key.term + QLatin1Char(' ') + QString::number(tier);
        if (key.verb)
            text += QStringLiteral(" verb");
        if (key.loose)
            text += QStringLiteral(" loose");
        if (key.phrasal)
            text += QStringLiteral(" phrasal");
        if (key.boundForm)
            text += QStringLiteral(" bound");
        if (!keys.contains(text))
            keys.append(text);
    }
    return keys;
}

TEST(SearchText, EnglishKeys)
{
    struct Case
    {
        const char *english;
        QStringList keys;
    };
    const Case cases[] = {
        // A verb's particle is dropped for a looser key of the verb alone.
        {"to wait for; to await", {"wait for; to await 0 verb", "wait for 0 verb", "wait 0 verb loose", "wait 2", "await 0 verb"}},
        // ...an adverb particle makes a verb of its own: "break" is further from "to break out".
        {"to break out", {"break out 0 verb", "break 0 verb loose phrasal", "break 2"}},
        // Slang, vulgar and figurative senses weigh as little as bound forms.
        {"(slang) femme", {"femme 0 bound"}},
        {"(fig.) emperor", {"emperor 0 bound"}},
        // How the word is said elsewhere is no sense at all.
        {"chin/Taiwan pr. [xia4hai2]", {"chin 0"}},
        // A name opens its description.
        {"Beijing, capital of the People's Republic of China",
         {"beijing, capital of the people's republic of china 0", "beijing 0", "beijing 2", "capital 2"}},
        // ...and a two-word name's first word names it too (北京 before 北京时间 "Beijing Time").
        {"Beijing municipality, capital of the People's Republic of China",
         {"beijing municipality, capital of the people's republic of china 0", "beijing municipality 0",
          "beijing 2", "capital 2"}},
        // A humorous sense weighs as little as slang.
        {"thank you (humorous phonetic rendering of the English phrase)", {"thank you 0 bound", "thank 2 bound", "you 2 bound"}},
        {"train", {"train 0"}},
        {"to train", {"train 0 verb"}},
        // A state named by a verb sense is also a looser key of the state.
        {"to get angry; to be furious",
         {"get angry; to be furious 0 verb", "get angry 0 verb", "angry 0 verb loose", "get 2", "angry 2",
          "be furious 0 verb", "furious 0 verb loose", "furious 2"}},
        // A thing a verb sense says one has is a loose sense of the noun (发烧 for "fever").
        {"to have a fever", {"have a fever 0 verb", "fever 0 loose", "have 2", "fever 2"}},
        {"to have fun", {"have fun 0 verb", "fun 0 loose", "have 2", "fun 2"}},
        {"to play/to have fun", {"play 0 verb", "have fun 0 verb", "have 2", "fun 2"}},
        {"to have a look around", {"have a look around 0 verb", "have 2", "around 2"}},
        // A sense only within a construction is rare on its own, as a bound form is.
        {"(after a form of address) hello", {"hello 0 bound"}},
        {"(bound form) tiger", {"tiger 0 bound"}},
        // A sense said after a sentence is a use, not a meaning (吧 "...OK?").
        {"...OK?", {"ok 0 bound"}},
        // "old" is a word here, not a label; "or" joins single words only.
        {"old friends", {"old friends 0", "old 2", "friends 2"}},
        {"he or him", {"he or him 0", "he 0", "him 0", "he 2", "him 2"}},
        {"looking or feeling sickly", {"looking or feeling sickly 0", "looking 2", "sickly 2"}},
        // How a character is used is no sense of it.
        {"used 老撾|老挝 [Lǎo wō]", {}},
        {"used in 老撾|老挝 [Lǎo wō]", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(senseKeys(c.english).join(QLatin1String(" | ")), c.keys.join(QLatin1String(" | ")))
            << c.english;
}

// The dictionary forms an inflected English word is read as, likeliest
// first; the search keeps those the dictionary has.
TEST(EnglishForms, ReadsInflections)
{
    const struct
    {
        const char *word;
        QStringList forms;
    } cases[] = {
        {"dogs", {"dog"}},
        {"cities", {"city", "citie"}},
        {"ties", {"tie"}},
        {"boxes", {"box", "boxe"}},
        {"making", {"make", "mak"}},
        {"running", {"runne", "runn", "run"}},
        {"skiing", {"skie", "ski"}}, // a y stays before -ing: no "sky"
        {"dying", {"dye", "die"}},
        {"studied", {"studie", "study", "studi"}},
        {"died", {"die"}},
        {"used", {"use"}}, // not "us": too short a stem to trust
        {"bigger", {"bigge", "bigg", "big"}},
        {"happiest", {"happie", "happy", "happi"}},
        {"stirred", {"stirre", "stirr", "stir"}}, // a verb doubles its r...
        {"forrest", {"forre", "forr"}}, // ...a superlative never does: no "for"
        {"stirrer", {"stirre", "stirr", "stir"}},
        // Not inflected, or too short to tell.
        {"glass", {}},
        {"bus", {}},
        {"dog", {}},
        {"is", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dictionaryForms(QString::fromLatin1(c.word)), c.forms) << c.word;
}

TEST(BritishSpelling, GivesTheAmericanSpellings)
{
    const struct
    {
        const char *word;
        QStringList american;
    } cases[] = {
        {"colour", {"color"}},
        {"colours", {"colors"}},
        {"favourite", {"favorite"}},
        {"behaviour", {"behavior"}},
        {"centre", {"center"}},
        {"kilometres", {"kilometers"}},
        {"centred", {"centered"}},
        {"organise", {"organize"}},
        {"organised", {"organized"}},
        {"organisation", {"organization"}},
        {"analyse", {"analyze"}},
        {"travelling", {"traveling"}},
        {"cancelled", {"canceled"}},
        {"programme", {"program"}},
        {"catalogue", {"catalog"}},
        {"licence", {"license"}},
        {"practise", {"practize", "practice"}},
        // Spelling alone cannot tell these; the dictionary's vocabulary does.
        {"acre", {"acer"}},
        // No rule fits.
        {"four", {}},
        {"our", {}},
        {"more", {}},
        {"tell", {}},
        {"color", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(americanSpellings(QString::fromLatin1(c.word)), c.american) << c.word;
}

// ------------------------------------------------------------ ranking

// Messages the search logs, so a failed statement cannot pass unseen.
QStringList g_messages;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

struct RankCase
{
    const char *query;
    SearchMode mode;
    QStringList firstRows; // "simplified pinyin kind", best first
};

TEST(Ranking, FixtureOrder)
{
    Dictionary dictionary(PB_FIXTURE_DB);
    const RankCase cases[] = {
        // A whole sense beats a word in a longer one; frequency within each.
        {"people", SearchMode::Auto, {"人 rén english"}},
        {"decision", SearchMode::English, {"决定 jué dìng english"}},
        // The headword itself, then words starting with it, then containing it.
        {"好", SearchMode::Auto, {"好 hǎo characters", "好 hào characters", "你好 nǐ hǎo characters"}},
        {"國", SearchMode::Auto, {"国 guó characters", "中国 Zhōng guó characters"}},
        // 苹果 through the HSK list's 个 (the dictionary lists none for it),
        // before 决定, which is first a verb.
        {"CL:个", SearchMode::Auto,
         {"人 rén measure word", "苹果 píng guǒ measure word", "决定 jué dìng measure word"}},
        {"lv4", SearchMode::Auto, {"绿 lǜ pinyin", "律 lǜ pinyin"}},
        {"zhongg", SearchMode::Auto, {"中国 Zhōng guó pinyin"}},
        // Exact syllables, then longer words that start with them.
        {"zhong", SearchMode::Chinese, {"中 zhōng pinyin", "中 Zhōng pinyin", "中国 Zhōng guó pinyin"}},
        // "to go" is 去's first sense, 走's second.
        {"go", SearchMode::English, {"去 qù english", "走 zǒu english", "行 xíng english"}},
    };
    for (const RankCase &c : cases) {
        SCOPED_TRACE(c.query);
        const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), c.mode);
        EXPECT_EQ(rows.mid(0, c.firstRows.size()), c.firstRows) << qPrintable(rows.join(QLatin1String(" | ")));
    }
}

TEST(Ranking, RealDictionary)
{
    Dictionary dictionary(realDatabase().toUtf8().constData());
    g_messages.clear();
    qInstallMessageHandler(recordMessage);

    // The rare traditional form comes after its common partner.
    EXPECT_EQ(dictionary.traditionalForms(QStringLiteral("ni3"), 3).value(0), QStringLiteral("你"));
    EXPECT_GT(dictionary.rankOf(QStringLiteral("妳")), 10 * dictionary.rankOf(QStringLiteral("你")));
    for (const char *variant : {"龢", "秊", "纔"}) {
        const int rank = dictionary.rankOf(QString::fromUtf8(variant));
        EXPECT_GT(rank, 10000) << variant;
    }

    // Words that contain a character follow the words that start with it.
    const QStringList xue = dictionary.rows(QStringLiteral("学"), SearchMode::Auto, 200);
    EXPECT_EQ(xue.value(0), QStringLiteral("学 xué characters"));
    EXPECT_TRUE(xue.contains(QStringLiteral("大学 dà xué characters")));

    // Typing: prefixes find the word before it is finished.
    EXPECT_EQ(dictionary.rows(QStringLiteral("nih")).value(0), QStringLiteral("你好 nǐ hǎo pinyin"));
    EXPECT_EQ(dictionary.rows(QStringLiteral("zhongguo")).mid(0, 2),
              (QStringList{QStringLiteral("中国 Zhōng guó pinyin"), QStringLiteral("中国人 Zhōng guó rén pinyin")}));
    EXPECT_TRUE(dictionary.rows(QStringLiteral("eleph")).contains(QStringLiteral("大象 dà xiàng english")));

    // A lone toneless syllable that is also an English word: the English
    // meaning first, the syllable's words after it.
    EXPECT_EQ(dictionary.rows(QStringLiteral("he")).value(0), QStringLiteral("他 tā english"));
    EXPECT_EQ(dictionary.rows(QStringLiteral("ma")).value(0), QStringLiteral("吗 ma pinyin"));
    // 妈妈 is also found as "ma", a synonym of its "mama".
    const QStringList ma = dictionary.rows(QStringLiteral("ma"), SearchMode::Auto, 200);
    EXPECT_TRUE(ma.contains(QStringLiteral("妈妈 mā ma pinyin")) || ma.contains(QStringLiteral("妈妈 mā ma english")));

    // An inflected word finds its dictionary form's senses, after the
    // senses equal to it as typed.
    EXPECT_EQ(dictionary.rows(QStringLiteral("dogs")).value(0), QStringLiteral("狗 gǒu english"));
    EXPECT_EQ(dictionary.rows(QStringLiteral("went")).value(0), QStringLiteral("去 qù english"));
    EXPECT_EQ(dictionary.rows(QStringLiteral("apples")).value(0), QStringLiteral("苹果 píng guǒ english"));
    const QStringList news = dictionary.rows(QStringLiteral("news"), SearchMode::English, 100);
    EXPECT_TRUE(news.mid(0, 2).contains(QStringLiteral("新闻 xīn wén english"))) << qPrintable(news.join(" | "));
    EXPECT_GT(news.indexOf(QStringLiteral("新 xīn english")), news.indexOf(QStringLiteral("新闻 xīn wén english")));
    // An -er word is a comparative or a doer, never its stem's verb: "bigger"
    // is 大, but "beginner" is no 开始 "to begin".
    EXPECT_EQ(dictionary.rows(QStringLiteral("bigger")).value(0), QStringLiteral("大 dà english"));
    for (const char *doer : {"beginner", "begginer"}) {
        const QStringList rows = dictionary.rows(QString::fromUtf8(doer), SearchMode::English, 20);
        EXPECT_FALSE(rows.contains(QStringLiteral("开始 kāi shǐ english"))) << doer << ": " << qPrintable(rows.join(" | "));
    }
    // An -er word that is a word of its own is never read as its stem.
    const QStringList shower = dictionary.rows(QStringLiteral("shower"), SearchMode::English, 20);
    EXPECT_EQ(shower.value(0), QStringLiteral("淋浴 lín yù english"));
    EXPECT_FALSE(shower.contains(QStringLiteral("节目 jié mù english"))) << qPrintable(shower.join(" | "));

    // A measure word lists first the nouns it is the measure word of: not
    // a verb's (报道 "to report"), nor one that takes several (菜).
    EXPECT_EQ(dictionary.rows(QStringLiteral("CL:篇")).value(0), QStringLiteral("文章 wén zhāng measure word"));
    EXPECT_EQ(dictionary.rows(QStringLiteral("CL:棵")).value(0), QStringLiteral("树 shù measure word"));

    // A character's readings in the order of use: a reading met mostly
    // inside words ("(bound form)") after the one that stands alone, and a
    // traditional form is no rare variant of a character read otherwise (幾 jǐ, 几 jī).
    const struct
    {
        const char *query;
        const char *first;
        const char *later;
    } readings[] = {
        {"几", "几 jǐ characters", "几 jī characters"},
        {"行", "行 xíng characters", "行 háng characters"},
        {"着", "着 zhe characters", "着 zhāo characters"},
        {"教", "教 jiāo characters", "教 jiào characters"},
        {"给", "给 gěi characters", "给 jǐ characters"},
        {"ji3", "几 jǐ pinyin", "给 jǐ pinyin"},
    };
    for (const auto &c : readings) {
        const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), SearchMode::Auto, 30);
        EXPECT_EQ(rows.value(0), QString::fromUtf8(c.first)) << c.query;
        EXPECT_GT(rows.indexOf(QString::fromUtf8(c.later)), 0) << c.query << qPrintable(rows.join(" | "));
    }

    // A sentence: its words in order.
    EXPECT_EQ(dictionary.rows(QStringLiteral("我想学习中文"), SearchMode::Auto, 10),
              (QStringList{QStringLiteral("我 wǒ sentence"), QStringLiteral("想 xiǎng sentence"),
                           QStringLiteral("学习 xué xí sentence"), QStringLiteral("中文 Zhōng wén sentence")}));

    // Full-text syntax is never read from the query: plain words, no errors.
    for (const char *text : {"AND", "OR", "NOT", "NEAR", "(", "tea)", "-tea", "\"tea", "tea OR", "a*b", "ice \"cream"}) {
        SCOPED_TRACE(text);
        dictionary.rows(QString::fromUtf8(text), SearchMode::Auto, 20);
    }
    EXPECT_FALSE(dictionary.rows(QStringLiteral("AND")).isEmpty());
    EXPECT_FALSE(dictionary.rows(QStringLiteral("-tea")).isEmpty());
    EXPECT_FALSE(dictionary.rows(QStringLiteral("ice \"cream")).isEmpty());
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(g_messages.isEmpty()) << qPrintable(g_messages.join(QLatin1Char('\n')));
}

// Text that reads both as English and as toneless pinyin, in Auto: a short
// reading weighs less beside an English meaning unless its entry has that
// meaning too, and both kinds stay listed.
TEST(Ranking, AutoWeighsEnglishAgainstPinyin)
{
    Dictionary dictionary(realDatabase().toUtf8().constData());
    const struct
    {
        const char *query;
        const char *first;
        const char *alsoListed; // among the first five
    } cases[] = {
        // Two syllables that are also an everyday English word.
        {"name", "名字 míng zi english", "那么 nà me pinyin"},
        // A reading whose entry has the English word among its senses.
        {"lama", "喇嘛 lǎ ma pinyin", "达赖喇嘛 Dá lài Lǎ ma english"},
        {"fan", "饭 fàn pinyin", "球迷 qiú mí english"},
        // Real pinyin far commoner than the English it spells.
        {"women", "我们 wǒ men pinyin", "女人家 nǚ rén jia english"},
        // ...listing next the commoner word English alone takes it for (woman).
        {"women", "我们 wǒ men pinyin", "女人 nǚ rén english"},
        {"ma", "吗 ma pinyin", "妈 mā pinyin"},
        {"you", "你 nǐ english", "有 yǒu pinyin"},
        {"he", "他 tā english", "和 hé pinyin"},
        {"nihao", "你好 nǐ hǎo pinyin", "利好 lì hǎo pinyin"},
        // A whole reading with a confusion (shen ti) before English words
        // only begun ("sentiment") and pinyin ones (森田 Sēn tián).
        {"senti", "身体 shēn tǐ pinyin", "感情 gǎn qíng english"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), SearchMode::Auto, 5);
        EXPECT_EQ(rows.value(0), QString::fromUtf8(c.first)) << qPrintable(rows.join(" | "));
        EXPECT_TRUE(rows.contains(QString::fromUtf8(c.alsoListed))) << qPrintable(rows.join(" | "));
    }
    // A county the English names by its pinyin ("Pingyin, a county") is found
    // by that reading, not ahead of the readings: 拼音 stays in the first three.
    const QStringList pingyin = dictionary.rows(QStringLiteral("pingyin"), SearchMode::Auto, 3);
    EXPECT_EQ(pingyin, dictionary.rows(QStringLiteral("pingyin"), SearchMode::Chinese, 3));
    EXPECT_TRUE(pingyin.contains(QStringLiteral("拼音 pīn yīn pinyin"))) << qPrintable(pingyin.join(" | "));
}

// Pinyin as learners type it, on the real dictionary: apostrophes and
// punctuation, fuzzy readings after the exact ones, phrases word by word,
// and measure words.
TEST(Ranking, ForgivingPinyin)
{
    Dictionary dictionary(realDatabase().toUtf8().constData());
    g_messages.clear();
    qInstallMessageHandler(recordMessage);
    const SearchMode Auto = SearchMode::Auto, Chinese = SearchMode::Chinese;
    const RankCase firsts[] = {
        // An apostrophe or a tone digit ends a syllable: 西安, never 先.
        {"xi'an", Chinese, {"锡安 Xī ān pinyin|西安 Xī ān pinyin"}},
        {"xi1'an1", Chinese, {"锡安 Xī ān pinyin|西安 Xī ān pinyin"}},
        {"jī'è", Auto, {"饥饿 jī è pinyin"}},
        // Punctuation is dropped, as for English and characters.
        {"duo1shao3?", Auto, {"多少 duō shǎo pinyin"}},
        {"(zhongguo)", Chinese, {"中国 Zhōng guó pinyin"}},
        {"ni hao!", Chinese, {"你好 nǐ hǎo pinyin"}},
        // Fuzzy readings where nothing reads exactly.
        {"zhonguo", Auto, {"中国 Zhōng guó pinyin"}},
        {"shuijao", Chinese, {"睡觉 shuì jiào pinyin"}},
        {"jintien", Auto, {"今天 jīn tiān pinyin"}},
        {"shui4jao4", Chinese, {"睡觉 shuì jiào pinyin"}},
        {"lyu4", Chinese, {"绿 lǜ pinyin"}},
        {"zhenme", Chinese, {"怎么 zěn me pinyin"}},
        {"xuesen", Auto, {"学生 xué sheng pinyin"}},
        // A neutral syllable typed in its full tone.
        {"xie4 xie4", Chinese, {"谢谢 xiè xie pinyin"}},
        // A text that reads exactly stays exact, the fuzzy readings after,
        // however common they are.
        {"san1", Chinese, {"三 sān pinyin"}},
        {"si", Chinese, {"死 sǐ pinyin|四 sì pinyin"}},
        {"laosi", Chinese, {"老死 lǎo sǐ pinyin"}},
        {"ma1", Chinese, {"妈 mā pinyin"}},
        // An English word keeps its meaning first.
        {"tin", Auto, {"锡 xī english"}},
        // Measure words: nouns that name it first, common ones first.
        {"CL:条", Auto, {"路 lù measure word"}},
        // 张: any of the flat things a teacher names first, not 图.
        {"CL:张", Auto, {"床 chuáng measure word|票 piào measure word|桌子 zhuō zi measure word|纸 zhǐ measure word|照片 zhào piàn measure word"}},
        {"CL:位", Auto, {"先生 xiān sheng measure word"}},
        // The nouns its own definition names ("classifier for pigs or livestock").
        {"CL:头", Chinese, {"猪 zhū measure word"}},
        {"CL:块", Chinese, {"蛋糕 dàn gāo measure word|肥皂 féi zào measure word"}},
        // A measure word in pinyin, tones as typed: 张, not 章 or 涨.
        {"CL:zhang1", Auto, {"床 chuáng measure word|票 piào measure word|桌子 zhuō zi measure word|纸 zhǐ measure word|照片 zhào piàn measure word"}},
        {"cl:ben", Chinese, {"书 shū measure word"}},
        {"CL:jian4", Chinese, {"事 shì measure word|衣服 yī fu measure word"}},
        // A slipped tone gives way to the reading nouns take (匹 pǐ: 批 pī is no noun's).
        {"CL:pi1", Chinese, {"马 mǎ measure word"}},
        {"CL:liang3", Chinese, {"车 chē measure word"}},
        // The everyday nouns a teacher names before those the definition names
        // (所 "…institutions": 机构 after 学校).
        {"CL:所", Chinese, {"学校 xué xiào measure word"}},
        // A noun the HSK list gives the measure word for, though the dictionary
        // lists none for it (米 "rice": 粒, before 子弹 which 粒's definition names).
        {"CL:粒", Chinese, {"米 mǐ measure word"}},
        // The nouns the example sentences count with it before commoner ones
        // they never do (一场比赛, not 病 "illness"), and a noun used with it
        // as often as with 个, which it names first (一份工作).
        {"CL:场", Chinese, {"比赛 bǐ sài measure word"}},
        {"CL:份", Chinese, {"工作 gōng zuò measure word"}},
        // Asked in English: the measure words the nouns meaning that thing
        // name first, from the HSK list where the dictionary gives none (动物).
        {"measure word for book", Auto, {"本 běn measure word"}},
        {"classifier for horses", Auto, {"匹 pǐ measure word"}},
        {"mw for paper", Auto, {"张 zhāng measure word"}},
        {"classifier for animals", Auto, {"只 zhī measure word"}},
        // Full-width letters, digits and colon, as a Chinese keyboard sends them.
        {"ｎｉｈａｏ", Auto, {"你好 nǐ hǎo pinyin"}},
        {"ｎｉ３ｈａｏ３", Chinese, {"你好 nǐ hǎo pinyin"}},
        {"ＣＬ：本", Auto, {"书 shū measure word"}},
        // Both scripts in one word.
        {"学習", Auto, {"学习 xué xí characters"}},
        {"電脑", Chinese, {"电脑 diàn nǎo characters"}},
    };
    for (const RankCase &c : firsts) {
        SCOPED_TRACE(c.query);
        const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), c.mode, 10);
        const QStringList accepted = c.firstRows.first().split(QLatin1Char('|'));
        EXPECT_TRUE(accepted.contains(rows.value(0))) << qPrintable(rows.join(QLatin1String(" | ")));
    }

    // The fuzzy reading comes, but after the exact one.
    const QStringList laosi = dictionary.rows(QStringLiteral("laosi"), Chinese, 10);
    EXPECT_GT(laosi.indexOf(QStringLiteral("老师 lǎo shī pinyin")), 0) << qPrintable(laosi.join(" | "));
    // The commonest fuzzy word right after the exact readings, before the
    // words that only start as typed (平阴县).
    const QStringList pingyin = dictionary.rows(QStringLiteral("pingyin"), Chinese, 10);
    EXPECT_TRUE(pingyin.mid(0, 3).contains(QStringLiteral("拼音 pīn yīn pinyin"))) << qPrintable(pingyin.join(" | "));
    EXPECT_GT(pingyin.indexOf(QStringLiteral("拼音 pīn yīn pinyin")), pingyin.indexOf(QStringLiteral("平阴 Píng yīn pinyin")));
    // Every exact reading before the fuzzy ones, however common.
    const QStringList si = dictionary.rows(QStringLiteral("si"), Chinese, 200);
    EXPECT_GT(si.indexOf(QStringLiteral("是 shì pinyin")), si.indexOf(QStringLiteral("四 sì pinyin")));
    const QStringList san = dictionary.rows(QStringLiteral("san"), Chinese, 200);
    EXPECT_GT(san.indexOf(QStringLiteral("山 shān pinyin")), san.indexOf(QStringLiteral("伞 sǎn pinyin")));
    // Syllables typed apart are no one syllable: 先 comes after the words
    // that start so, if at all.
    const QStringList xian = dictionary.rows(QStringLiteral("xi'an"), Chinese, 200);
    EXPECT_TRUE(xian.mid(0, 3).contains(QStringLiteral("西安 Xī ān pinyin")));
    EXPECT_FALSE(xian.mid(0, 20).contains(QStringLiteral("先 xiān pinyin")));
    // A tone typed right keeps its reading: rooms under CL:jian1, not 件's nouns.
    const QStringList jian1 = dictionary.rows(QStringLiteral("CL:jian1"), Chinese, 20);
    EXPECT_FALSE(jian1.contains(QStringLiteral("衣服 yī fu measure word"))) << qPrintable(jian1.join(" | "));
    // The examples a noun's sense lists count as named: 笔 "(pen, pencil etc)" under 支 "…pens".
    EXPECT_TRUE(dictionary.rows(QStringLiteral("CL:支"), Chinese, 3).contains(QStringLiteral("笔 bǐ measure word")));
    // 件 jiàn is a measure word, 间 jiàn ("gap") is not: no rooms under CL:jian4.
    const QStringList jian4 = dictionary.rows(QStringLiteral("CL:jian4"), Chinese, 20);
    EXPECT_FALSE(jian4.contains(QStringLiteral("房间 fáng jiān measure word"))) << qPrintable(jian4.join(" | "));
    // 双 is called no classifier, but nouns take it.
    EXPECT_TRUE(dictionary.rows(QStringLiteral("CL:shuang1"), Chinese, 10).contains(QStringLiteral("鞋 xié measure word")));
    // A noun the sentences count with it that no list gives it for comes
    // after those the lists do (一根头发).
    const QStringList gen = dictionary.rows(QStringLiteral("CL:根"), Chinese, 200);
    const auto hair = gen.indexOf(QStringLiteral("头发 tóu fa measure word"));
    const auto banana = gen.indexOf(QStringLiteral("香蕉 xiāng jiāo measure word"));
    EXPECT_GE(banana, 0) << qPrintable(gen.join(" | "));
    EXPECT_GT(hair, banana) << qPrintable(gen.join(" | "));
    // A noun that names 个 first drops under 位.
    const QStringList wei = dictionary.rows(QStringLiteral("CL:位"), Auto, 200);
    EXPECT_GT(wei.indexOf(QStringLiteral("人 rén measure word")), 5) << qPrintable(wei.mid(0, 8).join(" | "));

    // Pinyin no entry reads as a whole: its words in order.
    const struct
    {
        const char *query;
        QStringList words;
    } phrases[] = {
        {"wo3 ai4 ni3", {"我 wǒ sentence", "爱 ài sentence", "你 nǐ sentence"}},
        {"wo ai ni", {"我 wǒ sentence", "爱 ài sentence", "你 nǐ sentence"}},
        {"woxiangxuexizhongwen",
         {"我 wǒ sentence", "想 xiǎng sentence", "学习 xué xí sentence", "中文 Zhōng wén sentence"}},
        {"ta1 shi4 lao3shi1", {"他 tā sentence", "是 shì sentence", "老师 lǎo shī sentence"}},
        {"xiexie ni", {"谢谢 xiè xie sentence", "你 nǐ sentence"}},
        // A common word is not split into two commoner characters (你 好).
        {"ni3hao3ma5?", {"你好 nǐ hǎo sentence", "吗 ma sentence"}},
        {"你好吗", {"你好 nǐ hǎo sentence", "吗 ma sentence"}},
        // Characters mixed with pinyin that no one entry is: its words.
        {"ni好ma", {"你好 nǐ hǎo sentence", "吗 ma sentence"}},
        {"我shi学生", {"我 wǒ sentence", "是 shì sentence", "学生 xué sheng sentence"}},
        // Every syllable typed apart: the words a learner means, not a word
        // across a space (这时, 号码, 机电 "electromechanical").
        {"zhe shi wo de shu", {"这 zhè sentence", "是 shì sentence", "我 wǒ sentence", "的 de sentence", "书 shū sentence"}},
        {"ni hao ma", {"你 nǐ sentence", "好 hǎo sentence", "吗 ma sentence"}},
        {"xian zai ji dian le", {"现在 xiàn zài sentence", "几 jǐ sentence", "点 diǎn sentence", "了 le sentence"}},
        // Of the words that read alike, the one that goes with its
        // neighbours in the example sentences: 没有 钱, not 没有 前; 饿 了, not 呃 了.
        {"ta mei you qian", {"他 tā sentence", "没有 méi yǒu sentence", "钱 qián sentence"}},
        {"ni you qian ma", {"你 nǐ sentence", "有 yǒu sentence", "钱 qián sentence", "吗 ma sentence"}},
        {"他e了", {"他 tā sentence", "饿 è sentence", "了 le sentence"}},
        {"我mei有qian", {"我 wǒ sentence", "没有 méi yǒu sentence", "钱 qián sentence"}},
        // Letters that are syllables only with a confusion: the phrase read with
        // the fewest that split it into words.
        {"wo ai zhonguo", {"我 wǒ sentence", "爱 ài sentence", "中国 Zhōng guó sentence"}},
        {"wo zai zhonguo", {"我 wǒ sentence", "在 zài sentence", "中国 Zhōng guó sentence"}},
        {"wo xiang shuijao", {"我 wǒ sentence", "想 xiǎng sentence", "睡觉 shuì jiào sentence"}},
        // 一 and 不 alone before another syllable, with the tones textbooks mark.
        {"wǒ yǒu yì běn shū", {"我 wǒ sentence", "有 yǒu sentence", "一 yī sentence", "本 běn sentence", "书 shū sentence"}},
        {"wǒ bú qù", {"我 wǒ sentence", "不 bù sentence", "去 qù sentence"}},
        // An apostrophe keeps a word whole, however many commoner entries the
        // letters read otherwise (先, 线… for xian).
        {"wo qu Xi'an", {"我 wǒ sentence", "去 qù sentence", "西安 Xī ān sentence"}},
        {"ta zai yan'an", {"他 tā sentence", "在 zài sentence", "延安 Yán ān sentence"}},
        // A word capitalised inside a sentence is a name (上海, not 伤害 as in
        // 伤害了); in small letters, or with no name reading so, it is any word.
        {"ta qu Shanghai le", {"他 tā sentence", "去 qù sentence", "上海 Shàng hǎi sentence", "了 le sentence"}},
        {"wo zai Beijing", {"我 wǒ sentence", "在 zài sentence", "北京 Běi jīng sentence"}},
        {"wo ai Ni", {"我 wǒ sentence", "爱 ài sentence", "你 nǐ sentence"}},
        // A name starts a word: no word across the space into it (失望).
        {"ta shi Wang laoshi", {"他 tā sentence", "是 shì sentence", "王 Wáng sentence", "老师 lǎo shī sentence"}},
        // Words inside a compound of the sentences go together (喝茶: 喝 茶, not 和 查).
        {"wo xiang he cha", {"我 wǒ sentence", "想 xiǎng sentence", "喝 hē sentence", "茶 chá sentence"}},
        // Characters with letters that are syllables only with a confusion: the
        // letters so read, never dropped (我 睡 for 我xiang睡jao).
        {"我xiang睡jao", {"我 wǒ sentence", "想 xiǎng sentence", "睡觉 shuì jiào sentence"}},
        {"我ai zhonguo", {"我 wǒ sentence", "爱 ài sentence", "中国 Zhōng guó sentence"}},
        // A word typed as one piece that no entry reads as typed, though its
        // letters are syllables (jin ti en): the word it reads as with a confusion.
        {"jintien hen leng", {"今天 jīn tiān sentence", "很 hěn sentence", "冷 lěng sentence"}},
        {"zuotien wo hen mang", {"昨天 zuó tiān sentence", "我 wǒ sentence", "很 hěn sentence", "忙 máng sentence"}},
        // An English word among characters, for a word the learner does not
        // know: its best entry in its place, not its letters read as pinyin
        // (lou e, 立刻 for "like", 瓦特 "watt").
        {"我 love 你", {"我 wǒ sentence", "爱 ài sentence", "你 nǐ sentence"}},
        {"我 like 你", {"我 wǒ sentence", "喜欢 xǐ huan sentence", "你 nǐ sentence"}},
        {"我喝 water", {"我 wǒ sentence", "喝 hē sentence", "水 shuǐ sentence"}},
        {"我 go 北京", {"我 wǒ sentence", "去 qù sentence", "北京 Běi jīng sentence"}},
        // English words go together where a sense has them so, syllables too
        // ("to" is no 给 here).
        {"我们 go to 学校", {"我们 wǒ men sentence", "去 qù sentence", "学校 xué xiào sentence"}},
        // Pinyin that is also English stays pinyin: a syllable, or a word
        // commoner than the English one (我们 for "women").
        {"women 学习", {"我们 wǒ men sentence", "学习 xué xí sentence"}},
        {"我 xihuan 你", {"我 wǒ sentence", "喜欢 xǐ huan sentence", "你 nǐ sentence"}},
    };
    for (const auto &c : phrases) {
        SCOPED_TRACE(c.query);
        for (SearchMode mode : {Auto, Chinese})
            EXPECT_EQ(dictionary.rows(QString::fromUtf8(c.query), mode, 10), c.words);
    }
    // A word checked by its English or its pinyin beside it: that word's
    // list, the entry meaning or read so first (not 特 啊 for "tea", nor
    // 你 好 你 for the pinyin of 你好).
    const struct
    {
        const char *query;
        const char *first;
    } checked[] = {
        {"茶 tea", "茶 chá characters"},
        {"tea 茶", "茶 chá characters"},
        {"谢谢 thank you", "谢谢 xiè xie characters"},
        {"书 a book", "书 shū characters"},
        {"ni hao 你好", "你好 nǐ hǎo characters"},
        {"你好 nǐhǎo", "你好 nǐ hǎo characters"},
        {"行 hang", "行 háng characters"},
        {"hang 行", "行 háng characters"},
        // Pinyin joined to characters is part of the word, not a check.
        {"xie谢", "谢谢 xiè xie characters"},
        {"中guo", "中国 Zhōng guó characters"},
    };
    for (const auto &c : checked) {
        SCOPED_TRACE(c.query);
        for (SearchMode mode : {Auto, Chinese})
            EXPECT_EQ(dictionary.rows(QString::fromUtf8(c.query), mode, 10).value(0), QString::fromUtf8(c.first));
    }
    EXPECT_GT(dictionary.rows(QStringLiteral("茶 tea"), Auto, 10).size(), 1);
    // Pinyin with English words, in Auto: each read as what it plainly is,
    // not every word as English (沃水 "Wo river" for "wo"). Words both could
    // be keep an English query English ("she": 她, not 舍).
    const struct
    {
        const char *query;
        QStringList words;
    } pinyinWithEnglish[] = {
        {"wo love ni", {"我 wǒ sentence", "爱 ài sentence", "你 nǐ sentence"}},
        {"wo eat mifan", {"我 wǒ sentence", "吃 chī sentence", "米饭 mǐ fàn sentence"}},
        {"ta is laoshi", {"他 tā sentence", "是 shì sentence", "老师 lǎo shī sentence"}},
    };
    for (const auto &c : pinyinWithEnglish)
        EXPECT_EQ(dictionary.rows(QString::fromUtf8(c.query), Auto, 10), c.words) << c.query;
    EXPECT_EQ(dictionary.rows(QStringLiteral("she is happy"), Auto, 10).value(0), QStringLiteral("她 tā sentence"));
    // Run together, such letters make a phrase when searched as Chinese; in
    // Auto one word like that is likelier an English slip ("exersize").
    EXPECT_EQ(dictionary.rows(QStringLiteral("wozaizhonguo"), Chinese, 10),
              (QStringList{"我 wǒ sentence", "在 zài sentence", "中国 Zhōng guó sentence"}));
    EXPECT_FALSE(dictionary.rows(QStringLiteral("exersize"), Auto, 1).value(0).endsWith(QLatin1String("sentence")));
    // Pinyin no word reads, searched as Chinese: nothing, not English words
    // one by one (沃水 "Wo river" for "wo").
    EXPECT_EQ(dictionary.rows(QStringLiteral("wo ai qzx"), Chinese, 10), QStringList());
    EXPECT_EQ(dictionary.rows(QStringLiteral("ni hao ma xyz"), Chinese, 10), QStringList());
    // A word still being typed is no phrase.
    EXPECT_EQ(dictionary.rows(QStringLiteral("zhongguor")).value(0), QStringLiteral("中国人 Zhōng guó rén pinyin"));
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(g_messages.isEmpty()) << qPrintable(g_messages.join(QLatin1Char('\n')));
}

// English as learners type it, on the real dictionary: misspellings
// corrected (and only those), WordNet's synonyms, weak senses below the
// everyday word, punctuation, and a sentence found by its English.
TEST(Ranking, ForgivingEnglish)
{
    Dictionary dictionary(realDatabase().toUtf8().constData());
    g_messages.clear();
    qInstallMessageHandler(recordMessage);
    const struct
    {
        const char *query;
        const char *first; // simplified form of the first row
        const char *correction; // what was searched instead, or ""
    } cases[] = {
        // No match at all: the commonest word within two edits.
        {"tommorow", "明天", "tomorrow"},
        {"tomorow", "明天", "tomorrow"},
        {"libary", "图书馆", "library"},
        {"restaurent", "餐馆", "restaurant"},
        // Slips that cost half an edit beat rarer words a full edit away.
        {"elefant", "大象", "elephant"},
        {"wierd", "怪", "weird"},
        {"seperate", "分", "separate"},
        // Read as pinyin it splits into pieces (ban nan a); an English word a slip away is likelier.
        {"bannana", "香蕉", "banana"},
        // Good matches, or a word still being typed, are never corrected.
        {"hello", "你好", ""},
        {"coffe", "咖啡", ""},
        {"tomorrow", "明天", ""},
        // Synonyms: CC-CEDICT says "spectacles", "United States", "photograph", "mister (Mr.)".
        {"glasses", "眼镜", ""},
        {"America", "美国", ""},
        {"photo", "照片", ""},
        {"Mr.", "先生", ""},
        {"mr", "先生", ""},
        // A direct everyday sense before a commoner word's synonym (床 "couch").
        {"sofa", "沙发", ""},
        // A word WordNet only gives as a kind of a broader sense; a word with senses of its own keeps them.
        {"fridge", "冰箱", ""},
        {"puppy", "小狗", ""},
        {"poodle", "贵妇犬", ""},
        // The everyday word before weak senses and rare direct matches.
        {"milk", "牛奶", ""},
        {"fast", "快", ""},
        {"Chinese", "中文", ""},
        {"grandmother", "奶奶", ""},
        {"supermarket", "超市", ""},
        // Punctuation a learner adds: brackets around the word, a hyphen the dictionary closes up.
        {"(coffee)", "咖啡", ""},
        {"good-bye", "再见", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        for (SearchMode mode : {SearchMode::Auto, SearchMode::English}) {
            const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), mode, 5);
            EXPECT_EQ(rows.value(0).section(QLatin1Char(' '), 0, 0), QString::fromUtf8(c.first))
                << qPrintable(rows.join(" | "));
            EXPECT_EQ(dictionary.search().lastCorrection(), QString::fromUtf8(c.correction));
        }
    }
    // Only English is corrected.
    dictionary.rows(QStringLiteral("tommorow"), SearchMode::Chinese, 5);
    EXPECT_EQ(dictionary.search().lastCorrection(), QString());
    // Several words no sense matches that are an example sentence's English:
    // that sentence, word by word.
    for (const char *query : {"how are you?", "How are you", "HOW ARE YOU!"}) {
        SCOPED_TRACE(query);
        const QStringList rows = dictionary.rows(QString::fromUtf8(query), SearchMode::Auto, 10);
        QStringList words;
        for (const QString &row : rows)
            words.append(row.section(QLatin1Char(' '), 0, 0));
        EXPECT_EQ(words.join(QString()), QStringLiteral("你好吗"));
        EXPECT_TRUE(std::all_of(rows.cbegin(), rows.cend(), [](const QString &row) { return row.endsWith(QLatin1String(" sentence")); }))
            << qPrintable(rows.join(" | "));
    }
    // A sense that equals the words wins over any sentence.
    EXPECT_EQ(dictionary.rows(QStringLiteral("ice cream")).value(0).section(QLatin1Char(' '), -1), QStringLiteral("english"));
    // One row per word: 哪里 once, though written 哪裡 and 哪裏.
    const QStringList where = dictionary.rows(QStringLiteral("where"), SearchMode::English, 20);
    EXPECT_EQ(where.filter(QRegularExpression(QStringLiteral("^哪里 "))).size(), 1) << qPrintable(where.join(" | "));
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(g_messages.isEmpty()) << qPrintable(g_messages.join(QLatin1Char('\n')));
}

// The slips learners make, British spellings and rare words a learner
// seldom means, on the real dictionary.
TEST(Ranking, LearnersSpellings)
{
    Dictionary dictionary(realDatabase().toUtf8().constData());
    const struct
    {
        const char *query;
        SearchMode mode;
        const char *first; // simplified form of the first row
        const char *correction; // what was searched instead, or ""
    } cases[] = {
        // Neighbours swapped, silent and sound-alike letters: the near word,
        // not a far commoner one ("his", "this", "wife").
        {"hosue", SearchMode::Auto, "房子", "house"},
        {"theif", SearchMode::Auto, "小偷", "thief"},
        {"nife", SearchMode::English, "刀", "knife"},
        {"gost", SearchMode::English, "鬼", "ghost"},
        {"pensil", SearchMode::Auto, "铅笔", "pencil"},
        {"chiken", SearchMode::Auto, "鸡", "chicken"},
        // Letters either side of a third swapped: the word, not one as near by letters.
        {"aminal", SearchMode::English, "动物", "animal"},
        // "w" for "v", "-ow" for "-or", the silent s of island: not the word
        // that is as near by letters but sounds unlike it (weary, marrow, land).
        {"wery", SearchMode::English, "很", "very"},
        {"mirrow", SearchMode::English, "镜子", "mirror"},
        {"iland", SearchMode::English, "岛", "island"},
        // A word only a name in WordNet that finds nothing is the word a slip away.
        {"lemmon", SearchMode::English, "柠檬", "lemon"},
        // A slip of an everyday word that also begins a rare one: the everyday word...
        {"candel", SearchMode::English, "蜡烛", "candle"},
        // ...but a word still being typed towards an everyday one is not corrected.
        {"eleph", SearchMode::English, "大象", ""},
        {"coffe", SearchMode::English, "咖啡", ""},
        // "-er" for "-or": the agent noun, not the verb read through the ending.
        {"directer", SearchMode::English, "经理", "director"},
        {"visiter", SearchMode::English, "客人", "visitor"},
        // ...but a comparative that is no such respelling stays as typed.
        {"cuter", SearchMode::English, "可爱", ""},
        // Read as pinyin only with confusions (li shen), and an English word a slip away.
        {"lisen", SearchMode::Auto, "听", "listen"},
        // Read piece by piece only with 儿 r or the letters "NG" as words: an
        // English word a whole edit away is likelier...
        {"tounge", SearchMode::Auto, "舌头", "tongue"},
        {"dinasour", SearchMode::Auto, "恐龙", "dinosaur"},
        {"menkour", SearchMode::Auto, "门口", ""}, // ...than a sounded phrase only when near
        // ...but not when that word is pinyin too (the place name "Jintian").
        {"jintien", SearchMode::Auto, "今天", ""},
        {"zhonguo", SearchMode::Auto, "中国", ""},
        // British spellings are the same words, not misspellings.
        {"colours", SearchMode::Auto, "颜色", ""},
        {"centre", SearchMode::Auto, "中心", ""},
        {"humour", SearchMode::Auto, "幽默", ""},
        {"city centre", SearchMode::Auto, "市中心", ""},
        // A regular ending on a word that takes another: the word meant.
        {"teached", SearchMode::Auto, "教", ""},
        {"tryed", SearchMode::Auto, "试", ""},
        {"babys", SearchMode::Auto, "宝宝", ""},
        // A rare real word a slip from a far commoner one is offered as that one...
        {"calender", SearchMode::Auto, "日历", "calendar"},
        {"forrest", SearchMode::English, "森林", "forest"}, // a film's name; no superlative of "for"
        {"diner", SearchMode::English, "晚餐", "dinner"},
        // ...but never an everyday word, nor one a learner learns.
        {"chin", SearchMode::Auto, "下巴", ""},
        {"USA", SearchMode::Auto, "美国", ""},
        {"acre", SearchMode::Auto, "英亩", ""},
        {"four", SearchMode::Auto, "四", ""},
        {"flour", SearchMode::Auto, "面粉", ""},
        {"science", SearchMode::Auto, "科学", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), c.mode, 5);
        EXPECT_EQ(rows.value(0).section(QLatin1Char(' '), 0, 0), QString::fromUtf8(c.first))
            << qPrintable(rows.join(" | "));
        EXPECT_EQ(dictionary.search().lastCorrection(), QString::fromUtf8(c.correction));
    }
    // A misspelling two words explain about as well lists the other's best
    // entry second: science beside since, niece beside nice.
    // So too a rare word two commoner ones sound like: whether, then weather.
    for (const auto &[query, other] :
         {std::pair{"sience", "科学"}, std::pair{"neice", "侄女"}, std::pair{"wether", "天气"}}) {
        const QStringList rows = dictionary.rows(QString::fromUtf8(query), SearchMode::English, 5);
        EXPECT_EQ(rows.value(1).section(QLatin1Char(' '), 0, 0), QString::fromUtf8(other))
            << query << ": " << qPrintable(rows.join(" | "));
    }
    // Auto keeps a whole pinyin reading first (nèi cè) and lists the English
    // word the text is a slip of right after it; a reading only begun ("ni
    // feng" still being typed) follows the English word instead. Both kinds
    // stay in the first three, uncorrected.
    const struct
    {
        const char *query;
        const char *meant;
        bool pinyinFirst;
    } slips[] = {
        {"neice", "侄女", true},
        {"nife", "刀", false},
    };
    for (const auto &c : slips) {
        const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), SearchMode::Auto, 5);
        const QString context = QString::fromUtf8(c.query) + QStringLiteral(": ") + rows.join(QStringLiteral(" | "));
        EXPECT_EQ(rows.value(0).endsWith(QLatin1String(" pinyin")), c.pinyinFirst) << qPrintable(context);
        const QRegularExpression entry(QStringLiteral("^") + QString::fromUtf8(c.meant) + QStringLiteral(" "));
        EXPECT_EQ(rows.mid(0, 3).filter(entry).size(), 1) << qPrintable(context);
        EXPECT_GE(rows.mid(0, 3).filter(QRegularExpression(QStringLiteral(" pinyin$"))).size(), 1) << qPrintable(context);
        EXPECT_EQ(dictionary.search().lastCorrection(), QString()) << c.query;
    }
    // Words no sense has together, corrected or not, come one by one.
    for (const auto &[query, correction] : {std::pair{"beautifull wensday", "beautiful wednesday"},
                                            std::pair{"beautiful wednesday", ""}}) {
        const QStringList rows = dictionary.rows(QString::fromUtf8(query), SearchMode::Auto, 5);
        EXPECT_EQ(dictionary.search().lastCorrection(), QString::fromUtf8(correction)) << query;
        ASSERT_EQ(rows.size(), 2) << query << ": " << qPrintable(rows.join(" | "));
        EXPECT_TRUE(rows.at(0).endsWith(QLatin1String(" sentence"))) << query << ": " << qPrintable(rows.join(" | "));
        EXPECT_TRUE(rows.at(1).startsWith(QString::fromUtf8("星期三 ")) || rows.at(1).startsWith(QString::fromUtf8("周三 ")))
            << query << ": " << qPrintable(rows.join(" | "));
    }
    // A British spelling lists what the American one lists, uncorrected.
    for (const auto &[british, american] : {std::pair{"theatre", "theater"}, std::pair{"colour", "color"},
                                            std::pair{"favourite", "favorite"}}) {
        const QStringList rows = dictionary.rows(QString::fromUtf8(british), SearchMode::Auto, 5);
        EXPECT_EQ(dictionary.search().lastCorrection(), QString()) << british;
        EXPECT_EQ(rows, dictionary.rows(QString::fromUtf8(american), SearchMode::Auto, 5)) << british;
    }
    // Rare real words that do not sound like their commoner neighbours
    // ("mouth", "more", "vast", "race") are searched as typed.
    for (const char *query : {"moth", "mare", "vest", "rake"}) {
        dictionary.rows(QString::fromUtf8(query), SearchMode::English, 5);
        EXPECT_EQ(dictionary.search().lastCorrection(), QString()) << query;
    }
    // Words the speller takes that are still being typed ("beautiful",
    // "statue", "problem") are no slips of the words a letter from them, nor
    // are words still being typed read piece by piece with 儿 r ("return":
    // re tu r, "remember").
    for (const char *query : {"beaut", "stat", "prob", "retur", "remem", "resear"}) {
        dictionary.rows(QString::fromUtf8(query), SearchMode::Auto, 5);
        EXPECT_EQ(dictionary.search().lastCorrection(), QString()) << query;
    }
}

// Hunspell tells a misspelt word from one read through a form: "techer" is
// no "tech" + "-er". Without hunspell's dictionary, the word database alone
// decides, as before, and nothing else changes.
TEST(Ranking, SpellerTellsMisspeltWordsFromForms)
{
    const struct
    {
        const char *query;
        const char *first;
        const char *correction;
    } withSpeller[] = {
        {"techer", "老师", "teacher"},
        {"dogs", "狗", ""}, // a form the speller takes
        {"went", "去", ""}, // an irregular form
        {"tommorow", "明天", "tomorrow"},
        // A word the speller takes but the dictionary never uses, a slip of an everyday one.
        {"appel", "苹果", "apple"},
    };
    qputenv("PB_HUNSPELL_DICTIONARY", QByteArray("/nonexistent/en_US"));
    {
        EXPECT_FALSE(EnglishSpeller().available());
        Dictionary dictionary(realDatabase().toUtf8().constData());
        for (const char *query : {"techer", "dogs"}) {
            dictionary.rows(QString::fromUtf8(query), SearchMode::English, 5);
            EXPECT_EQ(dictionary.search().lastCorrection(), QString()) << query;
        }
        dictionary.rows(QStringLiteral("tommorow"), SearchMode::English, 5);
        EXPECT_EQ(dictionary.search().lastCorrection(), QStringLiteral("tomorrow"));
    }
    qunsetenv("PB_HUNSPELL_DICTIONARY");
    {
        Dictionary dictionary(realDatabase().toUtf8().constData());
        if (!EnglishSpeller().available())
            GTEST_SKIP() << "hunspell's en_US dictionary is not installed";
        for (const auto &c : withSpeller) {
            SCOPED_TRACE(c.query);
            const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), SearchMode::English, 5);
            EXPECT_EQ(rows.value(0).section(QLatin1Char(' '), 0, 0), QString::fromUtf8(c.first))
                << qPrintable(rows.join(" | "));
            EXPECT_EQ(dictionary.search().lastCorrection(), QString::fromUtf8(c.correction));
        }
    }
}

// How a learner writes a verb or a contraction: "to cook" asks for the verb
// (煮, 做饭, not the chef 厨师 "cook"), "a cold" for the noun (感冒, not 冷); "can't" is the dictionary's
// "cannot"; "post-office" is "post office"; an irregular plural finds its
// word before a compound it heads; a set phrase its own entry before a
// common word that lists it third; a city its name before "Beijing Time".
TEST(Ranking, EverydayEnglishAsLearnersWriteIt)
{
    Dictionary dictionary(realDatabase().toUtf8().constData());
    ASSERT_TRUE(dictionary.search().available());
    const QStringList cooking = dictionary.rows(QStringLiteral("to cook"), SearchMode::English, 3);
    ASSERT_FALSE(cooking.isEmpty());
    for (const QString &row : cooking)
        EXPECT_FALSE(row.startsWith(QStringLiteral("厨师"))) << qPrintable(cooking.join(" | "));
    const QStringList cook = dictionary.rows(QStringLiteral("cook"), SearchMode::English, 3);
    EXPECT_TRUE(cook.value(0).startsWith(QStringLiteral("厨师"))) << qPrintable(cook.join(" | "));
    struct Case { const char *query; const char *first; };
    const Case cases[] = {{"can't", "不能"}, {"post-office", "邮局"}, {"teeth", "牙"},
                         {"good morning", "早安"}, {"Beijing", "北京"},
                         {"automobile", "汽车"}, {"taxi", "出租车"}, {"hobby", "爱好"},
                         {"sentence", "句子"}, {"season", "季节"}, {"mouth", "嘴"}, {"UK", "英国"},
                         {"cold", "冷"}, {"a cold", "感冒"},
                         // A noun a verb sense says one has; phrases worded with or
                         // without articles, or with a synonym of one word.
                         {"fever", "发烧"}, {"to catch a cold", "感冒"}, {"catch a cold", "感冒"},
                         {"to take a photo", "照相"}, {"to take the photograph", "照相"},
                         // A word whose sense comes early before a common character's later meaning.
                         {"to explain", "解释"}, {"to look for", "找"},
                         // ...counted among the senses of its kind: 站 "station/to stand".
                         {"to stand", "站"}, {"to close", "关"},
                         // A word before a character's rarely written traditional twin (糰).
                         {"dumpling", "饺子"},
                         // A sense glossed by a synonym in brackets: 辣 "hot (spicy)".
                         {"spicy", "辣"},
                         // "go" and an activity is the activity.
                         {"to go shopping", "购物"}, {"go swimming", "游泳"}, {"to go fishing", "钓鱼"},
                         // A sense in the plural is one of the singular's: 面条 "noodles".
                         {"noodle", "面条"}, {"sock", "袜子"},
                         // A far meaning of one of the commonest words (要 "to ask for" ->
                         // invite, 把 "to hold" -> keep, 看 "to visit", 吧 "...OK?") comes
                         // after a word that means the term first.
                         {"to invite", "请"}, {"keep", "保持"}, {"to visit", "访问"}, {"OK", "行"},
                         // A general noun's bracketed example: 笔 "writing implement (pen,
                         // pencil etc)", after a word of its own.
                         {"pen", "笔"}, {"pencil", "铅笔"},
                         // A verb with an adverb is a verb of its own: 发生 "to break out".
                         {"break", "打破"},
                         // A word counted mostly as a preposition or particle (得, 在, 比)
                         // gives its "to ..." senses a rarer word's weight; "at" names
                         // 在's own use and keeps it.
                         {"to obtain", "得到"}, {"to exist", "存在"}, {"to compare", "比较"},
                         {"alive", "活"}, {"at", "在"}};
    for (const Case &c : cases) {
        const QStringList rows = dictionary.rows(QString::fromUtf8(c.query), SearchMode::English, 3);
        EXPECT_EQ(rows.value(0).section(QLatin1Char(' '), 0, 0), QString::fromUtf8(c.first))
            << c.query << ": " << qPrintable(rows.join(" | "));
    }
}

// ------------------------------------------------------------ judged set

struct Judged
{
    QString query;
    QString kind; // english, chinese, auto
    QString simplified;
    QString pinyin; // empty: any reading
    QString queryClass;
};

QList<Judged> readJudgedSet(const char *path)
{
    QList<Judged> judged;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return judged;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() >= 5)
            judged.append({f[0], f[1], f[2], f[3], f[4]});
    }
    return judged;
}

// Whether the rows open with the words of a sentence read word by word, in order.
bool opensWithWords(const QObjectList &rows, const QStringList &words)
{
    if (rows.size() < words.size())
        return false;
    for (int i = 0; i < words.size(); ++i)
        if (qobject_cast<SearchResult *>(rows.at(i))->simplified() != words.at(i))
            return false;
    return true;
}

// Position (0-based) of the expected entry among the first three, or -1.
// The expected simplified form may list several a teacher accepts alike; an
// answer with spaces is a sentence's words, which must open the list (0) in
// order.
int positionOf(const Judged &item, RankedSearch &search, SearchMode mode, QString *top)
{
    const QStringList accepted = item.simplified.split(QLatin1Char('|'));
    qsizetype longest = 3;
    for (const QString &answer : accepted)
        longest = std::max(longest, answer.split(QLatin1Char(' ')).size());
    const QObjectList objects = search.materialize(search.search(item.query, mode, int(longest)));
    int found = -1;
    for (const QString &answer : accepted) {
        const QStringList words = answer.split(QLatin1Char(' '));
        if (words.size() > 1 && opensWithWords(objects, words))
            found = 0;
    }
    for (int i = 0; i < objects.size(); ++i) {
        const auto *result = qobject_cast<SearchResult *>(objects.at(i));
        if (i == 0)
            *top = result->simplified() + QLatin1Char(' ') + result->pinyin();
        if (found < 0 && i < 3 && accepted.contains(result->simplified())
            && (item.pinyin.isEmpty() || result->pinyin().compare(item.pinyin, Qt::CaseInsensitive) == 0))
            found = i;
    }
    if (found != 0 && item.simplified.contains(QLatin1Char(' '))) {
        QStringList opening;
        for (const QObject *object : objects)
            opening << qobject_cast<const SearchResult *>(object)->simplified();
        *top = opening.join(QLatin1Char(' '));
    }
    qDeleteAll(objects);
    return found;
}

struct Score
{
    int total = 0, top1 = 0, top3 = 0;
    void add(int position)
    {
        ++total;
        top1 += position == 0;
        top3 += position >= 0;
    }
    double top1Share() const { return total ? double(top1) / total : 0; }
    double top3Share() const { return total ? double(top3) / total : 0; }
};

void printScore(const char *label, const Score &score)
{
    std::printf("  %-26s %4d   top-1 %5.1f%%   top-3 %5.1f%%\n", label, score.total,
                100 * score.top1Share(), 100 * score.top3Share());
}

struct JudgedScores
{
    Score chosen;    // in the kind each query is judged in
    Score automatic; // in Auto
};

// Runs a judged set on the real dictionary and prints its figures per
// class and every miss.
JudgedScores judgeSet(const char *title, const QList<Judged> &judged)
{
    Dictionary dictionary(realDatabase().toUtf8().constData());
    JudgedScores scores;
    if (!dictionary.search().available()) {
        ADD_FAILURE() << "no search table";
        return scores;
    }
    QMap<QString, Score> byClass, autoByClass;
    QStringList misses;
    for (const Judged &item : judged) {
        QString top;
        if (item.kind != QLatin1String("auto")) {
            const SearchMode mode = item.kind == QLatin1String("english") ? SearchMode::English
                                                                           : SearchMode::Chinese;
            const int position = positionOf(item, dictionary.search(), mode, &top);
            byClass[item.queryClass].add(position);
            scores.chosen.add(position);
            if (position != 0)
                misses << QStringLiteral("%1 (%2): %3 expected, got %4 at %5")
                              .arg(item.query, item.kind, item.simplified, top).arg(position);
        }
        const int position = positionOf(item, dictionary.search(), SearchMode::Auto, &top);
        autoByClass[item.queryClass].add(position);
        scores.automatic.add(position);
        if (position != 0)
            misses << QStringLiteral("%1 (auto): %2 expected, got %3 at %4")
                          .arg(item.query, item.simplified, top).arg(position);
    }

    std::printf("%s: %lld queries\n  in their own kind (English or Chinese):\n", title,
                static_cast<long long>(judged.size()));
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
        printScore(qPrintable(it.key()), it.value());
    printScore("all", scores.chosen);
    std::printf("  in Auto:\n");
    for (auto it = autoByClass.cbegin(); it != autoByClass.cend(); ++it)
        printScore(qPrintable(it.key()), it.value());
    printScore("all", scores.automatic);
    for (const QString &miss : std::as_const(misses))
        std::printf("  miss: %s\n", qPrintable(miss));
    return scores;
}

TEST(JudgedSet, TheExpectedEntryComesFirst)
{
    const QList<Judged> judged = readJudgedSet(PB_JUDGED_QUERIES);
    ASSERT_GE(judged.size(), 200);
    const JudgedScores scores = judgeSet("Judged set", judged);

    // The targets are top-1 95%, top-3 99% and Auto top-1 90%. Top-3 stays
    // below 99%: eight expected entries have no sense equal to their query
    // (美国 is "United States", 牛奶 "cow's milk"), so entries that do come
    // first. Its floor keeps the ranking from sliding back.
    std::printf("  targets: top-1 95%%, top-3 99%%, Auto top-1 90%%\n");
    EXPECT_GE(scores.chosen.top1Share(), 0.95);
    EXPECT_GE(scores.chosen.top3Share(), 0.97);
    EXPECT_GE(scores.automatic.top1Share(), 0.94);
}

// What learners type, in sets of their own. The printed targets are still
// ahead; the floors, a point or two under today's figures, keep the
// ranking from sliding back.
struct JudgedFile
{
    const char *name; // the test's name
    const char *path;
    int atLeast; // queries the file must hold
    const char *title;
    const char *targets;
    double top1Floor; // in the kind each query is judged in
    double top3Floor;
};

class LearnersSet : public ::testing::TestWithParam<JudgedFile>
{
};

TEST_P(LearnersSet, IsJudged)
{
    const JudgedFile &file = GetParam();
    const QList<Judged> judged = readJudgedSet(file.path);
    ASSERT_GE(judged.size(), file.atLeast);
    const JudgedScores scores = judgeSet(file.title, judged);
    std::printf("  %s\n", file.targets);
    EXPECT_GE(scores.chosen.top1Share(), file.top1Floor);
    EXPECT_GE(scores.chosen.top3Share(), file.top3Floor);
}

constexpr const char *kTargets = "targets: top-1 95%, top-3 98%, Auto top-1 95%";
constexpr const char *kEveryMisspelling = "target: every misspelling in the top 3";

INSTANTIATE_TEST_SUITE_P(
    JudgedSet, LearnersSet,
    ::testing::Values(
        // Fuzzy pinyin, apostrophes, punctuation, pinyin phrases, readings, measure words.
        JudgedFile{"ForgivingChinese", PB_JUDGED_FORGIVING_CHINESE, 100, "Forgiving Chinese set", kTargets, 0.92, 0.98},
        // Misspellings, synonyms, inflected forms, punctuation, weak-sense traps, phrases.
        JudgedFile{"ForgivingEnglish", PB_JUDGED_FORGIVING_ENGLISH, 120, "Forgiving English set", kTargets, 0.92, 0.95},
        // Characters with pinyin, full-width forms, capitals, both scripts, measure words in pinyin.
        JudgedFile{"ChineseInput", PB_JUDGED_CHINESE_INPUT, 80, "Chinese input set", kTargets, 0.91, 0.96},
        // Measure words (in characters, in pinyin, with a slipped tone), sentences typed syllable by syllable.
        JudgedFile{"MeasureWordsAndSpacedSentences", PB_JUDGED_MEASURE_WORDS_PHRASES, 40,
                   "Measure words and spaced sentences set", kTargets, 0.89, 0.91},
        JudgedFile{"ForgivingSpelling", PB_JUDGED_FORGIVING_SPELLING, 30, "Forgiving spelling set", kEveryMisspelling, 0.83,
                   0.93},
        // Learner misspellings by kind of slip, British spellings among them.
        JudgedFile{"Misspellings", PB_JUDGED_MISSPELLINGS, 60, "Misspellings set", kEveryMisspelling, 0.89, 0.94},
        // Everyday words slipped as learners slip them, written before the speller saw them.
        JudgedFile{"BlindMisspellings", PB_JUDGED_MISSPELLINGS_BLIND, 50, "Blind misspellings set", kEveryMisspelling, 0.76,
                   0.80},
        // Correctly spelt English: everyday words, words many entries compete
        // for, phrases, synonyms, verbs with "to", inflections.
        JudgedFile{"EnglishWords", PB_JUDGED_ENGLISH_WORDS, 100, "English words set", kTargets, 0.94, 0.97},
        // A new learner's lookups across every kind, in the proportions they are typed.
        JudgedFile{"BlindMix", PB_JUDGED_BLIND_MIX, 120, "Blind mixed set", kTargets, 0.91, 0.95},
        // The same a second time, past the commonest words.
        JudgedFile{"BlindMixDeeper", PB_JUDGED_BLIND_MIX2, 125, "Second blind mixed set", kTargets, 0.93, 0.95},
        // Measure words in characters, lower case, pinyin with and without a
        // tone, and asked in English.
        JudgedFile{"BlindMeasureWords", PB_JUDGED_MEASURE_WORDS_BLIND, 40, "Blind measure words set", kTargets,
                   0.88, 0.90},
        // A beginner's everyday words: nouns, "to" verbs, adjectives, greetings, British words, plurals.
        JudgedFile{"EnglishEveryday", PB_JUDGED_ENGLISH_EVERYDAY, 60, "English everyday set", kTargets, 0.91, 0.96},
        // Sentences in pinyin of every notation, judged word by word; fuzzy pinyin words; both scripts.
        JudgedFile{"PinyinPhrasesBlind", PB_JUDGED_PINYIN_PHRASES_BLIND, 50, "Blind pinyin phrases set", kTargets, 0.73,
                   0.84},
        // Characters with pinyin, with English words; pinyin with English; both scripts; both widths.
        JudgedFile{"MixedInputBlind", PB_JUDGED_MIXED_INPUT_BLIND, 40, "Blind mixed input set", kTargets, 0.90,
                   0.90}),
    [](const ::testing::TestParamInfo<JudgedFile> &info) { return std::string(info.param.name); });

} // namespace
