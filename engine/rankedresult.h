#ifndef RANKEDRESULT_H
#define RANKEDRESULT_H

#include "searchresult.h"

// A result of the ranked search: the entry and what it matched
// ("english", "pinyin", "characters", "measure word", "sentence").
class RankedResult : public SearchResult
{
    Q_OBJECT
    Q_PROPERTY(QString matchKind READ matchKind CONSTANT)

public:
    RankedResult(int wordsKey, const QString &traditional, const QString &simplified,
                 const QString &pinyin, const QString &toneNums, const QString &english,
                 const QString &matchKind)
        : SearchResult(wordsKey, traditional, simplified, pinyin, toneNums, english),
          m_matchKind(matchKind)
    {
    }

    QString matchKind() const { return m_matchKind; }

private:
    const QString m_matchKind;
};

#endif // RANKEDRESULT_H
