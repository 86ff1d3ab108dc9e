#ifndef SENTENCEPINYIN_H
#define SENTENCEPINYIN_H

#include <QList>
#include <QString>

// A sentence's pinyin as textbooks write it (Wǒ xiǎng xuéxí Zhōngwén.):
// the syllables of each word joined, the words apart, punctuation in its
// Latin form against the word before it.

// A word's reading, syllables separated by single spaces, as one word:
// "Zhōng guó" -> "Zhōngguó", "Xī ān" -> "Xī'ān" (an apostrophe before a, o
// or e starting a later syllable), "wán r" -> "wánr". A capital starts a
// word of its own (a name's parts: "Běi jīng Dà xué" -> "Běijīng Dàxué"),
// and a run of five syllables or more is split in twos, the last part
// taking three ("Zhōnghuá Rénmín Gònghéguó"). What is no syllable (a letter's
// name, "·") keeps its spaces. Case and tone marks are left as they are.
QString textbookWordPinyin(const QString &reading);

// One piece of a segmented sentence: a word's reading (syllables separated
// by spaces), or, when `isReading` is false, the sentence's own text that is
// no dictionary word (punctuation, spaces, Latin text, digits, a character
// the dictionary lacks).
struct PinyinPiece
{
    QString text;
    bool isReading = false;
};

// The pieces as one line: readings by textbookWordPinyin, a space between
// words, Chinese punctuation in Latin form ("。" ".", "，" and "、" ",",
// "？" "?", "「" "“", "《" "«", "……" "…", "－" "—"), closing punctuation against the
// word before and opening punctuation against the word after, a dash and
// "·" (between a name's parts) apart. Straight quotes open and close in turn.
QString textbookSentencePinyin(const QList<PinyinPiece> &pieces);

#endif // SENTENCEPINYIN_H
