#include "scriptmix.h"

QStringList simplifiedSpellings(const QString &text, const SimplifiedForms &formsOf, int most)
{
    QStringList spellings{QString()};
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const QStringList forms = formsOf(QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1));
        if (forms.isEmpty())
            return {};
        QStringList longer;
        for (const QString &start : std::as_const(spellings)) {
            for (const QString &form : forms) {
                if (longer.size() < most)
                    longer.append(start + form);
            }
        }
        spellings = longer;
    }
    return spellings;
}
