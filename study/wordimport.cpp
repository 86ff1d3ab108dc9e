/*
 * Turns the text of a word list into dictionary entries and hands each to a callback that stores
 * it, tallying the outcomes.
 */
#include "wordimport.h"

#include <QFile>
#include <QStringList>

#include "wordlookup.h"

ImportResult importWordList(const QString &text, WordLookup &lookup,
                            const std::function<AddOutcome(const StudyWord &)> &add)
{
    ImportResult result;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    const QStringList lines =
        (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also drops the carriage return of Windows line ends, and lets an indented '#'
        // count as a comment.
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::optional<StudyWord> word = lookup.bestMatch(line);
        if (!word) {
            // Skipped lines are counted too, so the number matches the user's editor: after a
            // comment and a blank line, the next is 3.
            result.unmatched.append({i + 1, line});
            continue;
        }
        switch (add(*word)) {
        case AddOutcome::Added: ++result.added; break;
        case AddOutcome::AlreadyThere: ++result.alreadyThere; break;
        case AddOutcome::Failed: ++result.failed; break;
        }
    }
    return result;
}

// On success only *text is written, on failure only *error.
bool readWordListFile(const QString &path, QString *text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}
