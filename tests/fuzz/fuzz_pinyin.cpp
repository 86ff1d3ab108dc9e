// numberedPinyinToToneMarks on arbitrary text.
#include <QStringList>

#include "fuzzinput.h"
#include "pinyin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzzText(data, size);
    const QString output = numberedPinyinToToneMarks(input);

    // Syllables are rewritten one by one: the spaces between them stay, and
    // a syllable only ever loses its tone digit.
    QString spelled = input;
    spelled.replace(QStringLiteral("u:"), QStringLiteral("ü"));
    spelled.replace(QLatin1Char('v'), QStringLiteral("ü"));
    const QStringList before = spelled.split(QLatin1Char(' '));
    const QStringList after = output.split(QLatin1Char(' '));
    FUZZ_CHECK(before.size() == after.size());
    for (int i = 0; i < before.size(); ++i) {
        const QString &syllable = before.at(i);
        const int tone = syllable.isEmpty() ? -1 : syllable.back().digitValue();
        const bool marked = tone >= 1 && tone <= 5;
        FUZZ_CHECK(after.at(i).size() == syllable.size() - (marked ? 1 : 0));
    }
    return 0;
}
