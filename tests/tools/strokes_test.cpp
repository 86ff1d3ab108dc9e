/*
 * Checks stroke data at each stage it passes through: a source line parsed into StrokeData, the
 * text columns that hold outlines and medians, and finally rows read back from built databases.
 * The parser and the column decoder fill the same type, so both are held to the same rule: on
 * failure they return false and leave it empty. The database tests open their files read-only
 * through one helper. The fixture database must exist, while the real one may be absent and its
 * test is then skipped.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "sqlitetext.h"
#include "strokeformat.h"

namespace {

std::string s(const QString &text) { return text.toStdString(); }

TEST(StrokeSource, ParsesACharacterLine)
{
    StrokeData data;
    // The adjacent literals join into one line: the character, a tab, then a JSON object. The
    // extra "radStrokes" key must not make the line fail.
    ASSERT_TRUE(parseStrokeSourceLine(QString::fromUtf8(
        "十\t{\"strokes\": [\"M 100 200 Q 300 400 500 600 Z\", \"M 1.5 -2 L 3 4 Z\"], "
        "\"medians\": [[[10, 20], [30, 40]], [[5, 6.5], [7, 8], [9, 10]]], \"radStrokes\": [0]}"),
        &data));
    EXPECT_EQ(s(data.character), "十");
    ASSERT_EQ(data.strokeCount(), 2);
    // Outlines are stored compactly: spaces around command letters go, and one space stays between
    // numbers, so "M 100 200 Q 300" becomes "M100 200Q300".
    EXPECT_EQ(s(data.outlines.at(0)), "M100 200Q300 400 500 600Z");
    EXPECT_EQ(s(data.outlines.at(1)), "M1.5 -2L3 4Z");
    // Fractional median points are rounded to whole units.
    EXPECT_EQ(data.medians.at(1).at(0), QPoint(5, 7));
    EXPECT_EQ(data.medians.at(1).size(), 3);

    // A character outside the BMP is one character too.
    ASSERT_TRUE(parseStrokeSourceLine(QString::fromUtf8(
        "𠂉\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": [[[1, 2]]]}"), &data));
    // This character takes two UTF-16 units in a QString, so a check for a length of one unit
    // would wrongly refuse it.
    EXPECT_EQ(s(data.character), "𠂉");
}

TEST(StrokeSource, RejectsAnythingElse)
{
    // Each line breaks one rule, such as a missing tab, two characters before it, unequal stroke
    // and median counts, a point with one coordinate, or a path that does not start with M. The
    // "\\n" reaches the JSON as an escape and becomes a real line break inside a path, which would
    // clash with the line breaks that separate paths in the stored column.
    const char *rejected[] = {
        "",
        "十",
        "\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": [[[1, 2]]]}",
        "十一\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": [[[1, 2]]]}",
        "十\tnot json",
        "十\t{\"strokes\": [], \"medians\": []}",
        "十\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": []}",
        "十\t{\"strokes\": [\"M 1 2 Z\", \"M 1 2 Z\"], \"medians\": [[[1, 2]]]}",
        "十\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": [[]]}",
        "十\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": [[[1]]]}",
        "十\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": [[[\"1\", 2]]]}",
        "十\t{\"strokes\": [\"M 1 2 Z\"], \"medians\": [[[1e9, 2]]]}",
        "十\t{\"strokes\": [\"L 1 2 Z\"], \"medians\": [[[1, 2]]]}",
        "十\t{\"strokes\": [\"M 1 2 A 3 4\"], \"medians\": [[[1, 2]]]}",
        "十\t{\"strokes\": [\"M 1 2\\n L 3 4\"], \"medians\": [[[1, 2]]]}",
        "十\t{\"strokes\": [7], \"medians\": [[[1, 2]]]}",
    };
    StrokeData data;
    for (const char *line : rejected) {
        EXPECT_FALSE(parseStrokeSourceLine(QString::fromUtf8(line), &data)) << line;
        EXPECT_TRUE(data.isEmpty()) << line;
    }
}

TEST(StrokeColumns, RoundTripAndRejectMalformedText)
{
    const QList<QList<QPoint>> medians{{QPoint(350, 571), QPoint(-4, 614)}, {QPoint(1, 2)}};
    const QStringList outlines{QStringLiteral("M350 571Q380 593 449 614Z"), QStringLiteral("M1 2L3 4Z")};
    // The stored form puts a comma inside a point, a space between points and a semicolon between
    // strokes, so this text holds two strokes of two points and one point.
    EXPECT_EQ(s(encodeMedians(medians)), "350,571 -4,614;1,2");

    // The successful decode leaves this object filled, so the first malformed case below also
    // proves that a failure clears old strokes.
    StrokeData data;
    ASSERT_TRUE(decodeStrokeColumns(joinOutlines(outlines), encodeMedians(medians), &data));
    EXPECT_EQ(data.outlines, outlines);
    EXPECT_EQ(data.medians, medians);

    // In the last case the trailing line break yields a second, empty path. Two medians go with it
    // so that the counts agree and only the empty path can cause the refusal.
    const struct { const char *outlines, *medians; } bad[] = {
        {"", ""},
        {"M1 2Z", ""},
        {"M1 2Z\nM3 4Z", "1,2"},      // counts disagree
        {"M1 2Z", "1,2;3,4"},
        {"M1 2Z", "1;2"},
        {"M1 2Z", "1,2,3"},
        {"M1 2Z", "1,x"},
        {"M1 2Z", "1,2 "},
        {"<svg>", "1,2"},
        {"M1 2Z\n", "1,2;3,4"},       // an empty path
    };
    for (const auto &c : bad) {
        EXPECT_FALSE(decodeStrokeColumns(QString::fromUtf8(c.outlines), QString::fromUtf8(c.medians), &data))
            << c.outlines << " / " << c.medians;
        EXPECT_TRUE(data.isEmpty());
    }
}

// Opens a built word database read-only; null when it does not exist.
sqlite3 *openDatabase(const char *path)
{
    // The caller owns the returned handle and must close it. SQLite can hand back a handle even
    // when opening fails, so the failure branch closes it too; closing null does nothing.
    sqlite3 *db = nullptr;
    if (!QFileInfo::exists(QString::fromUtf8(path))
        || sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Returns the first column of the first row, or -1 when there is no row, so a missing character
// cannot pass for a stroke count.
int queryInt(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return value;
}

TEST(StrokeTable, FixtureHoldsTheGoodLinesOnly)
{
    sqlite3 *db = openDatabase(PB_FIXTURE_DB);
    ASSERT_NE(db, nullptr);
    // 一, 你 and 好; the malformed lines are skipped.
    EXPECT_EQ(queryInt(db, "SELECT count(*) FROM strokes"), 3);
    EXPECT_EQ(queryInt(db, "SELECT stroke_count FROM strokes WHERE character = '你'"), 7);
    EXPECT_EQ(queryInt(db, "SELECT stroke_count FROM strokes WHERE character = '好'"), 6);

    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT outlines, medians FROM strokes WHERE character = '一'",
                                 -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    StrokeData data;
    EXPECT_TRUE(decodeStrokeColumns(columnText(stmt, 0), columnText(stmt, 1), &data));
    EXPECT_EQ(data.strokeCount(), 1);
    // The one stroke of 一 runs left to right.
    ASSERT_GE(data.medians.at(0).size(), 2);
    EXPECT_LT(data.medians.at(0).first().x(), data.medians.at(0).last().x());
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(StrokeTable, RealDataHasEveryCharacter)
{
    sqlite3 *db = openDatabase(PB_REAL_DB);
    if (!db)
        GTEST_SKIP() << "no built word database at " << PB_REAL_DB;
    // Exact totals tie this test to one edition of the source data; a data update that adds or
    // drops characters must change this number and the one after the loop.
    EXPECT_EQ(queryInt(db, "SELECT count(*) FROM strokes"), 9574);
    EXPECT_EQ(queryInt(db, "SELECT stroke_count FROM strokes WHERE character = '我'"), 7);
    EXPECT_EQ(queryInt(db, "SELECT stroke_count FROM strokes WHERE character = '龍'"), 16);
    EXPECT_EQ(queryInt(db, "SELECT stroke_count FROM strokes WHERE character = '龙'"), 5);
    // Every row decodes, with its count matching its strokes.
    sqlite3_stmt *stmt = nullptr;
    // The column order matters, as the loop reads by position: 0 character, 1 stroke_count, 2
    // outlines, 3 medians.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT character, stroke_count, outlines, medians FROM strokes",
                                 -1, &stmt, nullptr), SQLITE_OK);
    int decoded = 0;
    StrokeData data;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (decodeStrokeColumns(columnText(stmt, 2), columnText(stmt, 3), &data)
            && data.strokeCount() == sqlite3_column_int(stmt, 1))
            ++decoded;
        else
            ADD_FAILURE() << s(columnText(stmt, 0));
    }
    // The loop also ends if a step returns an error, so comparing the total catches a read that
    // stopped early without a failed row.
    EXPECT_EQ(decoded, 9574);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace
