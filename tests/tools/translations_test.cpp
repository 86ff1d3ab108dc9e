// Sentence links: which Chinese word each English word of a sentence pair
// is linked to, and how the links reorder an English key's entries.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "cedict.h"
#include "searchtermentries.h"
#include "translations.h"

namespace {

QList<WordRow> rowsOf(const QStringList &lines)
{
    QList<WordRow> rows;
    CedictEntry entry;
    for (const QString &line : lines) {
        EXPECT_TRUE(parseCedictLine(line, &entry)) << line.toStdString();
        rows.append(makeWordRow(entry));
    }
    return rows;
}

const QStringList kLines{
    QStringLiteral("書 书 [shu1] /book/letter/"),
    QStringLiteral("本 本 [ben3] /root/origin/book/"),
    QStringLiteral("月 月 [yue4] /moon/month/"),
    QStringLiteral("月亮 月亮 [yue4 liang5] /the moon/"),
    QStringLiteral("買 买 [mai3] /to buy/"),
    QStringLiteral("舊 旧 [jiu4] /old/"),
};

SentencePair pair(const char *english, const char *chinese)
{
    return {QString::fromUtf8(english), QString::fromUtf8(chinese), {}, 1, 2};
}

// The sentences come split already: words between spaces.
const Segmenter kBySpaces = [](const QString &sentence) { return sentence.split(QLatin1Char(' ')); };

const QList<SentencePair> kPairs{
    pair("I bought a book.", "我 买 了 一 本 书 。"),
    pair("These books are old.", "这些 书 很 旧 。"),
    pair("Three months.", "三 个 月 。"),
    pair("The moon is round.", "月亮 是 圆 的 。"),
    pair("Look at the moon!", "看 月亮 ！"),
    pair("The moon rose.", "月亮 升 起来 了 。"),
    pair("The moon is full.", "月亮 圆 了 。"),
    pair("Is the moon bright?", "月亮 亮 吗 ？"),
    pair("The moon has set.", "月亮 落 了 。"),
};

} // namespace

TEST(TranslationLinks, LinksEachWordOnceToItsStrongestTranslation)
{
    const TranslationLinks links(kPairs, rowsOf(kLines), kBySpaces);
    const struct
    {
        const char *english;
        const char *chinese;
        int links;
    } cases[] = {
        {"book", "书", 2},  // "books" counts as "book"
        {"book", "本", 0},  // 书 goes with "book" more often, so it takes the link
        {"month", "月", 1}, // "months"
        {"moon", "月亮", 6},
        {"moon", "月", 0},
        {"buy", "买", 0},   // "bought" is not "buy": no stemming beyond plurals
    };
    for (const auto &c : cases)
        EXPECT_EQ(links.links(QString::fromUtf8(c.english), QString::fromUtf8(c.chinese)), c.links)
            << c.english << " " << c.chinese;
    EXPECT_TRUE(TranslationLinks().isEmpty());
}

namespace {

// Entries of the English key, best first, as the ranked search reads them.
QStringList entriesFor(const QList<WordRow> &rows, const TranslationLinks &links, const char *term,
                       const QHash<QString, double> &movie)
{
    return searchTermEntries(rows, {movie, links}, term);
}

QStringList entriesFor(const QList<WordRow> &rows, const TranslationLinks &links, const char *term)
{
    return entriesFor(rows, links, term,
                      {{QStringLiteral("月"), 1000}, {QStringLiteral("月亮"), 400},
                       {QStringLiteral("书"), 3000}, {QStringLiteral("本"), 4000},
                       {QStringLiteral("旧"), 500}});
}

} // namespace

TEST(TranslationLinks, MoveTheWordTheSentencesUseFirst)
{
    const QList<WordRow> rows = rowsOf(kLines);
    // By frequency alone the common character comes first, whatever it mostly means.
    EXPECT_EQ(entriesFor(rows, {}, "moon"), (QStringList{"月", "月亮"}));
    const TranslationLinks links(kPairs, rows, kBySpaces);
    EXPECT_EQ(entriesFor(rows, links, "moon"), (QStringList{"月亮", "月"}));
    // A key no sentence links keeps its order.
    EXPECT_EQ(entriesFor(rows, links, "origin"), entriesFor(rows, {}, "origin"));
}

TEST(TranslationLinks, CountTheWordsTheSentencesUse)
{
    const TranslationLinks links(kPairs, rowsOf(kLines), kBySpaces);
    EXPECT_EQ(links.occurrences(QStringLiteral("月亮")), 6);
    EXPECT_EQ(links.occurrences(QStringLiteral("月")), 1);
    EXPECT_EQ(links.occurrences(QStringLiteral("象")), 0);
    EXPECT_EQ(links.words(), 41); // punctuation included, as the segmenter gives it
}

// Subtitles that write 象 for 像 "like" count it as often as 大象
// "elephant"; sentences that never use it on its own move it down, even
// where no sentence links "elephant" at all.
TEST(TranslationLinks, WeighFrequenciesAgainstTheSentences)
{
    const QList<WordRow> rows = rowsOf({QStringLiteral("象 象 [xiang4] /elephant/shape/"),
                                        QStringLiteral("大象 大象 [da4 xiang4] /elephant/"),
                                        QStringLiteral("像 像 [xiang4] /to resemble/like/")});
    const QHash<QString, double> movie{{QStringLiteral("象"), 800},
                                       {QStringLiteral("大象"), 500},
                                       {QStringLiteral("像"), 3000}};
    QList<SentencePair> pairs;
    for (int i = 0; i < 10; ++i) {
        pairs.append(pair("Look at that!", "看 那 头 大象 ！"));
        pairs.append(pair("It looks like rain.", "好 像 要 下雨 。"));
    }
    EXPECT_EQ(entriesFor(rows, {}, "elephant", movie), (QStringList{"象", "大象"}));
    EXPECT_EQ(entriesFor(rows, TranslationLinks(pairs, rows, kBySpaces), "elephant", movie),
              (QStringList{"大象", "象"}));
}
