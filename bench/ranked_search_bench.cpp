// Section 1r: the ranked search (the one search box) per query class: the
// engine's slot until the result model holds the list, against the bare
// statements it runs (RankedSearch::search on a connection of its own).
#include <QElapsedTimer>
#include <QMetaObject>

#include <sqlite3.h>

#include <cstdio>

#include "benchcommon.h"
#include "dictdb.h"
#include "rankedsearch.h"

namespace {

// Compared strictly and unrounded with the slowest class's median. The verdict line spells the
// limit out in its own text, so a new value needs new wording there.
constexpr double kListReadyMs = 10.0; // median, every class
// Runs per class and per side. The section title says 15 in its own text and has to follow a
// change here.
constexpr int kRuns = 15;

struct RankedCase
{
    const char *label;
    // UTF-8 bytes, decoded with QString::fromUtf8 before any timing; the file has to stay saved as
    // UTF-8 for the Chinese, tone-marked and full-width queries to arrive intact.
    const char *query;
    SearchMode mode;
};

// A new entry gets its own row and takes part in the verdict, which rests on the slowest class
// alone.
const RankedCase kCases[] = {
    {"english \"a\"", "a", SearchMode::Auto},
    {"english \"e\"", "e", SearchMode::Auto},
    {"english \"to\"", "to", SearchMode::Auto},
    {"english \"the\"", "the", SearchMode::Auto},
    {"english \"book\"", "book", SearchMode::Auto},
    {"english prefix \"eleph\"", "eleph", SearchMode::Auto},
    {"english phrase \"ice cream\"", "ice cream", SearchMode::Auto},
    {"toneless \"shi\"", "shi", SearchMode::Auto},
    {"toneless \"nihao\"", "nihao", SearchMode::Auto},
    {"pinyin prefix \"zhongg\"", "zhongg", SearchMode::Auto},
    {"tone numbers \"ni3hao3\"", "ni3hao3", SearchMode::Auto},
    {"tone marks \"nǐhǎo\"", "nǐhǎo", SearchMode::Auto},
    {"characters \"一\"", "一", SearchMode::Auto},
    {"traditional \"國\"", "國", SearchMode::Auto},
    {"measure word \"CL:个\"", "CL:个", SearchMode::Auto},
    {"sentence \"我想学习中文\"", "我想学习中文", SearchMode::Auto},
    {"ambiguous \"ma\"", "ma", SearchMode::Auto},
    {"apostrophe \"xi'an\"", "xi'an", SearchMode::Auto},
    {"fuzzy \"zhonguo\"", "zhonguo", SearchMode::Auto},
    {"fuzzy \"xiansen\"", "xiansen", SearchMode::Auto},
    {"fuzzy tones \"shui4jao4\"", "shui4jao4", SearchMode::Auto},
    {"fuzzy beside exact \"laosi\"", "laosi", SearchMode::Auto},
    {"pinyin phrase \"wo3 ai4 ni3\"", "wo3 ai4 ni3", SearchMode::Auto},
    {"pinyin phrase \"woxiangxuexizhongwen\"", "woxiangxuexizhongwen", SearchMode::Auto},
    {"long pinyin phrase", "wo jintian xiawu yao qu tushuguan jie liang ben zhongwen shu", SearchMode::Auto},
    {"pinyin phrase with a fuzzy word \"wo ai zhonguo\"", "wo ai zhonguo", SearchMode::Auto},
    {"long phrase with a fuzzy word", "wo mingtian qu tushuguan jie zhonwen shu", SearchMode::Chinese},
    {"spelling correction \"tommorow\"", "tommorow", SearchMode::Auto},
    {"spelling correction \"restaurent\"", "restaurent", SearchMode::Auto},
    {"two words corrected \"beautifull wensday\"", "beautifull wensday", SearchMode::Auto},
    {"no word near \"qzxvbk\"", "qzxvbk", SearchMode::Auto},
    {"silent letter corrected \"nife\"", "nife", SearchMode::English},
    {"two likely words \"sience\"", "sience", SearchMode::English},
    {"pinyin and two English slips \"neice\"", "neice", SearchMode::Auto},
    {"rare word two words sound like \"wether\"", "wether", SearchMode::English},
    {"pinyin only with confusions, English \"lisen\"", "lisen", SearchMode::Auto},
    {"rare word offered \"calender\"", "calender", SearchMode::Auto},
    {"over-regular form \"teached\"", "teached", SearchMode::Auto},
    {"speller's rare word offered \"appel\"", "appel", SearchMode::Auto},
    {"agent noun for a form \"sailer\"", "sailer", SearchMode::Auto},
    {"echoed syllable left out \"probly\"", "probly", SearchMode::Auto},
    {"slip past a rare completion \"candel\"", "candel", SearchMode::Auto},
    {"weak reading piece by piece \"dinasour\"", "dinasour", SearchMode::Auto},
    {"British spelling \"colours\"", "colours", SearchMode::Auto},
    {"British words \"city centre\"", "city centre", SearchMode::Auto},
    {"synonym \"glasses\"", "glasses", SearchMode::Auto},
    {"english sentence \"how are you?\"", "how are you?", SearchMode::Auto},
    {"measure word in pinyin \"CL:zhang1\"", "CL:zhang1", SearchMode::Auto},
    {"measure word, slipped tone \"CL:pi1\"", "CL:pi1", SearchMode::Auto},
    {"measure word, toneless \"CL:jian\"", "CL:jian", SearchMode::Auto},
    {"syllables typed apart \"zhe shi wo de shu\"", "zhe shi wo de shu", SearchMode::Auto},
    {"fuzzy beside exact \"pingyin\"", "pingyin", SearchMode::Auto},
    {"measure word in pinyin \"CL:tiao\"", "CL:tiao", SearchMode::Auto},
    {"measure word's own nouns \"CL:块\"", "CL:块", SearchMode::Auto},
    {"full-width \"ｎｉｈａｏ\"", "ｎｉｈａｏ", SearchMode::Auto},
    {"both scripts \"图書馆\"", "图書馆", SearchMode::Auto},
    {"mixed \"中guo\"", "中guo", SearchMode::Auto},
    {"mixed phrase \"ni好ma\"", "ni好ma", SearchMode::Auto},
    {"measure word asked in English \"measure word for book\"", "measure word for book", SearchMode::Auto},
    {"long mixed phrase", "wo明天yao去tu书guan借liang本shu", SearchMode::Auto},
    {"English among characters \"我 love 你\"", "我 love 你", SearchMode::Auto},
    {"word checked in English \"茶 tea\"", "茶 tea", SearchMode::Auto},
    {"word checked in pinyin \"ni hao 你好\"", "ni hao 你好", SearchMode::Auto},
    {"pinyin with English \"wo love ni\"", "wo love ni", SearchMode::Auto},
    {"verb with to \"to take a shower\"", "to take a shower", SearchMode::Auto},
    {"set phrase \"good morning\"", "good morning", SearchMode::Auto},
    {"contraction \"can't\"", "can't", SearchMode::Auto},
};

// Times one request as the caller meets it. The clock starts before the slot is queued and stops
// once the drain returns, so posting, the hop to the engine, the search and the hand-over into the
// model all count.
double engineMs(DictDb *engine, const QString &query, SearchMode mode)
{
    QElapsedTimer timer;
    timer.start();
    // The slot is found by its name at run time and takes the mode as an int, so the name and both
    // argument types have to match its declaration. A queued call only posts the request, which is
    // why the drain has to follow.
    QMetaObject::invokeMethod(engine, "onSearchAsync", Qt::QueuedConnection,
                              Q_ARG(QString, query), Q_ARG(int, int(mode)));
    drainEngine(engine);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the same search directly on the calling thread, without queue or model. The row count goes
// out through rows, and it is taken inside the timed part.
double floorMs(RankedSearch &search, const QString &query, SearchMode mode, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    *rows = int(search.search(query, mode).size());
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

void printRankedSearch(Verdicts &verdicts)
{
    printSection("1r. Ranked search: the list handed to the scene (ms, median of 15)");
    std::printf("engine = onSearchAsync until the result model holds the list; statements =\n"
                "the ranked search's own SQL on a connection of its own (no objects).\n");
    sqlite3 *db = nullptr;
    // Read-only without the create flag, so a run neither changes the database nor makes an empty
    // one where the file is missing.
    sqlite3_open_v2(PB_REAL_DB, &db, SQLITE_OPEN_READONLY, nullptr);
    RankedSearch search(db);
    // Without search keys the section ends here with a message and adds no verdict, neither pass
    // nor fail.
    if (!search.available()) {
        std::printf("the database has no search keys\n");
        sqlite3_close(db);
        return;
    }
    std::printf("%s %6s %10s %12s %7s\n", padded("query class", 42).c_str(), "rows", "engine",
                "statements", "ratio");
    double worst = 0;
    std::string worstLabel;
    for (const RankedCase &c : kCases) {
        const QString query = QString::fromUtf8(c.query);
        std::vector<double> engine, floor;
        // Set again by each direct search, so the table shows the last run's count; it comes from
        // the statements' side, not from the result model.
        int rows = 0;
        // The two sides take turns, so a slow spell of the machine falls on both. No warm-up run
        // is thrown away; the median absorbs it: one first run of 40 ms among fourteen of 5 ms
        // still gives 5 ms.
        for (int i = 0; i < kRuns; ++i) {
            floor.push_back(floorMs(search, query, c.mode, &rows));
            engine.push_back(engineMs(g.engine, query, c.mode));
        }
        const double e = median(engine), f = median(floor);
        // A floor of zero prints a ratio of 0 instead of dividing by it.
        std::printf("%s %6d %10.2f %12.2f %7.2f\n", padded(c.label, 42).c_str(), rows, e, f,
                    f > 0 ? e / f : 0);
        if (e > worst) {
            worst = e;
            worstLabel = c.label;
        }
    }
    sqlite3_close(db);
    // The test uses the unrounded median while the text shows two decimals: 9.996 ms passes yet
    // reads 10.00 ms, and exactly 10 ms does not pass.
    verdicts.add("ranked list ready < 10 ms, every class (median)", worst < kListReadyMs,
                 formatted("%.2f ms, ", worst) + worstLabel);
}
