/*
 * Runs dictionary lookups straight on SQLite with statements prepared once, so their cost can be
 * set against the engine's. A search case becomes a kind and a term in queryFor(), search() picks
 * the statement, collectRows() steps it, and readRow() treats each row as m_work says. What the
 * readers fetch is summed in m_sink. The methods share the same statements, so each one resets a
 * statement before another binds it, and none may start a statement whose rows are still being
 * stepped. Callers check ok() before anything else.
 */
#include "floorsql.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

#include <QString>

#include "benchcases.h"
#include "dictdb.h"
#include "querykind.h"

FloorDb::FloorDb(const char *path)
{
    // On failure m_ok stays false and the statements stay null. SQLite usually hands back a handle
    // even then, so m_db is left for the destructor to close.
    if (sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return;
    // "rowid,*" puts the rowid in column 0 and moves each table column up by one; the column
    // numbers used below count that way. The order by word_rank decides which row counts as first.
    m_simplified = prepare("SELECT rowid,* FROM words WHERE simplified MATCH ? ORDER BY word_rank ASC ");
    m_traditional = prepare("SELECT rowid,* FROM words WHERE traditional MATCH ? ORDER BY word_rank ASC ");
    m_spacelessPinyin = prepare("SELECT rowid,* FROM words WHERE pinyin_spaceless MATCH ? ORDER BY word_rank ASC ");
    m_tonelessPinyin = prepare("SELECT rowid,* FROM words WHERE pinyin_toneless MATCH ? ORDER BY word_rank ASC ");
    m_english = prepare("SELECT rowid,* FROM words WHERE english MATCH ? ORDER BY word_rank ASC ");
    m_limitedEnglish = prepare("SELECT rowid,* FROM words WHERE english MATCH ? ORDER BY word_rank ASC LIMIT 50;");
    m_classifiers = prepare("SELECT rowid,* FROM words WHERE classifiers MATCH ? ORDER BY word_rank ASC");
    m_rowid = prepare("SELECT rowid,* FROM words WHERE rowid = ?;");
    // This statement has its own numbering: 0 english, 1 simplified, 2 pinyin, 3 pinyin_toneless.
    m_character = prepare("SELECT english, simplified, pinyin, pinyin_toneless FROM words "
                          "WHERE traditional MATCH ? ORDER BY word_rank ASC");
    m_ok = m_simplified && m_traditional && m_spacelessPinyin && m_tonelessPinyin && m_english
        && m_limitedEnglish && m_classifiers && m_rowid && m_character;
}

FloorDb::~FloorDb()
{
    // Statements go before the connection, because sqlite3_close refuses to close while one is
    // still open. Finalizing a null statement does nothing, so a half-built object is fine here.
    for (sqlite3_stmt *stmt : {m_english, m_limitedEnglish, m_spacelessPinyin, m_tonelessPinyin,
                               m_simplified, m_traditional, m_rowid, m_character, m_classifiers})
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

sqlite3_stmt *FloorDb::prepare(const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, int(std::strlen(sql)), &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return stmt;
}

FloorDb::Query FloorDb::queryFor(const SearchCase &searchCase)
{
    if (searchCase.english) {
        // The length counts UTF-16 units: "go" (2) gets the statement limited to 50 rows, "dog"
        // (3) the unlimited one.
        return {searchCase.query.size() <= 2 ? LimitedEnglish : English,
                searchCase.query.toUtf8().toStdString()};
    }
    const ChineseQuery query = classifyChineseQuery(searchCase.query, makeCjkPattern(),
                                                    makeToneDigitPattern(), makeToneMarkPattern());
    // The two enums are separate types, so kinds are mapped by name and not by cast. The term
    // bound later is the classifier's, not the raw query.
    Kind kind = TonelessPinyin;
    switch (query.kind) {
    case ChineseQuery::MeasureWord: kind = MeasureWord; break;
    case ChineseQuery::Characters: kind = Characters; break;
    case ChineseQuery::SpacelessPinyin: kind = SpacelessPinyin; break;
    case ChineseQuery::TonelessPinyin: kind = TonelessPinyin; break;
    }
    return {kind, query.term.toUtf8().toStdString()};
}

void FloorDb::readText(sqlite3_stmt *stmt, int column)
{
    // Text is fetched before its size: the first call converts the value to UTF-8, and the byte
    // count then refers to that form. NULL adds nothing.
    const unsigned char *text = sqlite3_column_text(stmt, column);
    if (text)
        m_sink += std::size_t(sqlite3_column_bytes(stmt, column));
}

int FloorDb::collectRows(sqlite3_stmt *stmt, const std::string &term)
{
    // Parameters count from 1, and SQLITE_TRANSIENT makes SQLite copy the term.
    sqlite3_bind_text(stmt, 1, term.c_str(), -1, SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        readRow(stmt);
        ++rows;
    }
    // Without the reset the next bind on this statement would be refused.
    sqlite3_reset(stmt);
    return rows;
}

void FloorDb::readRow(sqlite3_stmt *stmt)
{
    switch (m_work) {
    case RowWork::Read:
        m_sink += std::size_t(sqlite3_column_int(stmt, 0));
        for (int column : {1, 2, 3, 6, 10})
            readText(stmt, column);
        break;
    case RowWork::Strings:
        // Same columns as the Read case, so the difference in time is the QString conversion. The
        // sink grows by UTF-16 units here and by bytes there: 好 adds 1 instead of 3.
        m_sink += std::size_t(sqlite3_column_int(stmt, 0));
        for (int column : {1, 2, 3, 6, 10}) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            const QString value = text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column))
                                       : QString();
            m_sink += std::size_t(value.size());
        }
        break;
    case RowWork::Objects:
        // m_list is not null here, because search() falls back to Read when no list is given.
        appendSearchResult(m_list, stmt);
        break;
    }
}

