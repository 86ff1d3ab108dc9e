#include "querykind.h"

#include "pinyin.h"
#include "utf16.h"

QRegularExpression makeToneMarkPattern()
{
    // The lowercase tone-marked vowels of tones 1-4 (each ü form named twice,
    // as in the tone table).
    return QRegularExpression(QStringLiteral(
        "[\\x{0101}\\x{014d}\\x{0113}\\x{012b}\\x{016b}\\x{01d6}\\x{01d6}"
        "\\x{00e1}\\x{00f3}\\x{00e9}\\x{00ed}\\x{00fa}\\x{01d8}\\x{01d8}"
        "\\x{01ce}\\x{01d2}\\x{011b}\\x{01d0}\\x{01d4}\\x{01da}\\x{01da}"
        "\\x{00e0}\\x{00f2}\\x{00e8}\\x{00ec}\\x{00f9}\\x{01dc}\\x{01dc}]"));
}

QRegularExpression makeCjkPattern()
{
    return QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fa5}]"));
}

QRegularExpression makeToneDigitPattern()
{
    return QRegularExpression(QStringLiteral("[1-5]"));
}

namespace {

// "ni3hao3" is how most people type tone numbers; the conversion reads only
// a syllable's last character as its tone, so end a syllable after each
// tone digit that is directly followed by more text.
QString splitAfterToneDigits(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        out.append(c);
        if (c >= QLatin1Char('1') && c <= QLatin1Char('5') && i + 1 < text.size()
            && text.at(i + 1) != QLatin1Char(' '))
            out.append(QLatin1Char(' '));
    }
    return out;
}

} // namespace

ChineseQuery classifyChineseQuery(const QString &typed, const QRegularExpression &cjkPattern,
                                  const QRegularExpression &toneDigitPattern,
                                  const QRegularExpression &toneMarkPattern)
{
    static const QString measureWordPrefix = QStringLiteral("CL:");
    const QString search = replaceLoneSurrogates(typed);

    if (search.contains(cjkPattern)) {
        if (search.startsWith(measureWordPrefix)) {
            QString term = search;
            term.remove(measureWordPrefix);
            return {ChineseQuery::MeasureWord, term + QLatin1Char('*')};
        }
        return {ChineseQuery::Characters, search + QLatin1Char('*')};
    }

    // Some keyboards send a tone mark as a combining character after its
    // vowel ("a" + U+030C); compose it so it reads as the marked vowel.
    const QString lowered = search.toLower().normalized(QString::NormalizationForm_C);
    QString compact = lowered;
    compact.remove(QLatin1Char(' '));

    if (compact.contains(toneDigitPattern)) {
        QString term = numberedPinyinToToneMarks(splitAfterToneDigits(lowered));
        term.remove(QLatin1Char(' '));
        return {ChineseQuery::SpacelessPinyin, term};
    }
    if (compact.contains(toneMarkPattern))
        return {ChineseQuery::SpacelessPinyin, compact};

    compact.replace(QStringLiteral("ü"), QStringLiteral("u"));
    compact.replace(QStringLiteral("u:"), QStringLiteral("u"));
    compact.replace(QLatin1Char('v'), QLatin1Char('u'));
    return {ChineseQuery::TonelessPinyin, compact};
}
