/*
 * Recognises the text in a picture and prints it either as lines or, with --read, as dictionary
 * words. runOcr drives it all: it checks the usage, asks whether recognition is available, loads
 * the picture from a file or standard input, and passes the recognizer a layout and, if the
 * dictionary opened, a word cost. The resulting page goes to printPage or, through annotateText,
 * to the printer shared with the reader's commands. The checks run from cheap to costly, and the
 * first that fails decides the status.
 */
#include "ocr.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "annotation.h"
#include "lexicon.h"
#include "picturefile.h"
#include "readcommands.h"
#include "textrecognizer.h"

namespace {

const QString kOption = QStringLiteral("ocr");
const QString kVertical = QStringLiteral("vertical");
const QString kHorizontal = QStringLiteral("horizontal");
// Must stay the same name as in readcommands.cpp, where the option is registered; here it is only
// looked up.
const QString kRead = QStringLiteral("read");

// A picture on standard input: read to its end, up to a size no picture
// within the pixel limit needs.
constexpr qint64 kMaxInputBytes = 256 * 1024 * 1024;

void addOcrOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {kOption, QStringLiteral("Recognise the Chinese text in a picture (PNG, JPEG, WebP; \"-\" reads "
                                 "standard input) and print it, lines in reading order; with --read, its words as --read prints "
                                 "a text."),
         QStringLiteral("IMAGE")},
        {kVertical, QStringLiteral("With --ocr: the text is in columns, right to left.")},
        {kHorizontal, QStringLiteral("With --ocr: the text is in rows.")},
        // --read itself belongs to the reader's commands; with --ocr it takes no file.
    });
}

// A named file goes straight to loadPicture. Standard input is collected in memory first and then
// offered as a device, so both ways end in the same LoadedPicture, whose error is empty on
// success.
LoadedPicture loadInput(const QString &name)
{
    if (name != QLatin1String("-"))
        return loadPicture(name);
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    QByteArray bytes;
    for (;;) {
        // The request shrinks as bytes fill up and leaves room for one byte past the limit. Input
        // of exactly kMaxInputBytes therefore passes, and a longer stream is given up after that
        // one extra byte instead of being read to its end.
        const QByteArray piece = input.read(kMaxInputBytes + 1 - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > kMaxInputBytes)
            break;
    }
    LoadedPicture result;
    // Empty input gets its own message, so a pipe that delivered nothing is not reported as a
    // damaged picture.
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("standard input is empty.");
        return result;
    }
    if (bytes.size() > kMaxInputBytes) {
        result.error = QStringLiteral("standard input is larger than %1 bytes.").arg(kMaxInputBytes);
        return result;
    }
    // The buffer reads bytes in place, so bytes must stay alive and unchanged while loadPicture
    // uses it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadPicture(&buffer, QStringLiteral("standard input"));
}

void printPage(const RecognizedPage &page, bool json)
{
    QTextStream out(stdout);
    for (int b = 0; b < page.blocks.size(); ++b) {
        if (b > 0 && !json)
            out << '\n';
        const QList<RecognizedLine> &lines = page.blocks.at(b).lines;
        for (int l = 0; l < lines.size(); ++l) {
            const RecognizedLine &line = lines.at(l);
            if (!json) {
                out << line.text << '\n';
                continue;
            }
            // Both indices count from 0 and the line index starts again in each block, so a line
            // is identified by the pair. The box is x, y, width, height. JSON output has no blank
            // line between blocks because the block index already shows the change.
            const QJsonObject object{{QStringLiteral("block"), b},
                                     {QStringLiteral("line"), l},
                                     {QStringLiteral("text"), line.text},
                                     {QStringLiteral("box"), QJsonArray{line.box.x(), line.box.y(),
                                                                        line.box.width(), line.box.height()}}};
            out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        }
    }
}

// As --read prints a text: one paragraph per block of the picture.
int printPageWords(const RecognizedPage &page, const Lexicon &lexicon, const QCommandLineParser &parser)
{
    // Plain recognition can go on without a dictionary, but the words printed here come from it,
    // so an empty lexicon is an error only on this path.
    if (lexicon.isEmpty()) {
        QTextStream(stderr) << "plumblossom-lookup: " << lexicon.error() << '\n';
        return 1;
    }
    printReadWords(annotateText(page.paragraphs(), lexicon), parser.isSet(LookupOption::json));
    return 0;
}

std::optional<int> runOcr(const QCommandLineParser &parser)
{
    if (!parser.isSet(kOption))
        return std::nullopt;
    if (!optionsBeyond(parser, {kOption, kVertical, kHorizontal, kRead, LookupOption::wordsDb, LookupOption::json})
             .isEmpty()
        || !parser.positionalArguments().isEmpty() || parser.values(kOption).size() != 1)
        return usageError(parser, QStringLiteral("--ocr IMAGE takes only --vertical, --horizontal, --read, "
                                                 "--words-db and --json"));
    // normalizedArguments gives a bare --read one empty value, so a list of a single empty string
    // is the one accepted form. "--read notes.txt" gives {"notes.txt"} and two bare --read give
    // two empty strings; both are refused.
    if (parser.isSet(kRead) && parser.values(kRead) != QStringList{QString()})
        return usageError(parser, QStringLiteral("with --ocr, --read takes no file: it reads the picture"));
    if (parser.isSet(kVertical) && parser.isSet(kHorizontal))
        return usageError(parser, QStringLiteral("--vertical and --horizontal exclude each other"));
    QTextStream err(stderr);
    QString reason;
    // Asked before the picture is loaded: without the engine the status is 3, even if the picture
    // could not be read either.
    if (!TextRecognizer::available(&reason)) {
        err << "plumblossom-lookup: " << reason << '\n';
        return 3;
    }
    const LoadedPicture picture = loadInput(parser.value(kOption));
    if (!picture.error.isEmpty()) {
        err << "plumblossom-lookup: " << picture.error << '\n';
        return 2;
    }
    RecognitionOptions options;
    options.layout = parser.isSet(kVertical)     ? TextLayout::Vertical
                     : parser.isSet(kHorizontal) ? TextLayout::Horizontal
                                                 : TextLayout::Auto;
    // The dictionary tells which of the engine's readings makes sense; the
    // words printed with --read come from it too.
    const Lexicon lexicon(wordsDatabasePath(parser));
    // Without a dictionary wordCost stays unset and recognition goes on. The callback holds a
    // reference to the local lexicon, so it must not be kept or called after this function
    // returns.
    if (!lexicon.isEmpty())
        options.wordCost = [&lexicon](QStringView word) { return lexicon.cost(word); };
    TextRecognizer recognizer;
    const RecognizedPage page = recognizer.recognize(picture.image, options);
    if (!page.error.isEmpty()) {
        err << "plumblossom-lookup: " << page.error << '\n';
        return 3;
    }
    // Checked after page.error, so that a failed recognition is not reported as a picture without
    // text.
    if (page.isEmpty()) {
        err << "plumblossom-lookup: no text found in " << parser.value(kOption) << '\n';
        return 1;
    }
    if (parser.isSet(kRead))
        return printPageWords(page, lexicon, parser);
    printPage(page, parser.isSet(LookupOption::json));
    return 0;
}

} // namespace

LookupCommand ocrCommand()
{
    return {addOcrOptions, runOcr};
}
