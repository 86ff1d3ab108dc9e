#ifndef PAYLOADS_H
#define PAYLOADS_H

#include <QList>
#include <QRegularExpression>
#include <QString>

// The JSON texts the details page parses. Every inserted value is escaped
// as JSON requires, and a lone surrogate in it becomes U+FFFD; text without
// quotes, backslashes, control characters or lone surrogates goes in unchanged.
QString jsonEscaped(const QString &value);

// An inline Chinese reference: a run of ideographs, or two runs joined by
// "|" (traditional|simplified); the pair wins over the single run.
QRegularExpression makeInlineChinesePattern();

// {"wordsKey": N, "english": [definitions with their references],
//  "chinese": {"alsoWritten", "alsoPronounced"}}
QString buildExtraInfoPayload(int wordsKey, const QString &english, const QString &alsoWritten,
                              const QString &alsoPronounced,
                              const QRegularExpression &inlineChinesePattern);

// The "classifier ..." parts of an English text joined by ";  ", or the
// whole text when no part begins with "classifier".
QString classifierEnglish(const QString &english);

struct ClassifierItem
{
    QString traditional; // the measure word as stored on the entry
    QString simplified;
    QString pinyin;
    QString toneNums;
    QString english; // the chosen row's whole English
};

// Of the entries written as one measure word, offered most common first, the
// one that describes it as a measure word: the first "classifier for" row,
// else the first that mentions "classifier" (個 "(classifier used before a
// noun ...)"), else the last one offered (or the first, the most common).
class ClassifierChoice
{
public:
    enum Fallback { LastOffered, FirstOffered };
    explicit ClassifierChoice(Fallback fallback = LastOffered) : m_fallback(fallback) {}

    // False once the choice is made: the rest need not be offered.
    bool offer(const ClassifierItem &row);
    // Empty english when nothing was offered.
    ClassifierItem chosen() const;

private:
    const Fallback m_fallback;
    ClassifierItem m_first;
    ClassifierItem m_last;
    ClassifierItem m_mentionsClassifier;
    bool m_done = false;
};

// [{ "traditional": ..., "english": <classifier English> }, ...]
QString buildClassifiersPayload(const QList<ClassifierItem> &items);

#endif // PAYLOADS_H
