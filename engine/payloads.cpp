/*
 * Assembles JSON by joining strings, and picks which of several dictionary rows best describes a
 * measure word. Both payload builders pass their text values through jsonEscaped, while keys and
 * punctuation are literals written in place. ClassifierChoice takes rows through offer until that
 * returns false, then chosen gives the result. The classifiers payload narrows each item's English
 * with classifierEnglish before escaping it.
 */
#include "payloads.h"

#include <QStringList>

#include <algorithm>

#include "utf16.h"

QString jsonEscaped(const QString &text)
{
    // Every value of a payload passes here, so here a lone surrogate (which
    // UTF-8 cannot carry and the reference pattern would refuse) becomes
    // U+FFFD, before the pattern sees the text.
    const QString value = replaceLoneSurrogates(text);
    // Fast path: most values need nothing, and then stay the same string.
    bool clean = true;
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c.unicode() < 0x20) {
            clean = false;
            break;
        }
    }
    // QString shares its data implicitly, so this return copies no characters.
    if (clean)
        return value;

    QString out;
    // The 8 spare places cover a few escapes; with more of them the string simply grows.
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

namespace {

// Whether the text holds a character the reference pattern starts with;
// most definitions hold none, and a scan costs far less than a match.
bool hasPatternIdeograph(const QString &text)
{
    // This range has to match the one in makeInlineChinesePattern: an ideograph accepted only
    // there would never reach the pattern, and its reference would be lost.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fa5; });
}

} // namespace

// Group 1 spans the whole match, and buildExtraInfoPayload reads captured(1), so any group added
// must come after it or capture nothing.
QRegularExpression makeInlineChinesePattern()
{
    // The pair is tried first so that "A|B" is one reference, not "A" then "B".
    return QRegularExpression(QStringLiteral(
        "([\\x{4e00}-\\x{9fa5}]+\\|[\\x{4e00}-\\x{9fa5}]+|[\\x{4e00}-\\x{9fa5}]+)"));
}

QString buildExtraInfoPayload(int wordsKey, const QString &english, const QString &alsoWritten,
                              const QString &alsoPronounced,
                              const QRegularExpression &inlineChinesePattern)
{
    QString definitions = QStringLiteral("[");
    // Empty parts are kept, so an empty text still yields one definition, with empty "english" and
    // no references.
    const QStringList parts = english.split(QLatin1Char('/'));
    for (int j = 0; j < parts.size(); ++j) {
        // References are searched in the escaped text. Escaping alters neither ideographs nor "|",
        // so the same runs are found, and they can be inserted below without a second escaping.
        const QString escaped = jsonEscaped(parts.at(j));
        if (j > 0)
            definitions += QLatin1Char(',');
        definitions += QLatin1String("{ \"english\": \"");
        definitions += escaped;
        definitions += QLatin1String("\", \"inlineChinese\": [");
        bool first = true;
        // A default-constructed iterator has no matches, so the loop is skipped and the array
        // stays empty. With a match, "variant of 個|个" gives the single reference "個|个".
        QRegularExpressionMatchIterator it = hasPatternIdeograph(escaped)
                                                 ? inlineChinesePattern.globalMatch(escaped)
                                                 : QRegularExpressionMatchIterator();
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (!first)
                definitions += QLatin1Char(',');
            first = false;
            definitions += QLatin1Char('"');
            definitions += match.captured(1);
            definitions += QLatin1Char('"');
        }
        definitions += QLatin1String("]}");
    }
    definitions += QLatin1Char(']');

    QString payload;
    // Only a size estimate, taken before the last two values are escaped; longer text still fits
    // by reallocating.
    payload.reserve(definitions.size() + alsoWritten.size() + alsoPronounced.size() + 96);
    payload += QLatin1String("{\"wordsKey\": ");
    payload += QString::number(wordsKey);
    payload += QLatin1String(",\n\"english\": ");
    payload += definitions;
    payload += QLatin1String(",\n\"chinese\": {\n \"alsoWritten\": \"");
    payload += jsonEscaped(alsoWritten);
    payload += QLatin1String("\", \n \"alsoPronounced\": \"");
    payload += jsonEscaped(alsoPronounced);
    payload += QLatin1String("\"\n}\n}");
    return payload;
}

QString classifierEnglish(const QString &english)
{
    QStringList classifierParts;
    const QStringList parts = english.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // The match is case-sensitive and at the very start of the part: in "individual/classifier
        // for people" only the second part is kept, but "(classifier ...)" would not count.
        if (part.startsWith(QLatin1String("classifier")))
            classifierParts.append(part);
    }
    if (classifierParts.isEmpty())
        return english;
    return classifierParts.join(QLatin1String(";  "));
}

// Offered "individual", then "(classifier used before a noun)", then "classifier for people", this
// returns true, true, false, and the third row is chosen.
bool ClassifierChoice::offer(const ClassifierItem &row)
{
    static const QString classifierFor = QStringLiteral("classifier for");
    static const QString classifierWord = QStringLiteral("classifier");
    if (m_done)
        return false;
    // Empty English stands for "not set yet", so a first row without English is replaced by the
    // next one offered.
    if (m_first.english.isEmpty())
        m_first = row;
    // Must come before the test below: once m_done is set, chosen returns m_last as the winning
    // row, and the early return above keeps later rows from overwriting it.
    m_last = row;
    if (row.english.contains(classifierFor)) {
        m_done = true;
        return false;
    }
    // Keeps the first mention only, and the search goes on, since a later "classifier for" row
    // still beats it.
    if (m_mentionsClassifier.english.isEmpty() && row.english.contains(classifierWord))
        m_mentionsClassifier = row;
    return true;
}

ClassifierItem ClassifierChoice::chosen() const
{
    if (m_done)
        return m_last;
    if (!m_mentionsClassifier.english.isEmpty())
        return m_mentionsClassifier;
    // Reached when no row mentions a classifier; if nothing was offered, both members are still
    // empty.
    return m_fallback == FirstOffered ? m_first : m_last;
}

QString buildClassifiersPayload(const QList<ClassifierItem> &items)
{
    QString payload = QStringLiteral("[");
    for (int i = 0; i < items.size(); ++i) {
        const ClassifierItem &item = items.at(i);
        if (i > 0)
            payload += QLatin1String(", ");
        payload += QLatin1String("{ \"traditional\": \"");
        payload += jsonEscaped(item.traditional);
        payload += QLatin1String("\", \"simplified\": \"");
        payload += jsonEscaped(item.simplified);
        payload += QLatin1String("\", \"pinyin\": \"");
        payload += jsonEscaped(item.pinyin);
        payload += QLatin1String("\", \"toneNums\": \"");
        payload += jsonEscaped(item.toneNums);
        payload += QLatin1String("\", \"english\": \"");
        // Narrowed only on output, so the item itself keeps its whole English.
        payload += jsonEscaped(classifierEnglish(item.english));
        payload += QLatin1String("\" }");
    }
    payload += QLatin1Char(']');
    return payload;
}
