/*
 * Looks up the simplified forms of each character, then combines them place by place into a capped
 * list of spellings.
 */
#include "scriptmix.h"

QStringList joinedChoices(const QList<QStringList> &choices, int most)
{
    QStringList joined{QString()};
    for (const QStringList &place : choices) {
        QStringList longer;
        for (const QString &start : std::as_const(joined)) {
            for (const QString &choice : place) {
                // Capping at every place stops the list multiplying: {a,b}, {c,d} with most 3
                // gives ac, ad, bc.
                if (longer.size() < most)
                    longer.append(start + choice);
            }
        }
        joined = longer;
    }
    return joined;
}

QStringList simplifiedSpellings(const QString &text, const SimplifiedForms &formsOf, int most)
{
    QList<QStringList> forms;
    // Code points keep a surrogate pair together as one character.
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        forms.append(formsOf(QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1)));
        if (forms.constLast().isEmpty())
            return {};
    }
    return joinedChoices(forms, most);
}
