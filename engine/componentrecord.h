#ifndef COMPONENTRECORD_H
#define COMPONENTRECORD_H

#include <QString>

class QQmlPropertyMap;

// One character of an entry as the details page lists it: a property map
// with the keys "english", "simplified", "traditional", "pinyin" and
// "toneNums" (keys() lists them in no particular order).
QQmlPropertyMap *makeComponentRecord(const QString &english, const QString &simplified,
                                     const QString &traditional, const QString &pinyin,
                                     const QString &toneNums);

#endif // COMPONENTRECORD_H
