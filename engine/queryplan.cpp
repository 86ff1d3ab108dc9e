#include "queryplan.h"

#include <QRegularExpression>

#include "fuzzypinyin.h"
#include "querykind.h"
#include "searchtext.h"

namespace {

// A high surrogate counts by itself because characters beyond U+FFFF arrive as two units, neither
// within the ranges tested here.
bool hasChinese(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9fff) || (u >= 0xf900 && u <= 0xfaff) || c.isHighSurrogate())
            return true;
    }
    return false;
}

// Tone digits right after a letter ("hao3") or tone-marked vowels.
bool hasTones(const QString &text)
{
    // The lookahead rejects longer numbers: in "b12" the 1 follows a letter but precedes another
    // digit. The colon admits "lu:4".
    static const QRegularExpression digits(QStringLiteral("[a-zA-Z:\\x{00fc}][1-5](?![0-9])"));
    static const QRegularExpression marks = makeToneMarkPattern();
    const QString composed = text.toLower().normalized(QString::NormalizationForm_C);
    return composed.contains(digits) || composed.contains(marks);
}

// Only the characters: spaces and punctuation between them are dropped.
QString chineseOnly(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Surrogate halves are tested one unit at a time and must both be kept, or a rare
        // character would be broken.
        if (c.isLetterOrNumber() || c.isSurrogate())
            out.append(c);
    }
    return out;
}

// The text as tone-marked or tone-numbered pinyin reads it: letters, tones
// and spaces; apostrophes and other punctuation dropped ("xi1'an1", "duo1shao3?").
QString withoutPunctuation(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    for (int i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        const bool umlautColon = c == QLatin1Char(':') && i > 0 && decomposed.at(i - 1).toLower() == QLatin1Char('u');
        if (c.isLetterOrNumber() || c.isSpace() || c.category() == QChar::Mark_NonSpacing || umlautColon)
            out.append(c);
    }
    return out.normalized(QString::NormalizationForm_C);
}

// The typed letters with a space wherever the learner ended a syllable.
QString spacedAtBoundaries(const TypedPinyin &typed)
{
    QString spaced = typed.key();
    for (int i = int(typed.boundaries.size()) - 1; i >= 0; --i)
        spaced.insert(typed.boundaries.at(i), QLatin1Char(' '));
    return spaced;
}

void planPinyin(const QString &text, QueryPlan *plan)
{
    if (hasTones(text)) {
        static const QRegularExpression cjk = makeCjkPattern();
        static const QRegularExpression digit = makeToneDigitPattern();
        static const QRegularExpression mark = makeToneMarkPattern();
        const ChineseQuery query = classifyChineseQuery(withoutPunctuation(text), cjk, digit, mark);
        plan->markedPinyin = query.term;
    }
    plan->typedPinyin = readTypedPinyin(text);
    const PinyinReading reading = readPinyin(spacedAtBoundaries(plan->typedPinyin));
    plan->tonelessPinyin = plan->typedPinyin.key();
    plan->pinyinIsSyllables = reading.valid;
    plan->pinyinLastPartial = reading.valid && reading.lastIsPartial;
    plan->pinyinIsFuzzy = !reading.valid && readsAsFuzzyPinyin(plan->typedPinyin);
}

void planEnglish(const QString &text, QueryPlan *plan)
{
    plan->english = normalizeEnglish(text);
    // Brackets hold remarks in a sense, but a query that is all bracketed
    // ("(coffee)") means its words.
    if (plan->english.isEmpty()) {
        static const QRegularExpression brackets(QStringLiteral("[()\\[\\]{}（）]"));
        plan->english = normalizeEnglish(QString(text).replace(brackets, QStringLiteral(" ")));
    }
    plan->englishWords = englishWords(plan->english);
    plan->englishVerb = !plan->english.isEmpty() && asksForVerb(text);
    plan->englishNoun = !plan->english.isEmpty() && asksForNoun(text);
}

} // namespace

QString boundedQuery(const QString &text)
{
    if (text.size() <= kMaxQueryLength)
        return text;
    const bool splitsPair = text.at(kMaxQueryLength - 1).isHighSurrogate();
    return text.left(splitsPair ? kMaxQueryLength - 1 : kMaxQueryLength);
}

QueryPlan planQuery(const QString &text, SearchMode mode)
{
    QueryPlan plan;
    // Full-width letters, digits, colon and space (ｎｉｈａｏ, CL：张, 中　国)
    // are what a Chinese keyboard left switched on sends: read them as the
    // ordinary ones.
    const QString query = boundedQuery(boundedQuery(text).normalized(QString::NormalizationForm_KC)).simplified();
    if (query.isEmpty())
        return plan;

    static const QRegularExpression measure(QStringLiteral("^cl\\s*[:：]\\s*"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = measure.match(query);
    if (hasChinese(query)) {
        if (m.hasMatch())
            plan.measureWord = chineseOnly(query.mid(m.capturedLength()));
        else
            plan.characters = chineseOnly(query);
        return plan;
    }

    // A measure word typed in pinyin ("CL:zhang1", "cl:tiao"): learners
    // who know how it sounds but not how it is written.
    if (m.hasMatch()) {
        QueryPlan reading;
        planPinyin(query.mid(m.capturedLength()), &reading);
        if (reading.pinyinIsSyllables && !reading.pinyinLastPartial) {
            plan.measureWordReading = query.mid(m.capturedLength());
            return plan;
        }
    }

    const bool tones = hasTones(query);
    switch (mode) {
    case SearchMode::English:
        planEnglish(query, &plan);
        break;
    case SearchMode::Chinese:
        planPinyin(query, &plan);
        break;
    case SearchMode::Auto:
        // Typed tones can only mean pinyin.
        if (!tones)
            planEnglish(query, &plan);
        planPinyin(query, &plan);
        if (!tones && !plan.pinyinIsSyllables && !plan.pinyinIsFuzzy) {
            plan.tonelessPinyin.clear();
            plan.typedPinyin = TypedPinyin();
        }
        break;
    }
    return plan;
}
