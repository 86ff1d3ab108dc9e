#ifndef TONEDRILL_H
#define TONEDRILL_H

#include <QString>
#include <QTimeZone>
#include <QVector>

#include <cstdint>

#include "studystore.h"

// The tone drill's rules, apart from any storage so they can be checked
// by themselves.
namespace tones {

// "3,3" → {3, 3}; 5 is the neutral tone. Empty when any part is not 1-5.
QVector<int> parse(const QString &toneNums);

// The tones the drill asks for, one per spoken syllable, as "1,4,4": the
// dictionary gives a tone (5) to every token of its reading, but a comma,
// a "·", digits ("11区") and Latin letters ("卡拉OK", "Q") are no syllables
// and are left out. `pinyin` is the tone-marked reading, one token per
// tone. Empty when no syllable is left or the two do not line up.
QString drillTones(const QString &pinyin, const QString &toneNums);

// True when every syllable's tone was picked right (and no more were picked).
bool allRight(const QString &expected, const QString &answered);

// How often the tones of one pair of neighbouring syllables ("3-3") were
// both picked right; a word of one syllable counts as its tone alone ("3").
struct PairAccuracy
{
    QString pair;
    int right = 0;
    int total = 0;
};

// One entry per pair met, pairs first ("1-1" … "5-5"), then single tones.
QVector<PairAccuracy> pairAccuracy(const QVector<ToneAnswer> &answers);

} // namespace tones

// When today's study day ends: the next 4 a.m. in `zone`, so that a late
// evening's cards still belong to the evening, as in the best-known
// flashcard programs. Siblings of a rated card stay buried until then.
std::int64_t studyDayEnd(std::int64_t now, const QTimeZone &zone = QTimeZone::systemTimeZone());

#endif // TONEDRILL_H
