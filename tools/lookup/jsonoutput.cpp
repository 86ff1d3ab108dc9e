/*
 * Writes search results, character details and detail payloads as JSON, one compact object a line.
 * The three print functions build a QJsonObject from their own kind of input and hand it to
 * printLine. Tone numbers arrive as comma-separated text and leave as arrays: results convert
 * their one field directly, while components and payloads go through a recursive pass, since the
 * field may sit at any depth there.
 */
#include "jsonoutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlPropertyMap>
#include <QTextStream>

#include "qobjectlistmodel.h"
#include "searchresult.h"

namespace {

void printLine(QTextStream &out, const QJsonObject &object)
{
    // The compact form has no line breaks of its own, and those inside strings are escaped, so a
    // reader can split the output at newlines.
    out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
}

// "3,4" becomes [3,4] and empty text an empty array; a piece that is not a number becomes 0.
QJsonArray toneNumbers(const QString &toneNums)
{
    QJsonArray tones;
    for (const QString &tone : toneNums.split(QLatin1Char(','), Qt::SkipEmptyParts))
        tones.append(tone.toInt());
    return tones;
}

// Every "toneNums" under `value`, as the results print them: an array of
// numbers, never the payload's "3,4" text.
QJsonValue withToneArrays(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(withToneArrays(item));
        return array;
    }
    if (!value.isObject())
        return value;
    // toObject() gives a copy, so the edits below reach the caller only through the returned
    // object.
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Only text is converted. A "toneNums" that is already an array takes the other branch and
        // comes back with the same numbers.
        if (it.key() == QLatin1String("toneNums") && it.value().isString())
            it.value() = toneNumbers(it.value().toString());
        else
            it.value() = withToneArrays(it.value());
    }
    return object;
}

// Empty parts are dropped, so "/to go/to walk/" gives ["to go","to walk"] without blank
// definitions at the ends.
QJsonArray definitions(const QString &english)
{
    return QJsonArray::fromStringList(english.split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

} // namespace

void printResultsJson(QTextStream &out, QObjectListModel *results)
{
    for (int i = 0; i < results->count(); ++i) {
        const auto *r = qobject_cast<const SearchResult *>(results->get(i));
        if (!r)
            continue;
        printLine(out, {{"wordsKey", r->wordsKey()},
                        {"simplified", r->simplified()},
                        {"traditional", r->traditional()},
                        {"pinyin", r->pinyin()},
                        {"toneNums", toneNumbers(r->toneNums())},
                        {"english", definitions(r->english())}});
    }
    out.flush();
}

void printComponentsJson(QTextStream &out, QObjectListModel *components)
{
    for (int i = 0; i < components->count(); ++i) {
        const auto *record = qobject_cast<const QQmlPropertyMap *>(components->get(i));
        if (!record)
            continue;
        QJsonObject component;
        for (const QString &key : record->keys())
            component.insert(key, QJsonValue::fromVariant(record->value(key)));
        printLine(out, {{"component", withToneArrays(component)}});
    }
    out.flush();
}

void printPayloadJson(QTextStream &out, const char *name, const QVariant &payload)
{
    // Text that does not parse gives a null document, neither array nor object, and is then
    // printed as a plain JSON string under the name.
    const QJsonDocument document = QJsonDocument::fromJson(payload.toString().toUtf8());
    const QJsonValue value = document.isArray() ? QJsonValue(document.array())
                             : document.isObject() ? QJsonValue(document.object())
                                                   : QJsonValue(payload.toString());
    printLine(out, {{QLatin1String(name), withToneArrays(value)}});
}
