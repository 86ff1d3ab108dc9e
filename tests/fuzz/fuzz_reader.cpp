// The reader's decoding over any bytes, as each kind of file it opens
// (the first byte picks: text, subtitles, web page, EPUB), then split and
// annotated over the fixture dictionary: a file either fails with a reason
// and no text, or gives normalised text (lines without edge spaces, no
// blank lines, no control characters); every character of that text is in
// exactly one token, in order, and the vocabulary counts the word tokens.
#include <QByteArray>

#include "annotation.h"
#include "fuzzinput.h"
#include "lexicon.h"
#include "textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Lexicon lexicon{QStringLiteral(PB_FIXTURE_DB)};
    FUZZ_CHECK(!lexicon.isEmpty());
    if (size == 0)
        return 0;
    static const char *const suffixes[] = {"txt", "srt", "vtt", "html", "epub"};
    const QString suffix = QLatin1String(suffixes[data[0] % 5]);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const TextFile file = decodeDocument(bytes, suffix);
    if (!file.error.isEmpty()) {
        FUZZ_CHECK(file.text.isEmpty());
        return 0;
    }
    FUZZ_CHECK(!file.text.isEmpty());
    FUZZ_CHECK(normaliseText(file.text) == file.text);
    for (const QStringView line : QStringView(file.text).split(QLatin1Char('\n'))) {
        FUZZ_CHECK(!line.isEmpty());
        FUZZ_CHECK(line.trimmed() == line);
    }
    for (const QChar c : file.text)
        FUZZ_CHECK(c == QLatin1Char('\n') || (c.unicode() >= 0x20 && c.unicode() != 0x7F));

    const AnnotatedText text = annotateText(file.text, lexicon);
    int at = 0, words = 0;
    for (const Paragraph &paragraph : text.paragraphs) {
        FUZZ_CHECK(paragraph.start >= at);
        at = paragraph.start;
        for (int t = paragraph.firstToken; t < paragraph.firstToken + paragraph.tokenCount; ++t) {
            const Token &token = text.tokens.at(t);
            FUZZ_CHECK(token.start == at && token.length > 0);
            at += token.length;
            if (token.word >= 0) {
                FUZZ_CHECK(token.word < text.vocabulary.size());
                FUZZ_CHECK(text.tokenText(token) == text.vocabulary.at(token.word).text);
                ++words;
            }
        }
        FUZZ_CHECK(at == paragraph.start + paragraph.length);
        FUZZ_CHECK(at == file.text.size() || file.text.at(at) == QLatin1Char('\n'));
        ++at;
    }
    FUZZ_CHECK(at >= file.text.size());
    int counted = 0;
    for (const VocabularyWord &word : text.vocabulary)
        counted += word.count;
    FUZZ_CHECK(counted == words);
    return 0;
}
