#ifndef UTF16_H
#define UTF16_H

#include <QString>

// Text from outside (the scene, a file) may hold a surrogate without its
// pair. Regular expressions refuse such a string outright, so "\uD800好"
// would not count as Chinese and a definition would lose its references:
// each lone surrogate becomes U+FFFD before any pattern sees the text.
// Well-formed text is returned as it is, without a copy.
inline QString replaceLoneSurrogates(const QString &text)
{
    QString result = text;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        result[i] = QChar(QChar::ReplacementCharacter);
    }
    return result;
}

#endif // UTF16_H
