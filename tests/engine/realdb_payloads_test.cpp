// Every detail payload the real dictionary can produce must parse as JSON.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include "payloads.h"
#include "sqlitetext.h"

namespace {

bool parses(const QString &json)
{
    QJsonParseError error;
    QJsonDocument::fromJson(json.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

TEST(RealDatabasePayloads, EveryRowGivesParsableJson)
{
    // Skipped and not failed, so the suite can run where only the fixture exists.
    if (!QFileInfo::exists(QStringLiteral(PB_REAL_DB)))
        GTEST_SKIP() << "the full word database has not been built";
    sqlite3 *db = nullptr;
    // Read-only, so a wrong path is an error and does not create an empty file.
    ASSERT_EQ(sqlite3_open_v2(PB_REAL_DB, &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *rows = nullptr;
    // rowid comes first, so the table's own columns start at index 1.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rowid,* FROM words", -1, &rows, nullptr), SQLITE_OK);

    // Built once, outside the loop, because it is used for each row.
    const QRegularExpression inlineChinese = makeInlineChinesePattern();
    int count = 0;
    int withClassifiers = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        ++count;
        const int key = sqlite3_column_int(rows, 0);
        const QString extraInfo = buildExtraInfoPayload(key, columnText(rows, 6), columnText(rows, 7),
                                                        columnText(rows, 8), inlineChinese);
        // EXPECT lets the walk go on, so one run lists all the bad rows.
        EXPECT_TRUE(parses(extraInfo)) << extraInfo.toStdString();

        // Any row may be the one chosen for a measure word: build an item of
        // each of this row's measure words from this row's own values.
        const QString classifiers = columnText(rows, 9);
        if (classifiers.isEmpty())
            continue;
        ++withClassifiers;
        QList<ClassifierItem> items;
        // The measure word takes the place of the traditional form and this row fills the other
        // fields, so a row listing two words, parted by a comma, makes two items.
        for (const QString &word : classifiers.split(QLatin1Char(',')))
            items.append({word, columnText(rows, 2), columnText(rows, 3), columnText(rows, 10),
                          columnText(rows, 6)});
        const QString payload = buildClassifiersPayload(items);
        EXPECT_TRUE(parses(payload)) << payload.toStdString();
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // Guards against passing without work: an empty table or a loop that stopped early would have
    // met no bad payload.
    EXPECT_GT(count, 100000);
    std::printf("checked %d extra-information payloads and %d classifiers payloads\n", count,
                withClassifiers);
}

} // namespace
