/*
 * Answers questions about dictionary words from an SQLite file opened read-only. The constructor
 * opens and probes it; if that fails, m_db stays null and later calls return empty results. A
 * user's line goes through bestMatch(), which classifies it and picks the column firstMatch()
 * searches, while entry() finds one exact word. The rowid returned with a word is the key that
 * measureWords() and hskLevel() take. Methods finalize their own statements, so the handle and the
 * first error noted are the state they share.
 */
#include "wordlookup.h"

#include <QByteArray>
#include <QStringList>

#include <sqlite3.h>

#include "querykind.h"
#include "sqlitetext.h"

namespace {

// Quoted as one full-text phrase, so nothing in a user's line is read as
// query syntax. A NUL would end the query inside the quotes: never text.
QString phrase(QString term)
{
    term.remove(QLatin1Char('"'));
    term.remove(QChar(0));
    return QLatin1Char('"') + term + QLatin1Char('"');
}

} // namespace

WordLookup::WordLookup(const QString &wordsDbPath)
{
    // Every column the questions read, so a file that is no word database
    // is refused here rather than answering every question with nothing.
    sqlite3_stmt *probe = nullptr;
    // Preparing checks that the table and columns exist, and stepping makes SQLite really run the
    // search. Finding no row is accepted; an error is not.
    if (sqlite3_open_v2(wordsDbPath.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(m_db, "SELECT rowid, traditional, simplified, pinyin, tone_nums, english, "
                                    "classifiers, word_rank FROM words WHERE simplified MATCH '\"好\"' LIMIT 1",
                              -1, &probe, nullptr) != SQLITE_OK
        || sqlite3_step(probe) == SQLITE_ERROR) {
        // The message is built first because it belongs to the connection closed below.
        m_error = QStringLiteral("cannot read the word database %1: %2")
                      .arg(wordsDbPath, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(probe);
        // SQLite usually hands back a handle even when opening fails, and it has to be closed too.
        // Both calls accept null.
        sqlite3_close(m_db);
        // The other methods test this pointer before they query.
        m_db = nullptr;
        return;
    }
    sqlite3_finalize(probe);
}

WordLookup::~WordLookup()
{
    sqlite3_close(m_db);
}

// Returns the match with the lowest word_rank. The column name is pasted into the SQL because
// names cannot be bound, so callers must pass a fixed column name; the user's text goes in as a
// parameter.
std::optional<StudyWord> WordLookup::firstMatch(const char *column, const QString &term)
{
    const QByteArray sql = QByteArray("SELECT rowid, traditional, simplified, pinyin, tone_nums, english "
                                      "FROM words WHERE ")
                           + column + " MATCH ? ORDER BY word_rank LIMIT 1";
    sqlite3_stmt *stmt = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        // Without a database the constructor has already set the error, and there is no connection
        // to ask for one.
        if (m_db)
            noteError();
        return std::nullopt;
    }
    bindText(stmt, 1, phrase(term));
    std::optional<StudyWord> word;
    const int step = sqlite3_step(stmt);
    // The selected columns are in the order of StudyWord's fields, which are filled by position
    // here and in the other queries.
    if (step == SQLITE_ROW)
        word = StudyWord{sqlite3_column_int(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                         columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5)};
    else if (step != SQLITE_DONE)
        noteError();
    sqlite3_finalize(stmt);
    return word;
}

void WordLookup::noteError()
{
    // The first error is kept, so later ones do not hide the original cause.
    if (m_error.isEmpty())
        m_error = QStringLiteral("cannot read the word database: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

std::optional<StudyWord> WordLookup::entry(const QString &simplified, const QString &traditional,
                                           const QString &pinyin)
{
    // MATCH finds candidates through the full-text index, but a phrase also matches inside longer
    // text. The three equality tests then demand the exact entry, which is why the simplified form
    // is bound twice: quoted as a phrase, and plain.
    sqlite3_stmt *stmt = nullptr;
    if (!m_db
        || sqlite3_prepare_v2(m_db, "SELECT rowid, traditional, simplified, pinyin, tone_nums, english "
                                    "FROM words WHERE simplified MATCH ?1 AND simplified = ?2 "
                                    "AND traditional = ?3 AND pinyin = ?4 ORDER BY word_rank LIMIT 1",
                              -1, &stmt, nullptr) != SQLITE_OK) {
        if (m_db)
            noteError();
        return std::nullopt;
    }
    bindText(stmt, 1, phrase(simplified));
    bindText(stmt, 2, simplified);
    bindText(stmt, 3, traditional);
    bindText(stmt, 4, pinyin);
    std::optional<StudyWord> word;
    const int step = sqlite3_step(stmt);
    if (step == SQLITE_ROW)
        word = StudyWord{sqlite3_column_int(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                         columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5)};
    else if (step != SQLITE_DONE)
        noteError();
    sqlite3_finalize(stmt);
    return word;
}

std::optional<StudyWord> WordLookup::bestMatch(const QString &text)
{
    // Static, so the patterns are built on the first call and reused for each line of a long list.
    static const QRegularExpression cjk = makeCjkPattern();
    static const QRegularExpression toneDigit = makeToneDigitPattern();
    static const QRegularExpression toneMark = makeToneMarkPattern();
    const QString line = text.trimmed();
    if (line.isEmpty())
        return std::nullopt;

    // The search's own reading of the line, but whole words only: a list
    // names words, and a prefix match would add a different one.
    ChineseQuery query = classifyChineseQuery(line, cjk, toneDigit, toneMark);
    // A trailing '*' asks for a prefix match. Inside the quotes of phrase() it would no longer do
    // so, and it is no part of the word.
    if (query.term.endsWith(QLatin1Char('*')))
        query.term.chop(1);
    switch (query.kind) {
    // A question about measure words does not name a word to add.
    case ChineseQuery::MeasureWord:
        return std::nullopt;
    case ChineseQuery::Characters:
        // Simplified is tried first, so the traditional column decides when no simplified form
        // matches.
        if (auto word = firstMatch("simplified", query.term))
            return word;
        return firstMatch("traditional", query.term);
    case ChineseQuery::SpacelessPinyin:
        return firstMatch("pinyin_spaceless", query.term);
    case ChineseQuery::TonelessPinyin:
        return firstMatch("pinyin_toneless", query.term);
    }
    return std::nullopt;
}

QString WordLookup::measureWords(int wordsKey)
{
    sqlite3_stmt *stmt = nullptr;
    QString classifiers;
    if (m_db && sqlite3_prepare_v2(m_db, "SELECT classifiers FROM words WHERE rowid = ?", -1, &stmt,
                                   nullptr) == SQLITE_OK) {
        sqlite3_bind_int(stmt, 1, wordsKey);
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_ROW)
            classifiers = columnText(stmt, 0);
        else if (step != SQLITE_DONE)
            noteError();
        sqlite3_finalize(stmt);
    } else if (m_db) {
        noteError();
    }

    // Stored in traditional form; each is shown with its simplified form
    // and reading, as the word's page shows them.
    QStringList shown;
    // Splitting an empty text gives no parts, so a word without classifiers, or a failed query,
    // ends in an empty string.
    for (const QString &traditional : classifiers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<StudyWord> entry = firstMatch("traditional", traditional.trimmed());
        // A classifier with no entry of its own is still shown, as bare characters.
        if (!entry) {
            shown.append(traditional.trimmed());
            continue;
        }
        QString characters = entry->simplified;
        // An entry 個 with simplified 个 and reading gè shows as "个|個 gè"; when both forms are the
        // same, it is written once.
        if (entry->traditional != entry->simplified)
            characters += QLatin1Char('|') + entry->traditional;
        shown.append(characters + QLatin1Char(' ') + entry->pinyin);
    }
    return shown.join(QStringLiteral(", "));
}

QString WordLookup::hskLevel(int wordsKey)
{
    // A word database built without the HSK list has no such table: no level.
    sqlite3_stmt *stmt = nullptr;
    QString level;
    // A failed prepare is not noted as an error, because the table may rightly be absent. The
    // statement is then null, which sqlite3_finalize() accepts.
    if (m_db && sqlite3_prepare_v2(m_db, "SELECT level FROM hsk_entries WHERE word_rowid = ?", -1,
                                   &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(stmt, 1, wordsKey);
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_ROW)
            level = QString::number(sqlite3_column_int(stmt, 0));
        else if (step != SQLITE_DONE)
            noteError();
    }
    sqlite3_finalize(stmt);
    return level;
}

// Words of one level of one list, lowest word_rank first. DISTINCT in the inner query keeps a word
// that several lines of the list point to from appearing twice.
QVector<StudyWord> WordLookup::hskWords(int list, int level)
{
    QVector<StudyWord> words;
    if (!m_db)
        return words;
    // A line of the list the dictionary has no entry for has no word_rowid.
    const char sql[] = "SELECT w.rowid, w.traditional, w.simplified, w.pinyin, w.tone_nums, w.english "
                       "FROM (SELECT DISTINCT word_rowid FROM hsk_words WHERE list = ?1 AND level = ?2 "
                       "AND word_rowid IS NOT NULL) h JOIN words w ON w.rowid = h.word_rowid "
                       "ORDER BY w.word_rank";
    sqlite3_stmt *stmt = nullptr;
    // A word database built without the HSK lists has no such table: no words.
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return words;
    sqlite3_bind_int(stmt, 1, list);
    sqlite3_bind_int(stmt, 2, level);
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW)
        words.append({sqlite3_column_int(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                      columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5)});
    // The loop ends on anything that is not a row. Words read before an error are still returned,
    // with the error noted.
    if (step != SQLITE_DONE)
        noteError();
    sqlite3_finalize(stmt);
    return words;
}

// Maps each level of the list to the rowids of its words, in one query for all levels. Levels
// without a linked word have no key, and the rowids come in no set order.
QHash<int, QVector<int>> WordLookup::hskLevelKeys(int list)
{
    QHash<int, QVector<int>> levels;
    sqlite3_stmt *stmt = nullptr;
    // A word database built without the HSK lists has no such table: no levels.
    if (!m_db || sqlite3_prepare_v2(m_db, "SELECT DISTINCT level, word_rowid FROM hsk_words "
                                          "WHERE list = ? AND word_rowid IS NOT NULL",
                                    -1, &stmt, nullptr) != SQLITE_OK)
        return levels;
    sqlite3_bind_int(stmt, 1, list);
    int step;
    // operator[] creates an empty vector the first time a level is met.
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW)
        levels[sqlite3_column_int(stmt, 0)].append(sqlite3_column_int(stmt, 1));
    if (step != SQLITE_DONE)
        noteError();
    sqlite3_finalize(stmt);
    return levels;
}