// Builds a second classifier term from the other written forms of a measure word. For 个 with rows
// 個, 個 and 箇 the result is "個* OR 箇*"; it is empty when the word is blank or has no other form.
std::string FloorDb::traditionalMeasureWordTerm(const std::string &measureWord)
{
    if (measureWord.find_first_not_of(" \t\n\r") == std::string::npos)
        return std::string();
    sqlite3_bind_text(m_simplified, 1, measureWord.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::string> forms;
    while (sqlite3_step(m_simplified) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_simplified, 1));
        const std::string traditional = text ? text : "";
        // The word itself counts as known because search() has already tried it.
        bool known = traditional == measureWord;
        for (const std::string &form : forms)
            known = known || form == traditional;
        if (!known)
            forms.push_back(traditional);
    }
    sqlite3_reset(m_simplified);
    std::string term;
    for (const std::string &form : forms) {
        // Full-text syntax needs OR in capitals; the star after each form makes it a prefix match.
        if (!term.empty())
            term += " OR ";
        term += form;
        term += '*';
    }
    return term;
}

int FloorDb::search(const Query &query, RowWork work, QObjectList *list)
{
    // readRow() reads both members for each row, so they are set before any statement runs.
    m_work = (work == RowWork::Objects && !list) ? RowWork::Read : work;
    m_list = list;
    switch (query.kind) {
    case LimitedEnglish:
        return collectRows(m_limitedEnglish, query.term);
    case English:
        return collectRows(m_english, query.term);
    case MeasureWord: {
        int rows = collectRows(m_classifiers, query.term);
        if (rows == 0) {
            // Dropping the last byte turns a term like 个* (four bytes) into 个 (three), the bare
            // word to look up.
            const std::string traditional =
                traditionalMeasureWordTerm(query.term.substr(0, query.term.size() - 1));
            if (!traditional.empty())
                rows = collectRows(m_classifiers, traditional);
        }
        return rows;
    }
    case Characters: {
        // Traditional is tried only when simplified finds nothing; the two results are never
        // merged.
        const int rows = collectRows(m_simplified, query.term);
        return rows > 0 ? rows : collectRows(m_traditional, query.term);
    }
    case SpacelessPinyin:
        return collectRows(m_spacelessPinyin, query.term);
    case TonelessPinyin:
        return collectRows(m_tonelessPinyin, query.term);
    }
    return 0;
}

