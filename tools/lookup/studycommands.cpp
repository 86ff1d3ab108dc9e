/*
 * Moves words between Anki-style files and the user's favourites or study cards, from the command
 * line. The parsed line becomes a StudyCommand, which is checked in full before a file or database
 * is opened, and is then handed to the export or the import path. Both paths need the word
 * database as well as the user's own store, and both turn a failure into a message and status 1.
 * Normal output and JSON errors share one buffered stream, which is flushed once the command has
 * run.
 */
#include "studycommands.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "ankiexport.h"
#include "command.h"
#include "dictdb.h"
#include "favouritesfile.h"
#include "settings.h"
#include "studystore.h"
#include "wordimport.h"
#include "wordlookup.h"

namespace {

struct StudyCommand
{
    // None marks a line without an export or import option, and during parsing it also means that
    // no such option has been seen yet.
    enum Kind { None, ExportFavourites, ExportCards, ImportFavourites, ImportCards } kind = None;
    QString file;
    QString settingsDb;
    QString wordsDb;
    bool json = false;
    QString usageError; // empty when the line is well formed
};

// Drives both the search for the chosen command and the list of options allowed beside it, so a
// new entry here is covered by both loops in parse.
const struct { const char *option; StudyCommand::Kind kind; } kCommands[] = {
    {"export-favourites", StudyCommand::ExportFavourites},
    {"export-cards", StudyCommand::ExportCards},
    {"import-favourites", StudyCommand::ImportFavourites},
    {"import-cards", StudyCommand::ImportCards},
};

// Fills in a StudyCommand without running anything. A problem is recorded in usageError, and the
// caller must test that before using the other fields.
StudyCommand parse(const QCommandLineParser &parser)
{
    StudyCommand command;
    for (const auto &c : kCommands) {
        const QString option = QLatin1String(c.option);
        if (!parser.isSet(option))
            continue;
        // Catches two different commands as well as one given twice: "--export-cards a
        // --export-cards b" has two values for one option. The kind is still overwritten below,
        // which does no harm because a usage error stops the run.
        if (command.kind != StudyCommand::None || parser.values(option).size() > 1)
            command.usageError = QStringLiteral("one export or import at a time");
        command.kind = c.kind;
        command.file = parser.value(option);
    }
    // Leaves before the checks below, so the options of other commands are not judged by the rules
    // for an export or import.
    if (command.kind == StudyCommand::None)
        return command;
    // All four command options are allowed here, so giving two of them is reported as "one at a
    // time" and not as foreign options.
    QStringList allowed{LookupOption::settingsDb, LookupOption::wordsDb, LookupOption::json};
    for (const auto &c : kCommands)
        allowed.append(QLatin1String(c.option));
    const QStringList foreign = optionsBeyond(parser, allowed);
    // The first test that matches replaces an earlier message; if none matches, the "one at a
    // time" error stays.
    if (!foreign.isEmpty())
        command.usageError = QStringLiteral("%1 does not go with an export or import")
                                 .arg(foreign.join(QLatin1String(", ")));
    else if (!parser.positionalArguments().isEmpty())
        command.usageError = QStringLiteral("a query does not go with an export or import");
    else if (command.file.isEmpty())
        command.usageError = QStringLiteral("the file name is empty");
    command.settingsDb = parser.value(LookupOption::settingsDb);
    // An explicitly empty path falls back to the default in the same way as an absent option.
    if (command.settingsDb.isEmpty())
        command.settingsDb = Settings::defaultDatabasePath();
    command.wordsDb = wordsDatabasePath(parser);
    command.json = parser.isSet(LookupOption::json);
    return command;
}

// One shared stream keeps lines in the order they were written. It buffers, so text may not reach
// stdout until the flush in runStudyCommand.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void printJson(const QJsonObject &object)
{
    // The compact form has no line breaks, so each object takes exactly one line and a reader can
    // parse the output line by line.
    out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
}

// A line from the user's file as a terminal can show it: control and
// direction characters (escape codes, bidi overrides) written as \u{..}, so
// the file cannot move the cursor or recolour the terminal.
QString printable(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (c == QLatin1Char('\\'))
            shown += QStringLiteral("\\\\");
        else if (category == QChar::Other_Control || category == QChar::Other_Format)
            shown += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
        else
            shown += c;
    }
    return shown;
}

// With --json the error goes to stdout as an object, otherwise to stderr as plain text. It returns
// 1 so that callers can report and leave in one statement.
int fail(const StudyCommand &command, const QString &message)
{
    if (command.json)
        printJson({{"error", message}});
    else
        QTextStream(stderr) << message << '\n';
    return 1;
}

int exportWords(const StudyCommand &command)
{
    QVector<StudyWord> words;
    if (command.kind == StudyCommand::ExportFavourites) {
        FavouritesFile favourites(command.settingsDb, false);
        if (!favourites.isOpen())
            return fail(command, favourites.error());
        words = favourites.all();
    } else {
        StudyStore store(command.settingsDb);
        if (!store.isUsable())
            return fail(command, store.reason());
        // Only the word of each card goes into the export; the rest of the card is left out.
        for (const StudyCard &card : store.allCards())
            words.append(card.word);
    }
    WordLookup lookup(command.wordsDb);
    if (!lookup.isOpen())
        return fail(command, lookup.error());
    QString error;
    const int written = writeAnkiFile(command.file, words, &lookup, &error);
    // A negative count means failure. Zero is a success, so an empty list is reported as "0 words
    // written".
    if (written < 0)
        return fail(command, QStringLiteral("cannot write %1: %2").arg(command.file, error));
    if (command.json)
        printJson({{"exported", written}, {"file", command.file}});
    else
        out() << written << " words written to " << command.file << '\n';
    return 0;
}

// Reads the list and opens the dictionary before the user's store, so a bad file name or word
// database ends the command with nothing added. Words are added one by one through a callback, and
// those already added are not taken back when a later one fails.
int importWords(const StudyCommand &command)
{
    QString text;
    QString error;
    if (!readWordListFile(command.file, &text, &error))
        return fail(command, QStringLiteral("cannot read %1: %2").arg(command.file, error));
    WordLookup lookup(command.wordsDb);
    if (!lookup.isOpen())
        return fail(command, lookup.error());

    ImportResult result;
    QString storeError;
    if (command.kind == StudyCommand::ImportFavourites) {
        FavouritesFile favourites(command.settingsDb, true);
        if (!favourites.isOpen())
            return fail(command, favourites.error());
        result = importWordList(text, lookup, [&](const StudyWord &w) { return favourites.add(w); });
        // The message is copied out here because the store object ends with this branch, while the
        // report comes after it.
        if (result.failed)
            storeError = favourites.error();
    } else {
        StudyStore store(command.settingsDb);
        if (!store.isUsable())
            return fail(command, store.reason());
        // Read once, so every card of this import carries the same time.
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        result = importWordList(text, lookup, [&](const StudyWord &w) {
            return cardsOutcome(store.addWord(w, now));
        });
        if (result.failed)
            storeError = store.lastError();
    }

    // Unmatched lines come first and the totals after them. JSON escapes control characters below
    // U+0020 itself, so only the plain form goes through printable.
    for (const UnmatchedLine &line : result.unmatched) {
        if (command.json)
            printJson({{"unmatched", line.text}, {"line", line.number}});
        else
            out() << "unmatched\t" << line.number << '\t' << printable(line.text) << '\n';
    }
    if (command.json)
        printJson({{"added", result.added}, {"alreadyThere", result.alreadyThere}, {"failed", result.failed}});
    else
        out() << "added " << result.added << ", already there " << result.alreadyThere
              << (result.failed ? QStringLiteral(", failed %1").arg(result.failed) : QString()) << '\n';
    // The result of fail is not returned here, so a dictionary error can still be reported as
    // well; the last line gives status 1 for failed words anyway.
    if (result.failed)
        fail(command, QStringLiteral("cannot write %1: %2").arg(command.settingsDb, storeError));
    // Lines the database could not answer are not "unmatched": say why.
    if (!lookup.error().isEmpty())
        return fail(command, lookup.error());
    // One unmatched line is enough for status 1, even if all other words were added. Words that
    // were already there do not count against success.
    return result.unmatched.isEmpty() && result.failed == 0 ? 0 : 1;
}

void addStudyOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("export-favourites"),
         QStringLiteral("Write the favourites as a file Anki imports."), QStringLiteral("FILE")},
        {QStringLiteral("export-cards"),
         QStringLiteral("Write the study cards as a file Anki imports."), QStringLiteral("FILE")},
        {QStringLiteral("import-favourites"),
         QStringLiteral("Add the words of a list (one per line, characters or pinyin, or a file "
                        "this tool exported) to the favourites; lines that match no word are "
                        "printed, and the status is then 1."),
         QStringLiteral("FILE")},
        {QStringLiteral("import-cards"),
         QStringLiteral("The same, as study cards."), QStringLiteral("FILE")},
    });
}

// An empty optional tells the caller that the line holds no export or import; any other result is
// the exit status.
std::optional<int> runStudyCommand(const QCommandLineParser &parser)
{
    const StudyCommand command = parse(parser);
    if (command.kind == StudyCommand::None)
        return std::nullopt;
    if (!command.usageError.isEmpty())
        return usageError(parser, command.usageError);
    const bool exporting = command.kind == StudyCommand::ExportFavourites
                           || command.kind == StudyCommand::ExportCards;
    const int status = exporting ? exportWords(command) : importWords(command);
    out().flush();
    return status;
}

} // namespace

LookupCommand studyCommand()
{
    return {addStudyOptions, runStudyCommand};
}
