/*
 * Reads pen strokes from a file or standard input and prints the characters they may stand for.
 * The two callbacks register --handwriting and check its usage; the work is in lookupHandwriting,
 * which reads the input under a size limit, parses it into strokes, loads the recognizer and
 * classifies. The order matters: classify needs a successful load. A stage that fails writes one
 * message to standard error and returns before anything reaches standard output.
 */
#include "handwritinglookup.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

#include "command.h"
#include "recognizer.h"
#include "strokes.h"

namespace {

// Far beyond any drawn character at the reader's limits; a bigger file is a mistake.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

bool readInput(const QString &name, QByteArray *data, QString *error)
{
    QFile file(name);
    // Only the exact name "-" means standard input; a file of that name can still be given as
    // "./-".
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (!opened) {
        *error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return false;
    }
    // A pipe hands its data over in pieces: read until its end, or past the limit.
    data->clear();
    for (;;) {
        // Asks for one byte more than the limit still allows, so data stops growing at 4194305
        // bytes. That extra byte tells a file of exactly 4194304 bytes, which is accepted, from a
        // longer one.
        const QByteArray piece = file.read(kMaxFileBytes + 1 - data->size());
        if (piece.isEmpty())
            break;
        *data += piece;
        if (data->size() > kMaxFileBytes)
            break;
    }
    if (data->size() > kMaxFileBytes) {
        *error = QStringLiteral("%1 is larger than %2 bytes").arg(name).arg(kMaxFileBytes);
        return false;
    }
    return true;
}

const QString kOption = QStringLiteral("handwriting");

void addHandwritingOptions(QCommandLineParser &parser)
{
    parser.addOption({kOption,
                      QStringLiteral("Recognise handwriting: FILE holds strokes as JSON, "
                                     "[[[x,y],...],...], in a 1000x1000 box with y down (\"-\" "
                                     "reads standard input). Prints the candidates, best first, in any "
                                     "stroke order; the stroke data comes from the word database."),
                      QStringLiteral("FILE")});
}

std::optional<int> runHandwriting(const QCommandLineParser &parser)
{
    // No value tells main that this command is not wanted, and it tries the next one.
    if (!parser.isSet(kOption))
        return std::nullopt;
    // values() has an entry for each time the option was given, so a repeated --handwriting is
    // refused rather than one file being dropped silently.
    if (!optionsBeyond(parser, {kOption, LookupOption::wordsDb}).isEmpty() || !parser.positionalArguments().isEmpty()
        || parser.values(kOption).size() != 1)
        return usageError(parser, QStringLiteral("--handwriting FILE goes alone"));
    return lookupHandwriting(parser.value(kOption), wordsDatabasePath(parser));
}

} // namespace

LookupCommand handwritingCommand()
{
    return {addHandwritingOptions, runHandwriting};
}

int lookupHandwriting(const QString &name, const QString &wordsDatabasePath)
{
    QTextStream err(stderr);

    QByteArray json;
    QString error;
    if (!readInput(name, &json, &error)) {
        err << "plumblossom-lookup: " << error << '\n';
        return 2;
    }
    const StrokesOrError strokes = readStrokesJson(json);
    if (!strokes.ok()) {
        err << "plumblossom-lookup: " << name << ": " << strokes.error << '\n';
        return 2;
    }

    Recognizer recognizer(wordsDatabasePath);
    if (!recognizer.load()) {
        err << "plumblossom-lookup: " << recognizer.error() << '\n';
        return 3;
    }
    const QList<Candidate> candidates = recognizer.classify(strokes.strokes, 10);
    QTextStream out(stdout);
    for (const Candidate &candidate : candidates)
        out << candidate.character << '\t' << QString::number(candidate.score, 'f', 3) << '\n';
    // An empty list prints nothing on either stream, so the status is the only sign of it.
    return candidates.isEmpty() ? 1 : 0;
}
