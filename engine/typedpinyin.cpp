#include "typedpinyin.h"

#include <QStringList>

#include <algorithm>

namespace {

// The combining marks of tones 1-4 after NFD decomposition.
int toneOfMark(ushort mark)
{
    switch (mark) {
    case 0x0304: return 1; // macron
    case 0x0301: return 2; // acute
    case 0x030c: return 3; // caron
    case 0x0300: return 4; // grave
    }
    return 0;
}

constexpr ushort kDiaeresis = 0x0308;

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// After j, q, x and y pinyin writes ü as "u" (ju, qu, xue, yu).
bool writesUmlautAsU(QChar initial)
{
    return initial == QLatin1Char('j') || initial == QLatin1Char('q') || initial == QLatin1Char('x')
           || initial == QLatin1Char('y');
}

void addBoundary(QList<int> *list, int at)
{
    if (at > 0 && (list->isEmpty() || list->constLast() != at))
        list->append(at);
}

} // namespace

bool TypedPinyin::hasTones() const
{
    return std::any_of(tones.cbegin(), tones.cend(), [](int tone) { return tone != 0; });
}

bool TypedPinyin::saysMoreThanKey() const
{
    return !boundaries.isEmpty() || capitalised || hasTones() || letters.contains(QLatin1Char('v'));
}

QString TypedPinyin::key() const
{
    QString key = letters;
    key.replace(QLatin1Char('v'), QLatin1Char('u'));
    return key;
}

TypedPinyin TypedPinyin::mid(int from, int to) const
{
    TypedPinyin part;
    part.letters = letters.mid(from, to - from);
    part.tones = tones.mid(from, to - from);
    for (int at : boundaries) {
        if (at > from && at < to)
            part.boundaries.append(at - from);
    }
    for (int at : spaces) {
        if (at > from && at < to)
            part.spaces.append(at - from);
    }
    for (int at : nameStarts) {
        if (at > from && at < to)
            part.nameStarts.append(at - from);
    }
    part.capitalised = (capitalised && from == 0) || nameStarts.contains(from);
    return part;
}

TypedPinyin readTypedPinyin(const QString &text)
{
    TypedPinyin typed;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    bool sawLower = false;
    bool inSyllable = false; // the last thing read belongs to a letter
    bool lastLower = false;
    for (int i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        const int end = int(typed.letters.size());
        const QChar last = end > 0 ? typed.letters.back() : QChar();
        // ü after j, q, x, y is written "u": a typed ü there is that u.
        const bool umlautAllowed = end > 0 && last == QLatin1Char('u')
                                   && !(end > 1 && writesUmlautAsU(typed.letters.at(end - 2)));
        if (isAsciiLetter(c)) {
            const bool upper = c.isUpper();
            // "XieXie", "XiAn": a capital after small letters starts a syllable.
            if (upper && inSyllable && lastLower)
                addBoundary(&typed.boundaries, end);
            sawLower = sawLower || !upper;
            lastLower = !upper;
            if (end == 0)
                typed.capitalised = upper;
            else if (upper && !typed.spaces.isEmpty() && typed.spaces.constLast() == end && !inSyllable
                     && i + 1 < decomposed.size() && decomposed.at(i + 1).isLower())
                typed.nameStarts.append(end);
            QChar letter = c.toLower();
            if (letter == QLatin1Char('v') && end > 0 && writesUmlautAsU(last))
                letter = QLatin1Char('u');
            typed.letters.append(letter);
            typed.tones.append(0);
            inSyllable = true;
        } else if (inSyllable && c.unicode() == kDiaeresis) {
            if (umlautAllowed)
                typed.letters.back() = QLatin1Char('v');
        } else if (inSyllable && toneOfMark(c.unicode()) != 0) {
            typed.tones.back() = toneOfMark(c.unicode());
        } else if (inSyllable && c == QLatin1Char(':') && last == QLatin1Char('u')) {
            // "lu:4", CC-CEDICT's way of writing ü.
            if (umlautAllowed)
                typed.letters.back() = QLatin1Char('v');
        } else if (c >= QLatin1Char('1') && c <= QLatin1Char('5')) {
            if (inSyllable) {
                typed.tones.back() = c.digitValue();
                addBoundary(&typed.boundaries, end);
            }
            inSyllable = false;
        } else if (c.category() == QChar::Mark_NonSpacing) {
            continue; // another accent: the letter stands as typed
        } else {
            // An apostrophe ends a syllable; a space or punctuation ends a word too.
            addBoundary(&typed.boundaries, end);
            const bool apostrophe = c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x2018);
            if (!apostrophe)
                addBoundary(&typed.spaces, end);
            inSyllable = false;
        }
    }
    // Nothing after the last letter ends a syllable inside the text.
    const int length = int(typed.letters.size());
    typed.boundaries.removeIf([length](int at) { return at >= length; });
    typed.spaces.removeIf([length](int at) { return at >= length; });
    // "BEIJING" is shouted, not a name.
    typed.capitalised = typed.capitalised && sawLower;
    return typed;
}

