/*
 * Pins the text of the two JSON payloads that describe a dictionary entry, and of the helpers that
 * escape values and pick out classifier definitions. Most cases compare the output character for
 * character, spaces and line breaks included, so a change of layout fails here even when the JSON
 * stays valid. Cases with awkward values are parsed back with Qt's JSON reader instead, which
 * shows that escaping loses nothing.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>

#include "payloads.h"

namespace {

// The pattern is built on the first call and reused by later ones. Left-out arguments give empty
// alsoWritten and alsoPronounced values.
std::string extraInfo(int key, const QString &english, const QString &alsoWritten = QString(),
                      const QString &alsoPronounced = QString())
{
    static const QRegularExpression pattern = makeInlineChinesePattern();
    return buildExtraInfoPayload(key, english, alsoWritten, alsoPronounced, pattern).toStdString();
}

// The definitions array of a payload: the text between "english": and the next line.
std::string definitions(const std::string &payload)
{
    // 11 is the length of the text searched for, quotes, colon and trailing space included, so
    // start lands on the opening bracket. The first hit is the outer key, because only wordsKey
    // comes before it.
    const auto start = payload.find("\"english\": ") + 11;
    return payload.substr(start, payload.find(",\n\"chinese\"") - start);
}

bool parses(const QString &json)
{
    // fromJson does not throw; a failure shows only in this object.
    QJsonParseError error;
    QJsonDocument::fromJson(json.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

TEST(ExtraInfoPayload, MatchesTheWorkedExample)
{
    // The slashes give three definitions. The last one holds a pair joined by a bar and a single
    // quoted character, so its list has two entries, 離開|离开 and 走. The quotes around 走 are escaped
    // in the definition and left out of the list.
    EXPECT_EQ(extraInfo(42, QStringLiteral("to go/to leave/see 離開|离开 and \"走\"")),
              "{\"wordsKey\": 42,\n"
              "\"english\": [{ \"english\": \"to go\", \"inlineChinese\": []},"
              "{ \"english\": \"to leave\", \"inlineChinese\": []},"
              "{ \"english\": \"see 離開|离开 and \\\"走\\\"\", \"inlineChinese\": [\"離開|离开\",\"走\"]}],\n"
              "\"chinese\": {\n"
              " \"alsoWritten\": \"\", \n"
              " \"alsoPronounced\": \"\"\n"
              "}\n"
              "}");
}

TEST(ExtraInfoPayload, DefinitionsAndReferences)
{
    // An empty text still makes one definition, and a slash at either end makes an empty one: "/to
    // go/" splits into "", "to go" and "". A bar counts only between ideographs, so "a|b" has no
    // references.
    const struct
    {
        const char *english;
        const char *array;
    } cases[] = {
        {"", R"([{ "english": "", "inlineChinese": []}])"},
        {"/to go/",
         R"([{ "english": "", "inlineChinese": []},{ "english": "to go", "inlineChinese": []},{ "english": "", "inlineChinese": []}])"},
        {"蘋果|苹果", R"([{ "english": "蘋果|苹果", "inlineChinese": ["蘋果|苹果"]}])"},
        // Three runs: the pair wins first, the third stands alone.
        {"甲|乙|丙", R"([{ "english": "甲|乙|丙", "inlineChinese": ["甲|乙","丙"]}])"},
        {"蘋果 then 走", R"([{ "english": "蘋果 then 走", "inlineChinese": ["蘋果","走"]}])"},
        // U+3007 and U+9FA6 lie outside the range and end a run.
        {"一〇二", R"([{ "english": "一〇二", "inlineChinese": ["一","二"]}])"},
        {"龥龦", R"([{ "english": "龥龦", "inlineChinese": ["龥"]}])"},
        {"a|b", R"([{ "english": "a|b", "inlineChinese": []}])"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(definitions(extraInfo(1, QString::fromUtf8(c.english))), std::string(c.array))
            << "english: " << c.english;
}

// A surrogate without its pair would make the pattern refuse the whole text.
TEST(ExtraInfoPayload, LoneSurrogateKeepsTheReferences)
{
    // toStdString() would itself write U+FFFD for the lone surrogate, so the telling part is the
    // filled reference list: it shows the replacement was made before the pattern ran.
    const QString english = QString(QChar(0xD800)) + QStringLiteral(" see 蘋果|苹果");
    EXPECT_EQ(definitions(extraInfo(1, english)),
              std::string(R"([{ "english": ")") + "\xEF\xBF\xBD" // U+FFFD
                  + R"( see 蘋果|苹果", "inlineChinese": ["蘋果|苹果"]}])");
}

TEST(ExtraInfoPayload, EscapesEveryValueAsJson)
{
    // Backslashes, control characters and quotes would break the scene's parse.
    const QString payload = QString::fromStdString(
        extraInfo(7, QStringLiteral("a \\ b/tab\there/\"q\""), QStringLiteral("x\"y\\z"),
                  QStringLiteral("line\nbreak")));
    // Stops the test here on bad JSON, since the lookups below would only find empty values and
    // add noise.
    ASSERT_TRUE(parses(payload)) << payload.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(payload.toUtf8()).object();
    // The text splits at its two slashes before escaping, so index 0 is the part up to "b" and
    // index 1 the part with the tab.
    EXPECT_EQ(object.value("english").toArray().at(0).toObject().value("english").toString(),
              QStringLiteral("a \\ b"));
    EXPECT_EQ(object.value("english").toArray().at(1).toObject().value("english").toString(),
              QStringLiteral("tab\there"));
    EXPECT_EQ(object.value("chinese").toObject().value("alsoWritten").toString(),
              QStringLiteral("x\"y\\z"));
    EXPECT_EQ(object.value("chinese").toObject().value("alsoPronounced").toString(),
              QStringLiteral("line\nbreak"));
}

TEST(ClassifierEnglish, TakesTheClassifierParts)
{
    // Parts between slashes that describe a classifier are kept and joined by a semicolon and two
    // spaces. In the second case "position" and "location" fall away and two parts remain. The
    // phrase may also stand inside a part, as in "general classifier for people".
    const struct
    {
        const char *english;
        const char *expected;
    } cases[] = {
        {"individual/this/that/size/classifier for people or objects in general",
         "classifier for people or objects in general"},
        {"position/location/classifier for people (honorific)/classifier for seats",
         "classifier for people (honorific);  classifier for seats"},
        {"general classifier for people", "general classifier for people"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classifierEnglish(QString::fromUtf8(c.english)).toStdString(), std::string(c.expected));
}

TEST(ClassifiersPayload, MatchesTheWorkedExample)
{
    // The items are filled by position: traditional, simplified, pinyin, toneNums, english. All
    // are strings, so a swapped pair would compile and show up only in the output.
    const QList<ClassifierItem> items = {
        {QStringLiteral("個"), QStringLiteral("个"), QStringLiteral("gè"), QStringLiteral("4"),
         QStringLiteral("individual/this/that/size/classifier for people or objects in general")},
        {QStringLiteral("位"), QStringLiteral("位"), QStringLiteral("wèi"), QStringLiteral("4"),
         QStringLiteral("position/location/classifier for people (honorific)/classifier for seats")},
    };
    EXPECT_EQ(buildClassifiersPayload(items).toStdString(),
              "[{ \"traditional\": \"個\", \"simplified\": \"个\", \"pinyin\": \"gè\", \"toneNums\": \"4\", "
              "\"english\": \"classifier for people or objects in general\" }, "
              "{ \"traditional\": \"位\", \"simplified\": \"位\", \"pinyin\": \"wèi\", \"toneNums\": \"4\", "
              "\"english\": \"classifier for people (honorific);  classifier for seats\" }]");
    // No items still give an array, so a reader needs no special case.
    EXPECT_EQ(buildClassifiersPayload({}).toStdString(), "[]");
}

TEST(ClassifiersPayload, EscapedValuesStillParse)
{
    // The trailing backslash is the hard case: unescaped, it would escape the closing quote and
    // run the value into the next key.
    const QList<ClassifierItem> items = {
        {QStringLiteral(" \"個\\"), QStringLiteral("个\t"), QStringLiteral("gè"), QStringLiteral("4"),
         QStringLiteral("classifier for \"things\"")},
    };
    const QString payload = buildClassifiersPayload(items);
    ASSERT_TRUE(parses(payload)) << payload.toStdString();
    const QJsonObject item = QJsonDocument::fromJson(payload.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(item.value("traditional").toString(), QStringLiteral(" \"個\\"));
    EXPECT_EQ(item.value("english").toString(), QStringLiteral("classifier for \"things\""));
}

TEST(JsonEscaped, LeavesCleanTextAlone)
{
    // Slashes and non-ASCII letters may stand in a JSON string as they are, so they must come
    // through unchanged.
    EXPECT_EQ(jsonEscaped(QStringLiteral("nǐ hǎo / 你好")), QStringLiteral("nǐ hǎo / 你好"));
    // U+0001 has no short escape and takes the six-character form, while the return, backspace and
    // form feed below have two-character ones.
    EXPECT_EQ(jsonEscaped(QString(QChar(0x01))), QStringLiteral("\\u0001"));
    EXPECT_EQ(jsonEscaped(QStringLiteral("\r\b\f")), QStringLiteral("\\r\\b\\f"));
}

} // namespace