namespace {

std::string columnString(sqlite3_stmt *stmt, int column)
{
    // The copy outlives the next step or reset, which would invalidate SQLite's own pointer. NULL
    // and empty text both come back empty.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Empty pieces are kept: "a,,b" gives three parts, and an empty text gives one empty part.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::vector<std::string> utf8Characters(const std::string &text)
{
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xE5 starts three bytes, 0xF0 four. The text is taken to
        // be valid UTF-8.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

} // namespace

int FloorDb::details(int wordsKey)
{
    sqlite3_bind_int(m_rowid, 1, wordsKey);
    if (sqlite3_step(m_rowid) != SQLITE_ROW) {
        sqlite3_reset(m_rowid);
        return -1;
    }
    // All that is needed later is copied before the reset, since the lookups below run long after
    // this row is gone.
    const std::string traditional = columnString(m_rowid, 1);
    std::string pinyin = columnString(m_rowid, 3);
    for (int column : {6, 7, 8})
        readText(m_rowid, column);
    const std::string classifiers = columnString(m_rowid, 9);
    const std::string toneNums = columnString(m_rowid, 10);
    sqlite3_reset(m_rowid);

    for (const std::string &measureWord : split(classifiers, ',')) {
        sqlite3_bind_text(m_traditional, 1, measureWord.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(m_traditional) == SQLITE_ROW) {
            for (int column : {2, 3, 10})
                readText(m_traditional, column);
            const auto *english = reinterpret_cast<const char *>(sqlite3_column_text(m_traditional, 6));
            // Stops at the first row whose English holds this phrase; without one, all matching
            // rows are read. The break leaves the statement midway, hence the reset after the
            // loop.
            if (english && std::strstr(english, "classifier for"))
                break;
        }
        sqlite3_reset(m_traditional);
    }

    for (char &c : pinyin) {
        // Only ASCII capitals change, so a capitalised syllable can equal a row's lower-case
        // pinyin; bytes of accented letters pass untouched.
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    const std::vector<std::string> characters = utf8Characters(traditional);
    const std::vector<std::string> syllables = split(pinyin, ' ');
    // Syllables are paired with characters by position, so four characters with three syllables
    // yield no components. The classifier lookups have run by then.
    if (characters.size() != syllables.size())
        return 0;
    m_sink += split(toneNums, ',').size();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        sqlite3_bind_text(m_character, 1, characters[i].c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(m_character) == SQLITE_ROW) {
            const auto *english = reinterpret_cast<const char *>(sqlite3_column_text(m_character, 0));
            readText(m_character, 1);
            const auto *rowPinyin = reinterpret_cast<const char *>(sqlite3_column_text(m_character, 2));
            const auto *rowToneless = reinterpret_cast<const char *>(sqlite3_column_text(m_character, 3));
            // Surname and abbreviation rows are passed over even if their reading fits; a row
            // without English is not.
            const bool skipped = english
                && (std::strncmp(english, "surname", 7) == 0 || std::strstr(english, "abbr."));
            // Either spelling may match. If no row does, all are stepped and the character still
            // counts in the result.
            if (!skipped
                && ((rowPinyin && syllables[i] == rowPinyin) || (rowToneless && syllables[i] == rowToneless)))
                break;
        }
        sqlite3_reset(m_character);
    }
    return int(characters.size());
}

int FloorDb::keyOf(const std::string &traditional)
{
    int key = -1;
    sqlite3_bind_text(m_traditional, 1, traditional.c_str(), -1, SQLITE_TRANSIENT);
    while (key < 0 && sqlite3_step(m_traditional) == SQLITE_ROW) {
        // MATCH can also return entries that merely contain the text, so the whole word is
        // compared. The loop tests key first and stops stepping at the best-ranked hit.
        if (columnString(m_traditional, 1) == traditional)
            key = sqlite3_column_int(m_traditional, 0);
    }
    sqlite3_reset(m_traditional);
    return key;
}

std::vector<std::string> FloorDb::rowTexts(int wordsKey)
{
    std::vector<std::string> texts;
    sqlite3_bind_int(m_rowid, 1, wordsKey);
    if (sqlite3_step(m_rowid) == SQLITE_ROW) {
        // A found row gives exactly 11 texts, so the index in the list is the column number.
        for (int column = 0; column <= 10; ++column)
            texts.push_back(columnString(m_rowid, column));
    }
    sqlite3_reset(m_rowid);
    return texts;
}
