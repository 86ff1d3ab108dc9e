#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The first byte picks how the rest becomes text: as UTF-8 (what a keyboard
// sends) or as raw UTF-16 code units, which also reach lone surrogates and
// other text no UTF-8 decoder would produce.
inline QString fuzzText(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    if (data[0] & 1)
        return QString(reinterpret_cast<const QChar *>(rest), length / 2);
    return QString::fromUtf8(rest, length);
}

// A property that failed: report it and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,      \
                         #condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

#endif // FUZZINPUT_H
