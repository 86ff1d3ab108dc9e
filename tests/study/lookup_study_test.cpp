// plumblossom-lookup's study commands and --json, run as a process on a
// settings file and the fixture dictionary.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "studystore.h"
#include "studytesthelpers.h"

namespace {

// What one run of the program left behind: how it ended and what it wrote to standard output.
// Standard error is not kept.
struct LookupRun
{
    // The exit code, or -1 after a crash, so that a crash cannot pass for the expected codes 0, 1
    // and 2.
    int status;
    QString out;
};

LookupRun lookup(QStringList arguments)
{
    // The dictionary option goes last, so a test that passes a bare --export-favourites has
    // --words-db, not a file name, as the next argument.
    arguments << QStringLiteral("--words-db") << QStringLiteral(PB_FIXTURE_DB);
    QProcess process;
    process.start(QStringLiteral(PB_LOOKUP), arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// Reads --json output as one JSON object per line. A line that does not parse fails the test but
// still adds an empty object, so the indexes keep matching the lines.
QList<QJsonObject> jsonLines(const QString &out)
{
    QList<QJsonObject> objects;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        objects.append(document.object());
    }
    return objects;
}

// ASSERT_TRUE leaves only this helper, not the test that called it. The file is closed on return,
// so a process started afterwards reads all of it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(LookupStudy, ImportListsBadLinesThenExportWritesTheRest)
{
    QTemporaryDir dir;
    const QString settings = makeSettingsFile(dir);
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    writeFile(list, "你好\nren2\nnot a word\n中國\n");

    LookupRun run = lookup({QStringLiteral("--import-favourites"), list, QStringLiteral("--settings-db"), settings});
    EXPECT_EQ(run.status, 1); // a line matched nothing
    EXPECT_TRUE(run.out.contains(QStringLiteral("unmatched\t3\tnot a word\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("added 3, already there 0"))) << run.out.toStdString();

    run = lookup({QStringLiteral("--import-cards"), list, QStringLiteral("--settings-db"), settings,
                  QStringLiteral("--json")});
    const QList<QJsonObject> report = jsonLines(run.out);
    // One object for the bad line, then one for the totals.
    ASSERT_EQ(report.size(), 2);
    EXPECT_EQ(report[0]["unmatched"].toString(), QStringLiteral("not a word"));
    EXPECT_EQ(report[0]["line"].toInt(), 3);
    EXPECT_EQ(report[1]["added"].toInt(), 3);
    // Two cards for each of the three words. The total does not depend on the time given, so 0
    // will do.
    EXPECT_EQ(StudyStore(settings).counts(0).total, 6);

    const QString anki = dir.filePath(QStringLiteral("anki.txt"));
    run = lookup({QStringLiteral("--export-favourites"), anki, QStringLiteral("--settings-db"), settings});
    EXPECT_EQ(run.status, 0);
    const QStringList lines = QString::fromUtf8(fileBytes(anki)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three header lines, then one row per favourite in the order of the list: 你好 is at index 3
    // and 中国 at 5, with the simplified form first.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("#separator:tab"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("你好\t你好\tnǐ hǎo\tni3 hao3\thello; hi\t1\t")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("中国\t中國\t")));

    run = lookup({QStringLiteral("--export-cards"), anki, QStringLiteral("--settings-db"), settings,
                  QStringLiteral("--json")});
    // Three are exported although the store holds six cards. value(0) gives an empty object when
    // nothing was printed, so the check fails instead of reading past the end.
    EXPECT_EQ(jsonLines(run.out).value(0)["exported"].toInt(), 3);
}

TEST(LookupStudy, FailuresAndUsage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.db"));
    LookupRun run = lookup({QStringLiteral("--export-favourites"), dir.filePath(QStringLiteral("a.txt")),
                      QStringLiteral("--settings-db"), missing});
    // A missing settings file is a failure at run time, status 1, and must not leave an empty
    // export behind. Wrong arguments give status 2: first no file name, then a search word beside
    // an export.
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    EXPECT_EQ(lookup({QStringLiteral("--export-favourites")}).status, 2);
    EXPECT_EQ(lookup({QStringLiteral("--export-cards"), QStringLiteral("x"), QStringLiteral("hello")}).status, 2);
}

TEST(LookupJson, EveryEntryAndDetailIsAnObject)
{
    LookupRun run = lookup({QStringLiteral("--json"), QStringLiteral("ren2")});
    EXPECT_EQ(run.status, 0);
    const QList<QJsonObject> entries = jsonLines(run.out);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries[0]["simplified"].toString(), QStringLiteral("人"));
    EXPECT_EQ(entries[0]["pinyin"].toString(), QStringLiteral("rén"));
    // Tones are an array of numbers and definitions an array of strings here, not the joined text
    // of the export.
    EXPECT_EQ(entries[0]["toneNums"].toArray().at(0).toInt(), 2);
    EXPECT_EQ(entries[0]["english"].toArray().at(0).toString(), QStringLiteral("person"));
    EXPECT_TRUE(entries[0].contains(QStringLiteral("wordsKey")));

    run = lookup({QStringLiteral("--json"), QStringLiteral("--details"), QStringLiteral("中国")});
    const QList<QJsonObject> details = jsonLines(run.out);
    // The checks below index the first three lines, so a shorter output has to stop the test here.
    // They also fix the order: extra information, measure words, then components.
    ASSERT_GE(details.size(), 4);
    EXPECT_TRUE(details[0]["extraInfo"].isObject());
    EXPECT_TRUE(details[1]["measureWords"].isArray());
    EXPECT_TRUE(details[2]["component"].isObject());
}

} // namespace
