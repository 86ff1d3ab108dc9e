// plumblossom-lookup's command line over any arguments (the input split at
// NUL bytes), against the tool's real option list: parsing never crashes; a
// line that parses names only registered options, each value-taking option
// and each is reported once; one that does not parse says why; the usage text is
// always there for the message.
#include <QCommandLineParser>
#include <QCoreApplication>

#include "command.h"
#include "fuzzinput.h"
#include "options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "plumblossom-lookup";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    QStringList arguments{QStringLiteral("plumblossom-lookup")};
    arguments += QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))
                     .split(QChar(0));
    QCommandLineParser parser;
    addLookupOptions(parser);
    {
        // The names as the parser knows them, from a line that sets none.
        QCommandLineParser probe;
        addLookupOptions(probe);
        FUZZ_CHECK(probe.parse({QStringLiteral("plumblossom-lookup")}));
        FUZZ_CHECK(probe.optionNames().isEmpty());
    }
    if (!parser.parse(arguments)) {
        FUZZ_CHECK(!parser.errorText().isEmpty());
    } else {
        const QStringList beyond = optionsBeyond(parser, {});
        for (const QString &option : parser.optionNames()) {
            FUZZ_CHECK(!option.isEmpty());
            FUZZ_CHECK(parser.isSet(option));
            FUZZ_CHECK(beyond.contains((option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + option));
        }
        FUZZ_CHECK(parser.positionalArguments().size() < arguments.size());
    }
    FUZZ_CHECK(helpText(parser).startsWith(QLatin1String("Usage: plumblossom-lookup")));
    return 0;
}
