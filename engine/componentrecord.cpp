#include "componentrecord.h"

#include <QQmlPropertyMap>

QQmlPropertyMap *makeComponentRecord(const QString &english, const QString &simplified,
                                     const QString &traditional, const QString &pinyin,
                                     const QString &toneNums)
{
    auto *record = new QQmlPropertyMap;
    record->insert(QStringLiteral("english"), english);
    record->insert(QStringLiteral("simplified"), simplified);
    record->insert(QStringLiteral("traditional"), traditional);
    record->insert(QStringLiteral("pinyin"), pinyin);
    record->insert(QStringLiteral("toneNums"), toneNums);
    return record;
}
