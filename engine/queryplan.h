#ifndef QUERYPLAN_H
#define QUERYPLAN_H

#include <QString>
#include <QStringList>

#include "typedpinyin.h"

// Which kinds of text the one search box looks for. The numbers are what
// the scene and settings store.
enum class SearchMode { Auto = 0, English = 1, Chinese = 2 };

// How the ranked search reads one query: every reading it will look up.
// Text that could be English or toneless pinyin ("ma", "fan") has both.
struct QueryPlan
{
    QString characters;     // Chinese characters, looked up as headwords
    QString measureWord;    // "CL:个" -> "个"
    QString measureWordReading; // "CL:zhang1" -> "zhang1": the measure word in pinyin
    QString english;        // normalised as the builder normalises senses
    QStringList englishWords;
    bool englishVerb = false; // "to cook": the verb's senses are meant
    bool englishNoun = false; // "a cold": a noun's senses are meant
    QString tonelessPinyin; // "zhongg"
    QString markedPinyin;   // "nǐhǎo" when tones were typed (marks or digits)
    bool pinyinIsSyllables = false; // reads as whole syllables, perhaps the last unfinished
    bool pinyinLastPartial = false; // "zhongg": the last syllable is still being typed
    bool pinyinIsFuzzy = false; // reads as syllables only with confusions ("zhonguo")
    TypedPinyin typedPinyin; // the pinyin as typed: boundaries, tones, ü

    bool isEmpty() const
    {
        return characters.isEmpty() && measureWord.isEmpty() && measureWordReading.isEmpty()
               && english.isEmpty()
               && englishWords.isEmpty() && tonelessPinyin.isEmpty() && markedPinyin.isEmpty();
    }
};

// The most of a query any search reads: a long sentence fits, while pasted
// pages cannot make a search run for seconds.
constexpr int kMaxQueryLength = 256;

// The text cut to kMaxQueryLength UTF-16 units, never inside a surrogate pair.
QString boundedQuery(const QString &text);

// Reads a query as typed (bounded first, full-width forms read as the
// ordinary ones). Auto detects characters, measure words, pinyin in
// any notation and English; English and Chinese force the kind (characters
// and measure words are still read as such: they can mean nothing else).
QueryPlan planQuery(const QString &text, SearchMode mode);

#endif // QUERYPLAN_H
