// The Anki export over any words, read back by the word-list import: each
// field a spreadsheet would run as a formula is written as text and comes
// back as it was; every word becomes exactly one record of the file
// however many quotes, tabs and line breaks its fields hold; and the file
// is only there when the export said it was written.
#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include "ankiexport.h"
#include "fuzzinput.h"
#include "wordimport.h"
#include "wordlookup.h"

namespace {

// Words from the text: records split at U+001E, fields at U+001F.
QVector<StudyWord> wordsOf(const QString &text)
{
    QVector<StudyWord> words;
    int key = 0;
    for (const QString &record : text.split(QChar(0x1e))) {
        const QStringList f = record.split(QChar(0x1f));
        const auto field = [&](int i) { return i < f.size() ? f.at(i) : QString(); };
        StudyWord word{++key, field(1), field(0), field(2), field(3), field(4)};
        // A record of nothing but blanks is a blank line, which the import skips.
        if ((word.simplified + word.traditional + word.pinyin + word.english)
                .trimmed()
                .isEmpty())
            continue;
        words.append(word);
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static WordLookup lookup{QStringLiteral(PB_FIXTURE_DB)};
    FUZZ_CHECK(lookup.isOpen());
    const QString text = fuzzText(data, size);

    const QString safe = spreadsheetSafe(text);
    FUZZ_CHECK(fromSpreadsheetSafe(safe) == text);
    if (!safe.isEmpty())
        FUZZ_CHECK(!QStringLiteral("=+-@").contains(safe.at(0)));

    const QVector<StudyWord> words = wordsOf(text);
    QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    QString error;
    const int written = writeAnkiFile(path, words, nullptr, &error);
    FUZZ_CHECK(written == words.size());
    FUZZ_CHECK(QFile::exists(path));

    QString exported;
    FUZZ_CHECK(readWordListFile(path, &exported, &error));
    int offered = 0;
    const ImportResult back = importWordList(exported, lookup, [&](const StudyWord &) {
        ++offered;
        return AddOutcome::Added;
    });
    FUZZ_CHECK(offered + back.unmatched.size() == words.size());
    return 0;
}
