/*
 * Stores one entry's fields at construction; the object gets no QObject parent, so no parent will
 * ever delete it.
 */
#include "searchresult.h"

SearchResult::SearchResult(int wordsKey, const QString &traditional, const QString &simplified,
                           const QString &pinyin, const QString &toneNums, const QString &english)
    : QObject(nullptr),
      m_wordsKey(wordsKey),
      m_traditional(traditional),
      m_simplified(simplified),
      m_pinyin(pinyin),
      m_toneNums(toneNums),
      m_english(english)
{
}
