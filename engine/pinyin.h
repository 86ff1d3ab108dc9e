#ifndef PINYIN_H
#define PINYIN_H

#include <QString>

// Rewrites tone-number pinyin ("ni3 hao3", "lu:4", "lv4") into tone-marked
// pinyin ("nǐ hǎo", "lǜ"). Syllables are separated by single spaces and end
// in their tone digit (5 = neutral). Unrecognised text passes through.
QString numberedPinyinToToneMarks(const QString &numbered);

#endif // PINYIN_H
