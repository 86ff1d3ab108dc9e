// buildExtraInfoPayload and buildClassifiersPayload: whatever the entry's
// text, the scene must get JSON that parses and gives the values back.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringList>

#include <cstring>

#include "fuzzinput.h"
#include "payloads.h"
#include "utf16.h"

namespace {

// Whether the JSON parser gave the value back. Lone surrogates become
// U+FFFD in the payload, and QJsonDocument drops a
// U+FEFF that opens a string without escapes (it takes it for a byte order
// mark); both are Qt's reading, not the payload's fault.
bool same(const QString &parsed, const QString &value)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString expected = decoder.decode(replaceLoneSurrogates(value).toUtf8());
    return parsed == expected || (expected.startsWith(QChar(0xFEFF)) && parsed == expected.mid(1));
}

bool same(const QJsonValue &parsed, const QString &value)
{
    return same(parsed.toString(), value);
}

QJsonDocument parse(const QString &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        std::fprintf(stderr, "payload does not parse (%s): %s\n", qPrintable(error.errorString()),
                     payload.toUtf8().constData());
    FUZZ_CHECK(error.error == QJsonParseError::NoError);
    return document;
}

void checkExtraInfo(int wordsKey, const QStringList &fields)
{
    static const QRegularExpression inlineChinese = makeInlineChinesePattern();
    const QString &english = fields.value(0);
    const QString payload = buildExtraInfoPayload(wordsKey, english, fields.value(1), fields.value(2),
                                                  inlineChinese);
    const QJsonObject object = parse(payload).object();
    FUZZ_CHECK(object.value(QLatin1String("wordsKey")).toInt() == wordsKey);

    const QStringList definitions = english.split(QLatin1Char('/'));
    const QJsonArray array = object.value(QLatin1String("english")).toArray();
    FUZZ_CHECK(array.size() == definitions.size());
    for (int i = 0; i < definitions.size(); ++i) {
        const QJsonObject definition = array.at(i).toObject();
        const QString text = definition.value(QLatin1String("english")).toString();
        FUZZ_CHECK(same(text, definitions.at(i)));
        // Every reference is quoted from its own definition.
        for (const QJsonValue reference : definition.value(QLatin1String("inlineChinese")).toArray()) {
            FUZZ_CHECK(!reference.toString().isEmpty());
            FUZZ_CHECK(text.contains(reference.toString()));
        }
    }
    const QJsonObject chinese = object.value(QLatin1String("chinese")).toObject();
    FUZZ_CHECK(same(chinese.value(QLatin1String("alsoWritten")), fields.value(1)));
    FUZZ_CHECK(same(chinese.value(QLatin1String("alsoPronounced")), fields.value(2)));
}

void checkClassifiers(const QStringList &fields)
{
    // Five fields make one measure word; the last one may be short.
    QList<ClassifierItem> items;
    for (int i = 0; i < fields.size(); i += 5) {
        items.append({fields.value(i), fields.value(i + 1), fields.value(i + 2), fields.value(i + 3),
                      fields.value(i + 4)});
    }
    const QJsonArray array = parse(buildClassifiersPayload(items)).array();
    FUZZ_CHECK(array.size() == items.size());
    for (int i = 0; i < items.size(); ++i) {
        const ClassifierItem &item = items.at(i);
        const QJsonObject object = array.at(i).toObject();
        FUZZ_CHECK(same(object.value(QLatin1String("traditional")), item.traditional));
        FUZZ_CHECK(same(object.value(QLatin1String("simplified")), item.simplified));
        FUZZ_CHECK(same(object.value(QLatin1String("pinyin")), item.pinyin));
        FUZZ_CHECK(same(object.value(QLatin1String("toneNums")), item.toneNums));
        FUZZ_CHECK(same(object.value(QLatin1String("english")), classifierEnglish(item.english)));
    }
}

} // namespace

// Input: four bytes of wordsKey, then text whose fields are separated by
// U+001F (a control character, so fields may hold every other one).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t wordsKey = 0;
    if (size >= 4) {
        std::memcpy(&wordsKey, data, 4);
        data += 4;
        size -= 4;
    }
    const QStringList fields = fuzzText(data, size).split(QChar(0x1F));
    checkExtraInfo(wordsKey, fields);
    checkClassifiers(fields);
    return 0;
}
