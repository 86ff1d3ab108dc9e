#include "englishforms.h"

#include <QHash>

namespace {

// Stems shorter than this are mostly misreadings ("us" from "used").
constexpr int kShortestStem = 3;

// Lower case only, and "y" counts as a consonant.
bool isVowel(QChar c)
{
    return QStringLiteral("aeiou").contains(c);
}

// "stopp" -> "stop", "runn" -> "run": the consonant doubled before a suffix.
QString undoubled(const QString &stem)
{
    const int n = int(stem.size());
    // The length test must come first, as it keeps both at() calls in range. It also leaves at
    // least three letters after the cut: "add" from "added" stays whole. Doubled vowels are part
    // of the word, as in "free" from "freeing". The empty result means "nothing to undo", and the
    // caller's length check drops it.
    if (n < kShortestStem + 1 || stem.at(n - 1) != stem.at(n - 2) || isVowel(stem.at(n - 1)))
        return QString();
    return stem.chopped(1);
}

// The readings of a word with one suffix cut off: the stem with a silent
// "e" put back ("mak" -> "make"), with "i" for "y" ("studi" -> "study"),
// as it is, and with a doubled consonant undone, as the suffix cut allows.
// Before -ing a y stays ("studying", "skiing" is no "sky"), where an ie
// became y ("dying": die). Comparing never doubles an "r" (no adjective
// ends in a lone vowel and r but "far", whose forms are irregular), so
// "forrest" does not read as "for" + -est.
enum class CutSuffix { Ing, Est, Other };
void addStemReadings(const QString &stem, QStringList *forms, CutSuffix suffix = CutSuffix::Other)
{
    if (stem.size() < kShortestStem - 1)
        return;
    auto add = [forms](const QString &form) {
        if (form.size() >= kShortestStem && !forms->contains(form))
            forms->append(form);
    };
    if (!stem.endsWith(QLatin1Char('e')))
        add(stem + QLatin1Char('e'));
    if (stem.endsWith(QLatin1Char('i')) && suffix != CutSuffix::Ing)
        add(stem.chopped(1) + QLatin1Char('y'));
    if (stem.endsWith(QLatin1Char('y')) && suffix == CutSuffix::Ing)
        add(stem.chopped(1) + QStringLiteral("ie"));
    add(stem);
    if (!(suffix == CutSuffix::Est && stem.endsWith(QLatin1String("rr"))))
        add(undoubled(stem));
}

} // namespace

QStringList singularForms(const QString &word)
{
    QStringList forms;
    // "glass", "campus": no plural "s" ("taxis" has one).
    if (word.size() <= kShortestStem || !word.endsWith(QLatin1Char('s'))
        || word.endsWith(QLatin1String("ss")) || word.endsWith(QLatin1String("us")))
        return forms;
    // No duplicate check is needed, since the two candidates a word can yield differ in length by
    // one letter.
    auto add = [&forms](const QString &form) {
        if (form.size() >= kShortestStem)
            forms.append(form);
    };
    // "ies" has to be tested before "es", which it also ends with; otherwise "cities" would yield
    // "citi" instead of "city". For "ties" the "y" reading is "ty", too short to be added, so only
    // "tie" remains.
    if (word.endsWith(QLatin1String("ies")))
        add(word.chopped(3) + QLatin1Char('y')); // cities
    else if (word.endsWith(QLatin1String("es")))
        add(word.chopped(2)); // boxes, watches, potatoes
    add(word.chopped(1)); // dogs, changes, ties
    return forms;
}

QStringList dictionaryForms(const QString &word, const QStringList &irregular)
{
    QStringList forms = irregular;
    if (word.size() <= kShortestStem)
        return forms;
    if (word.endsWith(QLatin1Char('s')))
        forms += singularForms(word);
    else if (word.endsWith(QLatin1String("ing")))
        addStemReadings(word.chopped(3), &forms, CutSuffix::Ing);
    else if (word.endsWith(QLatin1String("ied")))
        addStemReadings(word.chopped(2), &forms); // "studi" -> "study"; "die" from "died"
    else if (word.endsWith(QLatin1String("ed")))
        addStemReadings(word.chopped(2), &forms);
    else if (word.endsWith(QLatin1String("est")))
        addStemReadings(word.chopped(3), &forms, CutSuffix::Est);
    else if (word.endsWith(QLatin1String("er")))
        addStemReadings(word.chopped(2), &forms); // "stirrer": one who stirs
    forms.removeAll(word);
    forms.removeDuplicates();
    return forms;
}
