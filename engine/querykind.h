#ifndef QUERYKIND_H
#define QUERYKIND_H

#include <QRegularExpression>
#include <QString>

// What a Chinese-side query is and the full-text term it searches with.
struct ChineseQuery
{
    enum Kind {
        MeasureWord,     // "CL:" + characters: classifiers column, prefix term
        Characters,      // simplified column, then traditional; prefix term
        SpacelessPinyin, // tone numbers (converted) or tone marks
        TonelessPinyin,  // no tones; "ü", "u:" and "v" all read as "u"
    };
    Kind kind;
    QString term;
};

// The three patterns the engine matches queries with.
QRegularExpression makeToneMarkPattern();
QRegularExpression makeCjkPattern();
QRegularExpression makeToneDigitPattern();

// Classifies a query exactly as received (lone surrogates aside, which
// become U+FFFD) and builds its term. The patterns
// are the engine's own, passed in so the rules have one home.
ChineseQuery classifyChineseQuery(const QString &search, const QRegularExpression &cjkPattern,
                                  const QRegularExpression &toneDigitPattern,
                                  const QRegularExpression &toneMarkPattern);

#endif // QUERYKIND_H
