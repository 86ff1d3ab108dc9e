/*
 * Wraps one dictionary entry as a QObject whose fields bindings can read as properties. The
 * constructor fills the members and the getters hand back copies; with no setters and no signals,
 * the values stay as built.
 */
#ifndef SEARCHRESULT_H
#define SEARCHRESULT_H

#include <QObject>
#include <QString>

// One dictionary entry as the scene sees it; immutable after construction,
// so the GUI thread may read it without synchronisation.
class SearchResult : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int wordsKey READ wordsKey CONSTANT)
    Q_PROPERTY(QString traditional READ traditional CONSTANT)
    Q_PROPERTY(QString simplified READ simplified CONSTANT)
    Q_PROPERTY(QString pinyin READ pinyin CONSTANT)
    Q_PROPERTY(QString toneNums READ toneNums CONSTANT)
    Q_PROPERTY(QString english READ english CONSTANT)

public:
    SearchResult(int wordsKey, const QString &traditional, const QString &simplified,
                 const QString &pinyin, const QString &toneNums, const QString &english);

    int wordsKey() const { return m_wordsKey; }
    QString traditional() const { return m_traditional; }
    QString simplified() const { return m_simplified; }
    QString pinyin() const { return m_pinyin; }
    QString toneNums() const { return m_toneNums; }
    QString english() const { return m_english; }

private:
    // Const members enforce what CONSTANT promises above. A property without a notify signal
    // leaves bindings stale if its value moves, so a field that may change needs both a signal and
    // a new threading rule.
    const int m_wordsKey;
    const QString m_traditional;
    const QString m_simplified;
    const QString m_pinyin;
    const QString m_toneNums;
    const QString m_english;
};

#endif // SEARCHRESULT_H
