#include "britishspelling.h"

namespace {

// Words shorter than this are left alone: "our", "ours", "are".
constexpr int kShortest = 4;

// Endings a British stem may carry, longest first, so each rule sees the
// stem ("colour" in "colourful").
const char *const kSuffixes[] = {"ations", "ation", "ings", "ing", "ers", "ed", "er", "es", "s", "ful", "ite", "ites", "able"};

bool isConsonant(QChar c)
{
    return c.isLetter() && !QStringLiteral("aeiouy").contains(c);
}

void add(const QString &form, const QString &word, QStringList *out)
{
    if (form != word && !out->contains(form))
        out->append(form);
}

// The word's stem and ending for each ending it has (and itself, ending "").
QList<std::pair<QString, QString>> stemsAndEndings(const QString &word)
{
    QList<std::pair<QString, QString>> parts{{word, QString()}};
    for (const char *suffix : kSuffixes) {
        const QString ending = QString::fromLatin1(suffix);
        if (word.size() - ending.size() >= kShortest - 1 && word.endsWith(ending))
            parts.append({word.chopped(ending.size()), ending});
    }
    return parts;
}

// The rules for a stem that ends where a suffix may begin.
void rewriteStem(const QString &stem, const QString &ending, const QString &word, QStringList *out)
{
    const int n = int(stem.size());
    // colour, behaviour, neighbour (not "our", "four": the letter before
    // "our" must not start the word).
    if (n >= 5 && stem.endsWith(QLatin1String("our")))
        add(stem.chopped(2) + QLatin1Char('r') + ending, word, out);
    // centre, theatre, metre; a suffix that starts with a vowel takes the
    // stem's "e" away ("centred" is "centered").
    if (n >= kShortest && stem.endsWith(QLatin1String("re")) && isConsonant(stem.at(n - 3))) {
        const QString american = stem.chopped(2) + QStringLiteral("er");
        add(american + ending, word, out);
    }
    if (n >= kShortest && stem.endsWith(QLatin1Char('r')) && isConsonant(stem.at(n - 2))
        && (ending == QLatin1String("ed") || ending == QLatin1String("es") || ending == QLatin1String("ing")))
        add(stem.chopped(1) + QStringLiteral("er") + (ending == QLatin1String("es") ? QStringLiteral("s") : ending),
            word, out);
    // organise, analyse; "organis" before -ing/-ed/-ation.
    for (const char *british : {"ise", "is", "yse", "ys"}) {
        const QString b = QString::fromLatin1(british);
        if (n > int(b.size()) + 2 && stem.endsWith(b) && (b.endsWith(QLatin1Char('e')) || !ending.isEmpty())) {
            QString american = stem.chopped(b.size()) + b;
            american[american.size() - (b.endsWith(QLatin1Char('e')) ? 2 : 1)] = QLatin1Char('z');
            add(american + ending, word, out);
        }
    }
    // practise: the verb American writes as its noun.
    if (n > 5 && stem.endsWith(QLatin1String("tise")))
        add(stem.chopped(2) + QStringLiteral("ce") + ending, word, out);
    // travelling, cancelled, traveller: one "l" in American.
    if (n >= 5 && stem.endsWith(QLatin1String("ll")) && !ending.isEmpty()
        && !ending.startsWith(QLatin1Char('s')))
        add(stem.chopped(1) + ending, word, out);
    // programme, catalogue, licence, defence.
    if (n >= 6 && stem.endsWith(QLatin1String("mme")))
        add(stem.chopped(2) + ending, word, out);
    if (n >= 6 && stem.endsWith(QLatin1String("ogue")))
        add(stem.chopped(2) + ending, word, out);
    if (n >= 5 && stem.endsWith(QLatin1String("ence")))
        add(stem.chopped(2) + QStringLiteral("se") + ending, word, out);
}

} // namespace

QStringList americanSpellings(const QString &word)
{
    QStringList out;
    if (word.size() < kShortest)
        return out;
    for (const auto &[stem, ending] : stemsAndEndings(word))
        rewriteStem(stem, ending, word, &out);
    return out;
}
