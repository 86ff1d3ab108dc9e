/*
 * Exports and imports favourites and study cards without the search engine or an event loop.
 * runStudyCommand parses the arguments into a StudyCommand, then hands it to exportWords or
 * importWords, which open the stores they need, do the work and return the exit status. Both write
 * through one buffered stream that is flushed after they return, so new output paths must end
 * there too.
 */
#include "studycommands.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "ankiexport.h"
#include "dictdb.h"
#include "favouritesfile.h"
#include "settings.h"
#include "studystore.h"
#include "wordimport.h"
#include "wordlookup.h"

namespace {

// The parsed command line. `kind` stays None when no study flag was given, and then `usageError`
// means nothing, because ordinary lookup options set it as well.
struct StudyCommand
{
    enum Kind { None, ExportFavourites, ExportCards, ImportFavourites, ImportCards } kind = None;
    QString file;
    QString settingsDb;
    QString wordsDb;
    bool json = false;
    bool usageError = false;
};

StudyCommand parse(const QStringList &args)
{
    static const struct { const char *flag; StudyCommand::Kind kind; } commands[] = {
        {"--export-favourites", StudyCommand::ExportFavourites},
        {"--export-cards", StudyCommand::ExportCards},
        {"--import-favourites", StudyCommand::ImportFavourites},
        {"--import-cards", StudyCommand::ImportCards},
    };
    StudyCommand command;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        bool known = false;
        for (const auto &c : commands) {
            if (arg == QLatin1String(c.flag)) {
                known = true;
                // Once set, the error stays. It is raised by a flag without a file and by a second
                // command: in `--export-cards a --import-cards b` the second flag finds `kind`
                // already taken.
                command.usageError = command.usageError || !hasValue || command.kind != StudyCommand::None;
                command.kind = c.kind;
                // The next argument is taken as the file whatever it looks like. `arg` still
                // refers to the flag after ++i, so the rest of the inner loop compares the right
                // text.
                command.file = hasValue ? args.at(++i) : QString();
            }
        }
        if (known)
            continue;
        if (arg == QLatin1String("--settings-db") && hasValue)
            command.settingsDb = args.at(++i);
        else if (arg == QLatin1String("--words-db") && hasValue)
            command.wordsDb = args.at(++i);
        else if (arg == QLatin1String("--json"))
            command.json = true;
        else
            command.usageError = true; // queries do not mix with these commands
    }
    // Defaults are filled in last, so a path given anywhere on the line takes precedence.
    if (command.settingsDb.isEmpty())
        command.settingsDb = Settings::defaultDatabasePath();
    if (command.wordsDb.isEmpty())
        command.wordsDb = DictDb::installedDatabasePath();
    return command;
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void printJson(const QJsonObject &object)
{
    out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
}

// With --json the error is an object on stdout, where a script reads the rest of the output;
// otherwise it is plain text on stderr. It returns 1 so that callers can return its result
// directly.
int fail(const StudyCommand &command, const QString &message)
{
    if (command.json)
        printJson({{"error", message}});
    else
        QTextStream(stderr) << message << '\n';
    return 1;
}

// Collects the words from either store into one list, so that a single writer serves both. The
// store is closed again before the file is written, as it lives only inside its branch.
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
        for (const StudyCard &card : store.allCards())
            words.append(card.word);
    }
    WordLookup lookup(command.wordsDb);
    QString error;
    // A negative count means failure; 0 is a success with nothing to export.
    const int written = writeAnkiFile(command.file, words, &lookup, &error);
    if (written < 0)
        return fail(command, QStringLiteral("cannot write %1: %2").arg(command.file, error));
    if (command.json)
        printJson({{"exported", written}, {"file", command.file}});
    else
        out() << written << " words written to " << command.file << '\n';
    return 0;
}

// The list is read and the word database opened before the favourites or cards are touched, so a
// bad path for either changes nothing. Both kinds then share importWordList and differ only in the
// function that stores a word.
int importWords(const StudyCommand &command)
{
    QString text;
    QString error;
    if (!readWordListFile(command.file, &text, &error))
        return fail(command, QStringLiteral("cannot read %1: %2").arg(command.file, error));
    WordLookup lookup(command.wordsDb);
    if (!lookup.isOpen())
        return fail(command, QStringLiteral("cannot open the word database %1").arg(command.wordsDb));

    ImportResult result;
    if (command.kind == StudyCommand::ImportFavourites) {
        FavouritesFile favourites(command.settingsDb, true);
        if (!favourites.isOpen())
            return fail(command, favourites.error());
        result = importWordList(text, lookup, [&](const StudyWord &w) { return favourites.add(w); });
    } else {
        StudyStore store(command.settingsDb);
        if (!store.isUsable())
            return fail(command, store.reason());
        // Read once, so that all cards of one import carry the same time.
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        result = importWordList(text, lookup, [&](const StudyWord &w) {
            return store.addWord(w, now) > 0 ? AddOutcome::Added : AddOutcome::AlreadyThere;
        });
    }

    // Printed ahead of the summary with their line numbers, so that the user can find them in the
    // list.
    for (const UnmatchedLine &line : result.unmatched) {
        if (command.json)
            printJson({{"unmatched", line.text}, {"line", line.number}});
        else
            out() << "unmatched\t" << line.number << '\t' << line.text << '\n';
    }
    if (command.json)
        printJson({{"added", result.added}, {"alreadyThere", result.alreadyThere}, {"failed", result.failed}});
    else
        out() << "added " << result.added << ", already there " << result.alreadyThere
              << (result.failed ? QStringLiteral(", failed %1").arg(result.failed) : QString()) << '\n';
    // Words already there do not count against the import: 3 added and 2 already there gives 0.
    // One unmatched line gives 1, though the words that matched have been added.
    return result.unmatched.isEmpty() && result.failed == 0 ? 0 : 1;
}

} // namespace

const char *studyCommandUsage()
{
    return "  --export-favourites FILE, --export-cards FILE\n"
           "      write the favourites or the study cards as a file Anki imports\n"
           "  --import-favourites FILE, --import-cards FILE\n"
           "      add the words of a list (one per line, characters or pinyin);\n"
           "      lines that match no word are printed, and the status is then 1\n"
           "  --settings-db PATH   the settings file (default ~/MyDocs/.plumblossom.settings.1.db)\n"
           "  --json               every output line is a JSON object\n";
}

std::optional<int> runStudyCommand(const QStringList &arguments)
{
    const StudyCommand command = parse(arguments);
    // Tested before usageError: for an ordinary query such as `book` the parser sets the error
    // too, but the lookup must still get its turn.
    if (command.kind == StudyCommand::None)
        return std::nullopt;
    if (command.usageError) {
        QTextStream(stderr) << "usage: plumblossom-lookup (--export-favourites|--export-cards|"
                               "--import-favourites|--import-cards) FILE [--settings-db PATH] "
                               "[--words-db PATH] [--json]\n";
        return 2;
    }
    // None has been ruled out above, so whatever is not an export is one of the two imports.
    const bool exporting = command.kind == StudyCommand::ExportFavourites
                           || command.kind == StudyCommand::ExportCards;
    const int status = exporting ? exportWords(command) : importWords(command);
    // Covers every way out of the two functions, including the JSON errors written by fail().
    out().flush();
    return status;
}