EntryReading readEntryReading(const QString &markedPinyin, const QString &toneNumbers)
{
    EntryReading reading;
    const QStringList tones = toneNumbers.split(QLatin1Char(','));
    const QStringList syllables = markedPinyin.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    reading.properNoun = !markedPinyin.isEmpty() && markedPinyin.at(0).isUpper();
    for (int s = 0; s < syllables.size(); ++s) {
        const TypedPinyin syllable = readTypedPinyin(syllables.at(s));
        if (syllable.letters.isEmpty())
            continue; // "·", ",": no letters to compare
        reading.letters += syllable.letters;
        reading.syllableEnds.append(int(reading.letters.size()));
        const int tone = s < tones.size() ? tones.at(s).toInt() : 5;
        reading.tones.append(tone >= 1 && tone <= 5 ? tone : 5);
    }
    return reading;
}

namespace {

// Whether a syllable of a word of several takes the tone 一 and 不 change
// to before another syllable, as textbooks write them: yī as yí or yì
// (一下 yíxià, 一起 yìqǐ), bù as bú (不是 búshì).
bool takesChangedTone(QStringView syllable, int own, int typed)
{
    if (syllable == QLatin1String("yi") && own == 1)
        return typed == 2 || typed == 4;
    return syllable == QLatin1String("bu") && own == 4 && typed == 2;
}

} // namespace

bool readsAsTyped(const EntryReading &entry, const TypedPinyin &typed)
{
    if (entry.letters.size() != typed.letters.size())
        return false;
    for (int i = 0; i < typed.letters.size(); ++i) {
        const QChar want = typed.letters.at(i), have = entry.letters.at(i);
        if (want != have && !(want == QLatin1Char('u') && have == QLatin1Char('v')))
            return false;
    }
    for (int at : typed.boundaries) {
        if (!entry.syllableEnds.contains(at))
            return false;
    }
    // A neutral syllable of a word takes any tone, and 一 and 不 their
    // changed tones; a word of one syllable only its own (ma1 is 妈, not 吗;
    // yi4 is 亿, not 一).
    const bool ofSeveral = entry.syllableEnds.size() > 1;
    int start = 0;
    for (int s = 0; s < entry.syllableEnds.size(); ++s) {
        const int end = entry.syllableEnds.at(s);
        const int own = entry.tones.at(s);
        const QStringView syllable = QStringView(entry.letters).mid(start, end - start);
        for (int i = start; i < end; ++i) {
            const int tone = typed.tones.at(i);
            if (tone != 0 && tone != own
                && !(ofSeveral && (own == 5 || takesChangedTone(syllable, own, tone))))
                return false;
        }
        start = end;
    }
    return true;
}

TypedPinyin withOwnToneOfYiOrBu(const TypedPinyin &typed)
{
    TypedPinyin own = typed;
    const int tone = typed.tones.value(typed.tones.size() - 1, 0);
    if (typed.letters == QLatin1String("yi") && takesChangedTone(typed.letters, 1, tone))
        own.tones.last() = 1;
    else if (typed.letters == QLatin1String("bu") && takesChangedTone(typed.letters, 4, tone))
        own.tones.last() = 4;
    return own;
}
