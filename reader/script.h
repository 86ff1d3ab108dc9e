#ifndef READER_SCRIPT_H
#define READER_SCRIPT_H

#include <QString>

// Simplified and traditional Chinese through OpenCC, phrase by phrase (so
// 头发 becomes 頭髮 and 发展 發展, which a character table cannot tell apart).
// Not thread-safe: one converter per thread.
class ScriptConverter
{
public:
    enum Script { Simplified, Traditional };
    explicit ScriptConverter(Script target);
    ~ScriptConverter();
    ScriptConverter(const ScriptConverter &) = delete;
    ScriptConverter &operator=(const ScriptConverter &) = delete;

    // False when OpenCC or its data is missing; reason() says why.
    bool available() const { return m_handle != nullptr; }
    QString reason() const { return m_reason; }
    // The text converted; unchanged when the converter is unavailable.
    QString convert(const QString &text) const;

private:
    void *m_handle = nullptr;
    QString m_reason;
};

#endif // READER_SCRIPT_H
