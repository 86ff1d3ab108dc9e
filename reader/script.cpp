/*
 * Holds one OpenCC handle for the life of each converter and runs every conversion through it,
 * handing the text back as it came when OpenCC fails.
 */
#include "script.h"

#include <opencc/opencc.h>

ScriptConverter::ScriptConverter(Script target)
{
    const char *config = target == Traditional ? "s2t.json" : "t2s.json";
    opencc_t handle = opencc_open(config);
    // opencc_open() reports failure as -1, not null; returning here leaves m_handle null, which
    // the destructor and convert() test.
    if (handle == opencc_t(-1)) {
        m_reason = QStringLiteral("OpenCC cannot load %1: %2")
                       .arg(QString::fromLatin1(config), QString::fromUtf8(opencc_error()));
        return;
    }
    m_handle = handle;
}

ScriptConverter::~ScriptConverter()
{
    if (m_handle)
        opencc_close(opencc_t(m_handle));
}

QString ScriptConverter::convert(const QString &text) const
{
    if (!m_handle || text.isEmpty())
        return text;
    const QByteArray utf8 = text.toUtf8();
    char *converted = opencc_convert_utf8(opencc_t(m_handle), utf8.constData(), size_t(utf8.size()));
    if (!converted)
        return text;
    const QString result = QString::fromUtf8(converted);
    opencc_convert_utf8_free(converted);
    return result;
}
