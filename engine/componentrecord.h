#ifndef COMPONENTRECORD_H
#define COMPONENTRECORD_H

#include <QList>
#include <QString>

class QQmlPropertyMap;

// One character of an entry as the details page lists it: a property map
// with the keys "english", "simplified", "traditional", "pinyin" and
// "toneNums", inserted in that order (keys() lists them so).
QQmlPropertyMap *makeComponentRecord(const QString &english, const QString &simplified,
                                     const QString &traditional, const QString &pinyin,
                                     const QString &toneNums);

// Component records made ahead of need, in the engine thread's idle time.
// Each new key of a property map rebuilds its meta-object, which makes a
// record cost more than the character's own lookup; a record from the pool
// already has its five keys and only takes the values. Used by one thread,
// the one that made the records.
class ComponentRecordPool
{
public:
    // Enough for a word of four characters; longer words make the rest at once.
    static constexpr int kSize = 4;

    ComponentRecordPool() = default;
    ComponentRecordPool(const ComponentRecordPool &) = delete;
    ComponentRecordPool &operator=(const ComponentRecordPool &) = delete;
    ~ComponentRecordPool();

    // A record with these values, taken from the pool or made now. The
    // caller owns it.
    QQmlPropertyMap *take(const QString &english, const QString &simplified, const QString &traditional,
                          const QString &pinyin, const QString &toneNums);
    // Makes records until kSize are ready.
    void refill();
    bool full() const { return m_ready.size() >= kSize; }

private:
    QList<QQmlPropertyMap *> m_ready;
};

#endif // COMPONENTRECORD_H
