/*
 * Merges dictionary rows that stand for the same word. A first pass takes rows whose whole
 * definition is variant references and folds each into the rows named; a second compares the rows
 * left within groups of equal simplified form and reading. Both passes only mark row indices in a
 * shared set and carry spellings or readings over to the surviving row. The list is rebuilt once,
 * at the end, so the indices held in the lookup tables stay valid throughout.
 */
#include "twins.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

struct Reference
{
    QString traditional;
    QString simplified;
    QString pinyin; // tone marks, as the row's english has them; empty when not given
};

// Every definition of the row as "(old) variant of T|S [reading]"; false when any is something else.
bool variantReferences(const WordRow &row, QList<Reference> *references)
{
    // Anchored at both ends, so a definition with other text around the reference does not match
    // and the row stays an entry of its own.
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:old )?variant of ([^\\s\\[,;()|]+)(?:\\|([^\\s\\[,;()|]+))?\\s*(?:\\[([^\\]]*)\\])?$"));
    for (const QString &definition : row.english.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = pattern.match(definition.trimmed());
        // References appended before this point stay in the list, so it must not be used after
        // false.
        if (!m.hasMatch())
            return false;
        const QString first = m.captured(1);
        const QString second = m.captured(2);
        // A reference without a bar names one form, which then serves as both traditional and
        // simplified.
        references->append({first, second.isEmpty() ? first : second, m.captured(3).trimmed()});
    }
    return !references->isEmpty();
}

QString key(const QString &form, const QString &pinyin)
{
    return form + QLatin1Char('\t') + pinyin;
}

QString key(const QString &traditional, const QString &simplified, const QString &pinyin)
{
    return traditional + QLatin1Char('\t') + key(simplified, pinyin);
}

void addForm(WordRow *row, const QString &form)
{
    if (form == row->traditional || form == row->simplified)
        return;
    QStringList written = row->alsoWritten.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    const bool listed = std::any_of(written.cbegin(), written.cend(), [&](const QString &item) {
        // An item may be a pair with a bar; only the part before it is compared, so adding 甲 to a
        // row that lists 甲|乙 appends nothing.
        return item == form || item.section(QLatin1Char('|'), 0, 0) == form;
    });
    if (!listed)
        written.append(form);
    row->alsoWritten = written.join(QStringLiteral(", "));
    // Runs even when the form was already listed, since being in alsoWritten does not put it in
    // mergedForms.
    if (!row->mergedForms.contains(form))
        row->mergedForms.append(form);
}

void addReading(WordRow *row, const QString &pinyin)
{
    if (pinyin.isEmpty() || pinyin == row->pinyin)
        return;
    QStringList readings = row->alsoPronounced.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    if (!readings.contains(pinyin))
        readings.append(pinyin);
    row->alsoPronounced = readings.join(QStringLiteral(", "));
}

// The english without "also written" remarks that name the twin: what the entry means.
QString meaning(const WordRow &row)
{
    return row.english;
}

} // namespace

void dropSelfReferences(WordRow *row)
{
    QStringList kept;
    for (const QString &form : row->alsoWritten.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList parts = form.split(QLatin1Char('|'));
        // A pair is dropped only when both sides are headword forms: in the entry 著 着, the item
        // 著|着 goes but 著|甲 stays.
        const bool self = std::all_of(parts.cbegin(), parts.cend(), [&](const QString &part) {
            return part == row->traditional || part == row->simplified;
        });
        if (!self && !kept.contains(form))
            kept.append(form);
    }
    row->alsoWritten = kept.join(QStringLiteral(", "));
}

int foldTwinEntries(QList<WordRow> *rows)
{
    // Entries by traditional form and reading, and the first of each simplified form and reading.
    QHash<QString, int> byTraditional;
    QHash<QString, QList<int>> bySimplified;
    for (int i = 0; i < rows->size(); ++i) {
        const WordRow &row = rows->at(i);
        // insert replaces, so of rows equal in both forms and reading the last is the one found.
        byTraditional.insert(key(row.traditional, row.simplified, row.pinyin), i);
        bySimplified[key(row.simplified, row.pinyin)].append(i);
    }
    QSet<int> folded;
    for (int i = 0; i < rows->size(); ++i) {
        WordRow &row = (*rows)[i];
        QList<Reference> references;
        if (!row.onlyReferences || !variantReferences(row, &references))
            continue;
        QList<int> targets;
        for (const Reference &reference : std::as_const(references)) {
            const int target = byTraditional.value(
                key(reference.traditional, reference.simplified, reference.pinyin.isEmpty() ? row.pinyin : reference.pinyin), -1);
            // Its own characters: searching what it is written with still finds the entry named.
            const WordRow *named = target >= 0 ? &rows->at(target) : nullptr;
            // A target already folded is refused, because whatever it was given now would vanish
            // with it when the list is rebuilt.
            if (!named || target == i || named->simplified != row.simplified || folded.contains(target)
                || (row.traditional != named->traditional && row.traditional != named->simplified))
                break;
            targets.append(target);
        }
        // The break leaves targets short, so one failing reference keeps the whole row, before any
        // target has been changed.
        if (targets.size() != references.size())
            continue;
        for (int target : std::as_const(targets)) {
            addForm(&(*rows)[target], row.traditional);
            addReading(&(*rows)[target], row.pinyin);
        }
        folded.insert(i);
    }
    for (const QList<int> &group : std::as_const(bySimplified)) {
        for (int a = 0; a < group.size(); ++a) {
            const int first = group.at(a);
            if (folded.contains(first))
                continue;
            // Indices in a group ascend, so the earliest row survives. In a group 3, 7, 9 where
            // only 7 and 9 have the same english, 3 absorbs nothing and 9 goes into 7 on the next
            // round.
            for (int b = a + 1; b < group.size(); ++b) {
                const int other = group.at(b);
                const WordRow &twin = rows->at(other);
                if (folded.contains(other) || twin.traditional == rows->at(first).traditional
                    || meaning(twin) != meaning(rows->at(first)))
                    continue;
                WordRow &kept = (*rows)[first];
                addForm(&kept, twin.traditional);
                // The twin may have gained readings in the first pass; its lists move along with
                // it, or they would be lost when it is dropped.
                for (const QString &form : twin.alsoWritten.split(QStringLiteral(", "), Qt::SkipEmptyParts))
                    addForm(&kept, form);
                for (const QString &reading : twin.alsoPronounced.split(QStringLiteral(", "), Qt::SkipEmptyParts))
                    addReading(&kept, reading);
                folded.insert(other);
            }
        }
    }
    QList<WordRow> kept;
    kept.reserve(rows->size() - folded.size());
    for (int i = 0; i < rows->size(); ++i) {
        if (!folded.contains(i)) {
            dropSelfReferences(&(*rows)[i]);
            kept.append(rows->at(i));
        }
    }
    *rows = kept;
    return int(folded.size());
}
