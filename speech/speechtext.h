#ifndef SPEECHTEXT_H
#define SPEECHTEXT_H

#include <QString>

// What espeak-ng's Mandarin pinyin voice reads: tone-number syllables
// separated by single spaces, "v" for "ü" ("nǐ hǎo" -> "ni3 hao3",
// "lǜ sè" -> "lv4 se4", "ma" -> "ma5"). Tone-number input passes through
// normalised ("lu:4" -> "lv4"). Anything that is not pinyin (punctuation,
// characters, digits on their own) is dropped, so the result is only
// [a-z1-5 ] and never an option to the program. Empty when nothing is left.
QString espeakPinyin(const QString &pinyin);

// The cache file name for one text: the syllables joined by "_", or a hash
// when that would be long ("ni3_hao3.wav").
QString speechCacheFileName(const QString &espeakText);

#endif // SPEECHTEXT_H
