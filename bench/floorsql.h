#ifndef FLOORSQL_H
#define FLOORSQL_H

#include <QObjectList>

#include <cstddef>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct SearchCase;

// What a query costs at the least: the engine's own SQL on its own
// connection, the same terms, the same rows stepped and the same columns
// read as text, but no strings, objects or hand-over.
class FloorDb
{
public:
    enum Kind { LimitedEnglish, English, MeasureWord, Characters, SpacelessPinyin, TonelessPinyin };
    struct Query
    {
        Kind kind;
        std::string term; // UTF-8, exactly as the engine binds it
    };

    explicit FloorDb(const char *path);
    ~FloorDb();
    FloorDb(const FloorDb &) = delete;
    FloorDb &operator=(const FloorDb &) = delete;

    bool ok() const { return m_ok; }

    // The engine's classification, done once outside the measured loop.
    static Query queryFor(const SearchCase &searchCase);

    // What is done with each row: read its columns as text (the floor),
    // also convert them to QStrings, or make the engine's SearchResult of
    // it with the engine's own row conversion. Used to cost the engine's
    // steps one by one.
    enum class RowWork { Read, Strings, Objects };

    // Runs the statements the engine would run; returns the rows it would
    // hand over. With RowWork::Objects the results are appended to `list`.
    int search(const Query &query, RowWork work = RowWork::Read, QObjectList *list = nullptr);

    // The rowid statement, the classifier lookups and the character
    // lookups of a details request; returns the component records it would
    // make, or -1 when there is no such entry.
    int details(int wordsKey);

    // Columns 0 to 10 of the entry's "rowid,*" row as text; empty when there is none.
    std::vector<std::string> rowTexts(int wordsKey);

    // The rowid of the first entry written exactly so, or -1.
    int keyOf(const std::string &traditional);

    // Sum of the bytes read, so no read can be optimised away.
    std::size_t sink() const { return m_sink; }

private:
    sqlite3_stmt *prepare(const char *sql);
    int collectRows(sqlite3_stmt *stmt, const std::string &term);
    void readRow(sqlite3_stmt *stmt);
    std::string traditionalMeasureWordTerm(const std::string &measureWord);
    void readText(sqlite3_stmt *stmt, int column);

    sqlite3 *m_db = nullptr;
    bool m_ok = false;
    std::size_t m_sink = 0;
    RowWork m_work = RowWork::Read;
    QObjectList *m_list = nullptr;
    sqlite3_stmt *m_english = nullptr;
    sqlite3_stmt *m_limitedEnglish = nullptr;
    sqlite3_stmt *m_spacelessPinyin = nullptr;
    sqlite3_stmt *m_tonelessPinyin = nullptr;
    sqlite3_stmt *m_simplified = nullptr;
    sqlite3_stmt *m_traditional = nullptr;
    sqlite3_stmt *m_rowid = nullptr;
    sqlite3_stmt *m_character = nullptr;
    sqlite3_stmt *m_classifiers = nullptr;
};

#endif // FLOORSQL_H
