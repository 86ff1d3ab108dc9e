// Anki export read back by a small tab-separated parser, and word lists
// imported with lines that match nothing, against the fixture dictionary.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include "ankiexport.h"
#include "favouritesfile.h"
#include "studystore.h"
#include "studytesthelpers.h"
#include "wordimport.h"
#include "wordlookup.h"

namespace {

// The parsed export: header lines keep their '#', while fields in rows have their enclosing quotes
// removed and doubled quotes reduced to one.
struct TsvFile
{
    QStringList header;            // lines starting with '#'
    QVector<QStringList> rows;
};

// Reads what Anki reads: '#' header lines, then tab-separated fields where a
// field that starts with a quote runs to the closing quote ("" is a quote).
TsvFile parseTsv(const QString &text)
{
    TsvFile file;
    int i = 0;
    // Stops at the first line without '#'. From there on a '#' is ordinary data, even at the start
    // of a row.
    while (i < text.size() && text.at(i) == QLatin1Char('#')) {
        const int end = text.indexOf(QLatin1Char('\n'), i);
        file.header.append(text.mid(i, end - i));
        i = end + 1;
    }
    QStringList row;
    QString field;
    bool quoted = false;
    // True only until a field gets its first character or opening quote. A quote further in is
    // plain text: a"b stays a"b.
    bool fieldStart = true;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Must be tested before the closing quote, or the first of two quotes would end the
            // field. "a ""b""" gives a "b": each doubled quote adds one, and the last quote,
            // followed by no other, closes.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field.append(c);
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field.append(c);
            }
            // Inside quotes a tab or newline belongs to the field, so the separator checks below
            // are skipped.
            continue;
        }
        if (c == QLatin1Char('"') && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == QLatin1Char('\t')) {
            row.append(field);
            field.clear();
            fieldStart = true;
        } else if (c == QLatin1Char('\n')) {
            // The newline ends both the last field and the row. A row is stored only here, so text
            // after the final newline gives none.
            row.append(field);
            file.rows.append(row);
            row.clear();
            field.clear();
            fieldStart = true;
        } else {
            field.append(c);
            fieldStart = false;
        }
    }
    return file;
}

QString readText(const QString &path)
{
    return QString::fromUtf8(fileBytes(path));
}

