/*
 * Prints a Chinese text split into dictionary words, either token by token in reading order or as
 * a list of distinct words with counts. run checks the usage, reads the file, opens the lexicon
 * and lets annotateText build the tokens and the vocabulary they point into; one of the two
 * printers then walks that result. printReadWords has external linkage because the picture command
 * prints its recognised text through it. The printers share one output stream, which run flushes
 * before it reports words that could not be looked up.
 */
#include "readcommands.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "annotation.h"
#include "hskchoice.h"
#include "settings.h"
#include "lexicon.h"
#include "textfile.h"

namespace {

const QString kRead = QStringLiteral("read");
const QString kVocabulary = QStringLiteral("vocabulary");

QTextStream &out()
{
    // One stream for all helpers here keeps their output in order; separate streams on stdout
    // would each hold a buffer of their own.
    static QTextStream stream(stdout);
    return stream;
}

// The level on the HSK list chosen in the settings (as the badges show it).
int hskOf(const VocabularyWord &word, int list)
{
    // 0 stands for no level, and the printers turn it into an empty column or a JSON null.
    return word.hasEntry ? word.entry.hskLevel(list) : 0;
}

void printJson(const QJsonObject &object)
{
    out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
}

} // namespace

// Every token but spaces: punctuation and Latin words stand on their own
// lines, with empty pinyin and meaning, so the lines read as the text.
void printReadWords(const AnnotatedText &text, bool json)
{
    for (int p = 0; p < text.paragraphs.size(); ++p) {
        const Paragraph &paragraph = text.paragraphs.at(p);
        // The separator depends on the paragraph number alone, so a paragraph without tokens
        // between two others leaves two blank lines in a row.
        if (p > 0 && !json)
            out() << '\n';
        // A paragraph is a range in the one token list of the whole text: firstToken 5 with
        // tokenCount 3 covers tokens 5, 6 and 7.
        for (int t = paragraph.firstToken; t < paragraph.firstToken + paragraph.tokenCount; ++t) {
            const Token &token = text.tokens.at(t);
            const QString surface = text.tokenText(token).toString();
            if (surface.trimmed().isEmpty())
                continue;
            // A negative index marks a token that is no vocabulary word. The pointer leads into
            // text.vocabulary and is used only within this pass.
            const VocabularyWord *word = token.word >= 0 ? &text.vocabulary.at(token.word) : nullptr;
            // A word can be in the vocabulary and still have no entry, so both conditions are
            // checked before entry is read; otherwise the column stays empty.
            const QString pinyin = word && word->hasEntry ? word->entry.pinyin : QString();
            const QString meaning = word && word->hasEntry ? word->entry.firstMeaning() : QString();
            // The paragraph number counts from 1 and takes the place of the blank line, which
            // would not be a JSON object.
            if (json)
                printJson({{QStringLiteral("paragraph"), p + 1}, {QStringLiteral("word"), surface},
                           {QStringLiteral("pinyin"), pinyin}, {QStringLiteral("meaning"), meaning}});
            else
                out() << surface << '\t' << pinyin << '\t' << meaning << '\n';
        }
    }
}

namespace {

void printVocabulary(const AnnotatedText &text, int hskList, bool json)
{
    for (const VocabularyWord &word : text.vocabulary) {
        const QString pinyin = word.hasEntry ? word.entry.pinyin : QString();
        const QString meaning = word.hasEntry ? word.entry.firstMeaning() : QString();
        const int hsk = hskOf(word, hskList);
        // A word without a level keeps its place in both forms: "hsk" is null in JSON, and the
        // text line has an empty fourth column, so there are always five.
        if (json)
            printJson({{QStringLiteral("word"), word.text}, {QStringLiteral("count"), word.count},
                       {QStringLiteral("pinyin"), pinyin},
                       {QStringLiteral("hsk"), hsk > 0 ? QJsonValue(hsk) : QJsonValue()},
                       {QStringLiteral("meaning"), meaning}});
        else
            out() << word.text << '\t' << word.count << '\t' << pinyin << '\t'
                  << (hsk > 0 ? QString::number(hsk) : QString()) << '\t' << meaning << '\n';
    }
}

// The list the settings file names (read only), HSK 3.0 without one.
int chosenHskList(const QCommandLineParser &parser)
{
    // value() is empty when the option was not given, and the default settings path is used then.
    const QString settingsPath = parser.value(LookupOption::settingsDb);
    return HskChoice::readStored(settingsPath.isEmpty() ? Settings::defaultDatabasePath() : settingsPath);
}

void addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {kRead, QStringLiteral("Print the text of FILE one word a line: word, pinyin, first meaning "
                               "(a blank line between paragraphs; - reads standard input)."),
         QStringLiteral("FILE")},
        {kVocabulary, QStringLiteral("Print each word of FILE once, in order of first appearance: "
                                     "word, count, pinyin, HSK level (on the list chosen in the settings), meaning."),
         QStringLiteral("FILE")},
    });
}

std::optional<int> run(const QCommandLineParser &parser)
{
    const bool read = parser.isSet(kRead), vocabulary = parser.isSet(kVocabulary);
    if (!read && !vocabulary)
        return std::nullopt;
    // Settled first, so that from here on exactly one of the two is set and option can name it in
    // the messages below.
    if (read && vocabulary)
        return usageError(parser, QStringLiteral("--read and --vocabulary exclude each other"));
    const QString option = read ? kRead : kVocabulary;
    if (parser.values(option).size() > 1)
        return usageError(parser, QStringLiteral("one file at a time"));
    // Both own names may stand in the allowed list, since using them together has already been
    // refused.
    const QStringList foreign =
        optionsBeyond(parser, {kRead, kVocabulary, LookupOption::wordsDb, LookupOption::settingsDb, LookupOption::json});
    if (!foreign.isEmpty())
        return usageError(parser, QStringLiteral("%1 does not go with --%2").arg(foreign.join(QLatin1String(", ")), option));
    if (!parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("a query does not go with --%1").arg(option));
    const QString path = parser.value(option);
    // Catches "--read=" and a quoted empty argument, which the parser accepts as values.
    if (path.isEmpty())
        return usageError(parser, QStringLiteral("the file name is empty"));

    const TextFile file = readTextFile(path);
    if (!file.error.isEmpty()) {
        QTextStream(stderr) << "plumblossom-lookup: " << file.error << '\n';
        return 1;
    }
    // Opened after the text has been read, so an unreadable file is reported without loading the
    // dictionary.
    const Lexicon lexicon(wordsDatabasePath(parser));
    if (lexicon.isEmpty()) {
        QTextStream(stderr) << "plumblossom-lookup: " << lexicon.error() << '\n';
        return 1;
    }
    QString lookupError;
    // A failed lookup does not stop the command: the text is still printed, with the affected
    // words lacking their entries, and the failure shows in the message and status at the end.
    const AnnotatedText text = annotateText(file.text, lexicon, {}, &lookupError);
    const bool json = parser.isSet(LookupOption::json);
    // Only the vocabulary shows a level, so the settings are read on that path alone.
    if (read)
        printReadWords(text, json);
    else
        printVocabulary(text, chosenHskList(parser), json);
    // Sends the buffered words out before the message below, so that on a terminal the warning
    // follows the text it is about.
    out().flush();
    if (!lookupError.isEmpty()) {
        QTextStream(stderr) << "plumblossom-lookup: some words are printed without their entries: " << lookupError
                            << '\n';
        return 1;
    }
    return 0;
}

} // namespace

LookupCommand readCommand()
{
    return {addOptions, run};
}
