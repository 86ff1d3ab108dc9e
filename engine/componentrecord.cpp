#include "componentrecord.h"

#include <QQmlPropertyMap>

QQmlPropertyMap *makeComponentRecord(const QString &english, const QString &simplified,
                                     const QString &traditional, const QString &pinyin,
                                     const QString &toneNums)
{
    // One insert of all five keys: each insert of a new key rebuilds the
    // map's meta-object, so this builds it once instead of five times. The
    // keys then come out of keys() in hash order; QML and value() read them
    // by name.
    auto *record = new QQmlPropertyMap;
    record->insert(QVariantHash{{QStringLiteral("english"), english},
                                {QStringLiteral("simplified"), simplified},
                                {QStringLiteral("traditional"), traditional},
                                {QStringLiteral("pinyin"), pinyin},
                                {QStringLiteral("toneNums"), toneNums}});
    return record;
}