// The number goes to the end of the syllable, not to the marked vowel: lüè becomes lüe4. A
// syllable without a mark gets 5, ü and capitals stay, and a lone "·" gets no number.
TEST(AnkiExport, ToneNumbersFromToneMarks)
{
    const struct { const char *marks; const char *numbers; } cases[] = {
        {"nǐ hǎo", "ni3 hao3"},
        {"lǜ", "lü4"},
        {"lüè", "lüe4"},
        {"Zhōng guó", "Zhong1 guo2"},
        {"ma", "ma5"},
        {"Kǎ ěr · Mǎ kè sī", "Ka3 er3 · Ma3 ke4 si1"},
        {"A A zhì", "A5 A5 zhi4"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toneNumberPinyin(QString::fromUtf8(c.marks)), QString::fromUtf8(c.numbers)) << c.marks;
}

TEST(AnkiExport, ReadBackGivesEveryColumnOfEveryWordOnce)
{
    WordLookup lookup(QStringLiteral(PB_FIXTURE_DB));
    ASSERT_TRUE(lookup.isOpen());
    const std::optional<StudyWord> person = lookup.bestMatch(QStringLiteral("人"));
    ASSERT_TRUE(person);
    // The meaning holds what could break a tab-separated file: quotes, a tab and a newline. The
    // slashes separate senses and are replaced on export.
    const StudyWord awkward{999999, QStringLiteral("\"引\""), QStringLiteral("\"引\""),
                            QStringLiteral("yǐn"), QStringLiteral("3"),
                            QStringLiteral("a \"quote\"/tab\there/line\nbreak")};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anki.txt"));
    QString error;
    // Three words go in and 2 is returned: the repeated person is written once.
    ASSERT_EQ(writeAnkiFile(path, {*person, awkward, *person}, &lookup, &error), 2)
        << error.toStdString();

    const TsvFile file = parseTsv(readText(path));
    ASSERT_EQ(file.header.size(), 3);
    EXPECT_EQ(file.header[0], QLatin1String("#separator:tab"));
    EXPECT_EQ(file.header[1], QLatin1String("#html:false"));
    EXPECT_EQ(file.header[2], QLatin1String("#columns:Simplified\tTraditional\tPinyin\tPinyin (numbers)"
                                            "\tMeaning\tHSK\tMeasure words"));
    // Two rows also show that the newline inside the awkward meaning was quoted, as it would
    // otherwise start a third row.
    ASSERT_EQ(file.rows.size(), 2);
    for (const QStringList &row : file.rows)
        EXPECT_EQ(row.size(), 7);
    EXPECT_EQ(file.rows[0], (QStringList{QStringLiteral("人"), QStringLiteral("人"),
                                         QStringLiteral("rén"), QStringLiteral("ren2"),
                                         QStringLiteral("person; people"),
                                         QStringLiteral("1"), QStringLiteral("个|個 gè, 位 wèi")}));
    EXPECT_EQ(file.rows[1][0], awkward.simplified);
    // Each slash turns into "; ", while the quotes, the tab and the newline come back unchanged.
    EXPECT_EQ(file.rows[1][4], QStringLiteral("a \"quote\"; tab\there; line\nbreak"));
    EXPECT_EQ(file.rows[1][5], QString()); // on no HSK list
    EXPECT_EQ(file.rows[1][6], QString());
}

// A field a spreadsheet would run as a formula is written as text (a
// leading apostrophe), and the import takes the apostrophe away again.
TEST(AnkiExport, FormulaLikeFieldsAreTextInASpreadsheet)
{
    // The apostrophe depends on how the field starts, so a=b stays as it is. A field that already
    // has one before '=' gets a second; the import takes off one, which leaves the original
    // '=already quoted.
    const struct { const char *field; const char *written; } cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+1 555", "'+1 555"},
        {"-ism (suffix)", "'-ism (suffix)"},
        {"@home", "'@home"},
        {"'=already quoted", "''=already quoted"},
        {"'", "''"},
        {"plain", "plain"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QString field = QString::fromUtf8(c.field);
        EXPECT_EQ(spreadsheetSafe(field), QString::fromUtf8(c.written)) << c.field;
        EXPECT_EQ(fromSpreadsheetSafe(spreadsheetSafe(field)), field) << c.field;
    }
    // An apostrophe before an ordinary letter is part of the text and must survive the import.
    EXPECT_EQ(fromSpreadsheetSafe(QStringLiteral("'hello")), QStringLiteral("'hello"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anki.txt"));
    // Every text column starts with a risky character. In the meaning only the start of the whole
    // field counts: =1+1/-ism becomes '=1+1; -ism, with no apostrophe before the second sense.
    const StudyWord word{7, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("@"), QStringLiteral("5"),
                         QStringLiteral("=1+1/-ism")};
    QString error;
    ASSERT_EQ(writeAnkiFile(path, {word}, nullptr, &error), 1);
    const TsvFile file = parseTsv(readText(path));
    ASSERT_EQ(file.rows.size(), 1);
    // Compares the first five columns only; HSK and measure words are left out.
    EXPECT_EQ(file.rows[0].mid(0, 5), (QStringList{QStringLiteral("'-"), QStringLiteral("'-"), QStringLiteral("'@"),
                                                   QStringLiteral("'@"), QStringLiteral("'=1+1; -ism")}));
}

// The import reads the export's records, a quoted field over several lines
// included: an entry the dictionary has comes back, one it lacks is one
// unmatched line.
TEST(WordImport, ReadsTheExportFormat)
{
    WordLookup lookup(QStringLiteral(PB_FIXTURE_DB));
    // The pinyin is needed to pick the entry, since 好 is also read hǎo. The result is dereferenced
    // unchecked, so the fixture must contain it.
    const StudyWord good = *lookup.entry(QStringLiteral("好"), QStringLiteral("好"), QStringLiteral("hào"));
    const StudyWord unknown{999999, QStringLiteral("\"引\""), QStringLiteral("\"引\""), QStringLiteral("yǐn"),
                            QStringLiteral("3"), QStringLiteral("a \"quote\"/line\nbreak")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anki.txt"));
    QString error;
    ASSERT_EQ(writeAnkiFile(path, {unknown, good}, &lookup, &error), 2);
    QVector<int> keys;
    // The callback stands in for a store: it is handed a matched word, and the outcome it returns
    // is what the import counts.
    const ImportResult result = importWordList(readText(path), lookup, [&](const StudyWord &word) {
        keys.append(word.wordsKey);
        return AddOutcome::Added;
    });
    EXPECT_EQ(keys, QVector<int>{good.wordsKey});
    ASSERT_EQ(result.unmatched.size(), 1);
    EXPECT_EQ(result.unmatched[0].number, 4);
    EXPECT_TRUE(lookup.error().isEmpty());
}

// Every word of an export is one record when read back, also one whose
// first field runs over several lines (its first line has no tab) or
// starts with '#' (after the header it is no comment).
TEST(WordImport, EveryExportedWordIsOneRecord)
{
    WordLookup lookup(QStringLiteral(PB_FIXTURE_DB));
    const StudyWord good = *lookup.entry(QStringLiteral("好"), QStringLiteral("好"), QStringLiteral("hào"));
    // The order matters: the '#' word comes directly after the header, where it could be mistaken
    // for one more header line. The known word comes last, so it is found only if the records
    // before it end where they should.
    const QVector<StudyWord> words{
        {900002, QStringLiteral("#丙"), QStringLiteral("#丙"), QString(), QString(), QStringLiteral("hash")},
        {900001, QStringLiteral("甲\n乙"), QStringLiteral("甲\n乙"), QString(), QString(), QStringLiteral("two lines")},
        good};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anki.txt"));
    QString error;
    ASSERT_EQ(writeAnkiFile(path, words, &lookup, &error), 3);
    QVector<int> keys;
    const ImportResult result = importWordList(readText(path), lookup, [&](const StudyWord &word) {
        keys.append(word.wordsKey);
        return AddOutcome::Added;
    });
    EXPECT_EQ(keys, QVector<int>{good.wordsKey});
    ASSERT_EQ(result.unmatched.size(), 2);
    EXPECT_EQ(result.unmatched[0].number, 4); // right after the header
    // Both the simplified and the traditional field contain a newline, so the record has two
    // breaks and covers three lines. It is reported once, by its first line.
    EXPECT_EQ(result.unmatched[1].number, 5); // over lines 5 to 7
}

TEST(AnkiExport, UnwritablePathIsAnErrorAndWritesNothing)
{
    QString error;
    // The directory does not exist, so the file cannot be created whatever rights the test has.
    // The word list is empty, so -1 is clearly a failure and not a count.
    EXPECT_EQ(writeAnkiFile(QStringLiteral("/nonexistent/dir/anki.txt"), {}, nullptr, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST(WordImport, EveryNotationFindsItsWordAndBadLinesComeBack)
{
    WordLookup lookup(QStringLiteral(PB_FIXTURE_DB));
    const QString list = QStringLiteral(
        "\uFEFF# my list\n"
        "你好\n"
        "  中國  \n"          // traditional
        "ping2guo3\n"        // tone numbers, no spaces
        "lí kāi\n"           // tone marks
        "lv4\n"              // ü as v: the most common of 绿 and 律
        "xyzzy\n"
        "\n"
        "你\n"               // a prefix of a word is not the word
        "\"人\" OR 好\n"     // query syntax is text
        "你好\n");
    QVector<StudyWord> added;
    QSet<int> keys;
    const ImportResult result = importWordList(list, lookup, [&](const StudyWord &word) {
        // Keys are compared, not text, so a word written in another notation would count as a
        // repeat too. Here the second 你好 takes this path.
        if (keys.contains(word.wordsKey))
            return AddOutcome::AlreadyThere;
        keys.insert(word.wordsKey);
        added.append(word);
        return AddOutcome::Added;
    });
    QStringList simplified;
    for (const StudyWord &word : added)
        simplified.append(word.simplified);
    // The fifth word may be either of two, so the expected list copies whatever was found and the
    // check below decides. The size test keeps the index in range when fewer words were added.
    EXPECT_EQ(simplified, (QStringList{QStringLiteral("你好"), QStringLiteral("中国"),
                                       QStringLiteral("苹果"), QStringLiteral("离开"),
                                       added.size() > 4 ? added[4].simplified : QString()}));
    ASSERT_GE(added.size(), 5);
    EXPECT_TRUE(added[4].simplified == QStringLiteral("绿") || added[4].simplified == QStringLiteral("律"));
    EXPECT_EQ(result.added, 5);
    EXPECT_EQ(result.alreadyThere, 1);
    QStringList unmatched;
    for (const UnmatchedLine &line : result.unmatched)
        unmatched.append(QString::number(line.number) + QLatin1Char(':') + line.text);
    ASSERT_EQ(result.unmatched.size(), 3) << unmatched.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(result.unmatched[0].number, 7);
    EXPECT_EQ(result.unmatched[0].text, QStringLiteral("xyzzy"));
    EXPECT_EQ(result.unmatched[1].number, 9);
    EXPECT_EQ(result.unmatched[2].text, QStringLiteral("\"人\" OR 好"));
}

// A NUL (a binary file read as a list) would end the full-text query early,
// which the database reports as a syntax error: the line is plain text.
TEST(WordImport, ANulInALineIsTextNotADatabaseFault)
{
    WordLookup lookup(QStringLiteral(PB_FIXTURE_DB));
    const QString list = QStringLiteral("你好\n") + QChar(0) + QStringLiteral("xyzzy\n\"") + QChar(0) + QStringLiteral("\n");
    int offered = 0;
    const ImportResult result = importWordList(list, lookup, [&](const StudyWord &) {
        ++offered;
        return AddOutcome::Added;
    });
    // An empty error tells a line that matches nothing from a query that failed; both would leave
    // the line unmatched.
    EXPECT_TRUE(lookup.error().isEmpty()) << lookup.error().toStdString();
    EXPECT_EQ(result.added, 1);
    // Only 你好 reached the callback, so neither line with a NUL was taken for a word.
    EXPECT_EQ(offered, 1);
    ASSERT_EQ(result.unmatched.size(), 2);
    EXPECT_EQ(result.unmatched[0].number, 2);
    EXPECT_EQ(result.unmatched[1].number, 3);
}

TEST(WordImport, IntoTheFavouritesTableOfASettingsFile)
{
    QTemporaryDir dir;
    const QString path = makeSettingsFile(dir);
    WordLookup lookup(QStringLiteral(PB_FIXTURE_DB));
    {
        FavouritesFile favourites(path, true);
        ASSERT_TRUE(favourites.isOpen()) << favourites.error().toStdString();
        // 人 and ren2 lead to the same word, so the second add finds the row written by the first.
        // The outcomes come from the real table here, not from a set kept by the test.
        const ImportResult result = importWordList(QStringLiteral("人\nren2\nnope\n"), lookup,
                                                   [&](const StudyWord &w) { return favourites.add(w); });
        EXPECT_EQ(result.added, 1);
        EXPECT_EQ(result.alreadyThere, 1);
        EXPECT_EQ(result.unmatched.size(), 1);
    }
    // What the application reads back.
    Settings settings(path);
    // The writing FavouritesFile is closed by now, so the count comes from what was stored in the
    // file.
    ASSERT_EQ(settings.favouritesList()->count(), 1);
    FavouritesFile readOnly(path, false);
    const QVector<StudyWord> words = readOnly.all();
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].simplified, QStringLiteral("人"));
    StudyWord other = words[0];
    // A changed key makes this a word the table does not have. The add therefore cannot end as
    // AlreadyThere, and Failed comes from opening with false.
    other.wordsKey += 1000;
    EXPECT_EQ(readOnly.add(other), AddOutcome::Failed);

    // Opened with false, a path without a file is an error with a reason, not an empty list.
    FavouritesFile missing(dir.filePath(QStringLiteral("none.db")), false);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(missing.error().isEmpty());
}

} // namespace
