/*
 * Builds the property maps that describe one character each, either on the spot or from a small
 * stock of blank ones. take() draws from the stock and falls back to building when it is empty;
 * refill() tops it up, and the caller decides when.
 */
#include "componentrecord.h"

#include <QQmlPropertyMap>

namespace {

// Fills the five keys in their order; on a new map this also creates them.
void fillRecord(QQmlPropertyMap *record, const QString &english, const QString &simplified,
                const QString &traditional, const QString &pinyin, const QString &toneNums)
{
    record->insert(QStringLiteral("english"), english);
    record->insert(QStringLiteral("simplified"), simplified);
    record->insert(QStringLiteral("traditional"), traditional);
    record->insert(QStringLiteral("pinyin"), pinyin);
    record->insert(QStringLiteral("toneNums"), toneNums);
}

} // namespace

QQmlPropertyMap *makeComponentRecord(const QString &english, const QString &simplified,
                                     const QString &traditional, const QString &pinyin,
                                     const QString &toneNums)
{
    // Made without a parent, so whoever receives the record has to see to its deletion.
    auto *record = new QQmlPropertyMap;
    fillRecord(record, english, simplified, traditional, pinyin, toneNums);
    return record;
}

ComponentRecordPool::~ComponentRecordPool()
{
    // Deletes the unused records; those taken have left the list.
    qDeleteAll(m_ready);
}

QQmlPropertyMap *ComponentRecordPool::take(const QString &english, const QString &simplified,
                                           const QString &traditional, const QString &pinyin,
                                           const QString &toneNums)
{
    if (m_ready.isEmpty())
        return makeComponentRecord(english, simplified, traditional, pinyin, toneNums);
    QQmlPropertyMap *record = m_ready.takeLast();
    fillRecord(record, english, simplified, traditional, pinyin, toneNums);
    return record;
}

void ComponentRecordPool::refill()
{
    // Empty values still create the five keys, which is the costly part.
    while (!full())
        m_ready.append(makeComponentRecord(QString(), QString(), QString(), QString(), QString()));
}
