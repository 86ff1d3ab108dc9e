#include "speechtext.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A vowel with a tone mark: its plain letter and the tone.
struct MarkedVowel
{
    char16_t marked;
    char letter;
    int tone;
};

const MarkedVowel markedVowels[] = {
    {u'ā', 'a', 1}, {u'á', 'a', 2}, {u'ǎ', 'a', 3}, {u'à', 'a', 4},
    {u'ē', 'e', 1}, {u'é', 'e', 2}, {u'ě', 'e', 3}, {u'è', 'e', 4},
    {u'ī', 'i', 1}, {u'í', 'i', 2}, {u'ǐ', 'i', 3}, {u'ì', 'i', 4},
    {u'ō', 'o', 1}, {u'ó', 'o', 2}, {u'ǒ', 'o', 3}, {u'ò', 'o', 4},
    {u'ū', 'u', 1}, {u'ú', 'u', 2}, {u'ǔ', 'u', 3}, {u'ù', 'u', 4},
    {u'ǖ', 'v', 1}, {u'ǘ', 'v', 2}, {u'ǚ', 'v', 3}, {u'ǜ', 'v', 4},
    {u'ü', 'v', 0}, {u'ê', 'e', 0}, {u'ḿ', 'm', 2}, {u'ń', 'n', 2}, {u'ň', 'n', 3}, {u'ǹ', 'n', 4},
};

// One syllable in tone numbers, or empty when it holds no letters.
QString numberedSyllable(const QString &syllable)
{
    QString letters;
    int tone = 0;
    for (int i = 0; i < syllable.size(); ++i) {
        const QChar c = syllable.at(i).toLower();
        if (c >= u'a' && c <= u'z') {
            letters.append(c);
            continue;
        }
        if (c >= u'1' && c <= u'5') {
            tone = c.digitValue();
            continue;
        }
        if (c == u':' && letters.endsWith(u'u')) {
            letters.back() = u'v';
            continue;
        }
        for (const MarkedVowel &v : markedVowels) {
            if (c == QChar(v.marked)) {
                letters.append(QLatin1Char(v.letter));
                if (v.tone)
                    tone = v.tone;
            }
        }
    }
    if (letters.isEmpty())
        return QString();
    return letters + QString::number(tone ? tone : 5);
}

} // namespace

QString espeakPinyin(const QString &pinyin)
{
    // Composed forms, so a combining tone mark meets its vowel; syllables
    // are split at anything that is not part of one (spaces, apostrophes,
    // punctuation, hyphens, characters).
    const QString composed = pinyin.normalized(QString::NormalizationForm_C);
    static const QRegularExpression syllablePattern(
        QStringLiteral("[A-Za-zāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüêḿńňǹĀÁǍÀĒÉĚÈĪÍǏÌŌÓǑÒŪÚǓÙÜ:]+[1-5]?"));
    QStringList syllables;
    auto it = syllablePattern.globalMatch(composed);
    while (it.hasNext()) {
        const QString syllable = numberedSyllable(it.next().captured());
        if (!syllable.isEmpty())
            syllables.append(syllable);
    }
    return syllables.join(QLatin1Char(' '));
}

QString speechCacheFileName(const QString &espeakText)
{
    QString name = espeakText;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (name.size() > 64) {
        name = QString::fromLatin1(
            QCryptographicHash::hash(espeakText.toUtf8(), QCryptographicHash::Sha1).toHex());
    }
    return name + QStringLiteral(".wav");
}
