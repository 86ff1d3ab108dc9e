#include "pinyin.h"

#include <QStringList>

namespace {

// Row 0: plain letters; rows 1-4: the same letters with the marks of tones
// 1-4. "v" and "ü" (and "V", "Ü") share their marked forms.
const QString toneMarkTable[5] = {
    QStringLiteral("aoeiuvüAOEIUVÜ"),
    QStringLiteral("āōēīūǖǖĀŌĒĪŪǕǕ"),
    QStringLiteral("áóéíúǘǘÁÓÉÍÚǗǗ"),
    QStringLiteral("ǎǒěǐǔǚǚǍǑĚǏǓǙǙ"),
    QStringLiteral("àòèìùǜǜÀÒÈÌÙǛǛ"),
};

struct MarkPlacement
{
    QString vowels;
    int offset; // which letter of the vowel string takes the mark
};

// Hanyu Pinyin placement rules; searched in this order, pairs before single
// vowels, so "liu2" marks the u and "huai4" the a.
const MarkPlacement markPlacements[] = {
    {QStringLiteral("ai"), 0}, {QStringLiteral("ao"), 0}, {QStringLiteral("ei"), 0},
    {QStringLiteral("ou"), 0}, {QStringLiteral("ia"), 1}, {QStringLiteral("ie"), 1},
    {QStringLiteral("iu"), 1}, {QStringLiteral("io"), 1}, {QStringLiteral("ua"), 1},
    {QStringLiteral("ue"), 1}, {QStringLiteral("ui"), 1}, {QStringLiteral("uo"), 1},
    {QStringLiteral("üe"), 1}, {QStringLiteral("a"), 0},  {QStringLiteral("e"), 0},
    {QStringLiteral("i"), 0},  {QStringLiteral("o"), 0},  {QStringLiteral("u"), 0},
    {QStringLiteral("ü"), 0},
};

QString markSyllable(const QString &syllable)
{
    if (syllable.isEmpty())
        return syllable;
    const int tone = syllable.back().digitValue();
    if (tone < 1 || tone > 5)
        return syllable;

    QString result = syllable.chopped(1);
    if (tone == 5)
        return result;

    const QString lower = result.toLower();
    for (const MarkPlacement &placement : markPlacements) {
        const int found = lower.indexOf(placement.vowels);
        if (found < 0)
            continue;
        const int position = found + placement.offset;
        // Lowercasing can change the length of exotic text; never index past it.
        if (position >= result.size())
            break;
        const int column = toneMarkTable[0].indexOf(result.at(position));
        if (column >= 0)
            result[position] = toneMarkTable[tone].at(column);
        break;
    }
    return result;
}

} // namespace

QString numberedPinyinToToneMarks(const QString &numbered)
{
    QString text = numbered;
    text.replace(QStringLiteral("u:"), QStringLiteral("ü"));
    text.replace(QLatin1Char('v'), QStringLiteral("ü"));

    QStringList syllables = text.split(QLatin1Char(' '));
    for (QString &syllable : syllables)
        syllable = markSyllable(syllable);
    return syllables.join(QLatin1Char(' '));
}
