#include "wordimport.h"

#include <QFile>
#include <QStringList>

#include "ankiexport.h"
#include "wordlookup.h"

namespace {

// One word of a list: a plain line, or a line of this program's export
// (tab-separated fields, a field quoted when it holds a quote, tab or line
// break, so it may run on over several lines).
struct ListItem
{
    int line = 0; // 1-based, where the item starts
    QString text;
    QStringList fields; // empty for a plain line
};

// Reads the fields of a tab-separated record from lines[*i] on; moves *i to
// its last line.
QStringList recordFields(const QStringList &lines, int *i)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    bool fieldStart = true;
    for (QString line = lines.at(*i);; line = lines.at(++*i)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        for (int k = 0; k < line.size(); ++k) {
            const QChar c = line.at(k);
            if (quoted) {
                if (c == QLatin1Char('"') && k + 1 < line.size() && line.at(k + 1) == QLatin1Char('"'))
                    field.append(c), ++k;
                else if (c == QLatin1Char('"'))
                    quoted = false;
                else
                    field.append(c);
            } else if (c == QLatin1Char('"') && fieldStart) {
                quoted = true;
                fieldStart = false;
            } else if (c == QLatin1Char('\t')) {
                fields.append(fromSpreadsheetSafe(field));
                field.clear();
                fieldStart = true;
            } else {
                field.append(c);
                fieldStart = false;
            }
        }
        if (!quoted || *i + 1 >= lines.size())
            break;
        field.append(QLatin1Char('\n'));
    }
    fields.append(fromSpreadsheetSafe(field));
    return fields;
}

QVector<ListItem> listItems(const QString &text)
{
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    const QStringList lines =
        (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(QLatin1Char('\n'));
    // The export's own file, known by its header: every line after the
    // header is a record, also one whose first field is quoted over several
    // lines (its first line has no tab) or starts with '#'.
    const bool exported = !lines.isEmpty() && lines.first().trimmed() == QLatin1String("#separator:tab");
    bool inHeader = true;
    QVector<ListItem> items;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#')) && (!exported || inHeader)) {
            // The export's header ends with its column names.
            inHeader = !line.startsWith(QLatin1String("#columns:"));
            continue;
        }
        inHeader = false;
        ListItem item{i + 1, line, {}};
        if (exported || line.contains(QLatin1Char('\t')))
            item.fields = recordFields(lines, &i);
        items.append(item);
    }
    return items;
}

// An exported record names its entry exactly (characters and reading);
// a record from elsewhere, or from another dictionary version, by its first field.
std::optional<StudyWord> wordOf(const ListItem &item, WordLookup &lookup)
{
    if (item.fields.isEmpty())
        return lookup.bestMatch(item.text);
    if (item.fields.size() >= 3) {
        if (auto word = lookup.entry(item.fields.at(0), item.fields.at(1), item.fields.at(2)))
            return word;
    }
    return lookup.bestMatch(item.fields.first());
}

} // namespace

ImportResult importWordList(const QString &text, WordLookup &lookup,
                            const std::function<AddOutcome(const StudyWord &)> &add,
                            const ProgressFn &progress)
{
    ImportResult result;
    const QVector<ListItem> items = listItems(text);
    const int total = int(items.size());
    for (int done = 0; done < total; ++done) {
        const ListItem &item = items.at(done);
        const std::optional<StudyWord> word = wordOf(item, lookup);
        if (!word) {
            result.unmatched.append({item.line, item.text});
        } else {
            switch (add(*word)) {
            case AddOutcome::Added: ++result.added; break;
            case AddOutcome::AlreadyThere: ++result.alreadyThere; break;
            case AddOutcome::Failed: ++result.failed; break;
            }
        }
        if (progress && !progress(done + 1, total))
            break;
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
