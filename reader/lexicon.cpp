/*
 * Loads the written forms of the word database into a hash at construction, each with its row key,
 * rank and HSK levels, so that find() and cost() answer from memory. The long fields, such as
 * pinyin and meanings, stay on disk until entries() fetches them for given keys. Loading and
 * fetching each open a read-only connection of their own and close it on return.
 */
#include "lexicon.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include <sqlite3.h>

#include "segmenter.h"
#include "sqlitetext.h"

namespace {

// A read-only connection that closes itself.
class Database
{
public:
    explicit Database(const QString &path)
    {
        // SQLite normally hands back a connection even when opening fails, which is why message()
        // can still be asked here and the destructor closes it regardless.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            m_error = QStringLiteral("cannot open the word database %1: %2").arg(path, message());
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Null after a failed open, though m_db may be set; callers test this rather than the error
    // text.
    sqlite3 *handle() const { return m_error.isEmpty() ? m_db : nullptr; }
    QString error() const { return m_error; }
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

} // namespace

QString LexiconEntry::firstMeaning() const
{
    // "to eat/to consume" gives "to eat"; a text without a slash comes back whole, trimmed.
    return english.section(QLatin1Char('/'), 0, 0).trimmed();
}

double rankCost(int rank)
{
    return costFromRank(rank);
}

Lexicon::Lexicon(const QString &wordsDbPath) : m_path(wordsDbPath)
{
    // A read that broke off midway may have left some forms behind; clearing them makes a failed
    // lexicon find nothing rather than part of the words.
    if (!load())
        m_byForm.clear();
}

bool Lexicon::load()
{
    const Database db(m_path);
    if (!db.handle()) {
        m_error = db.error();
        return false;
    }
    // Both HSK lists; an older database has HSK 3.0's level alone, and one
    // built without the HSK lists has no level table: no levels.
    sqlite3_stmt *stmt = nullptr;
    const char *withLists = "SELECT w.rowid, w.traditional, w.simplified, w.word_rank, coalesce(h.hsk2, 0), "
                            "coalesce(h.hsk3, 0) FROM words w LEFT JOIN hsk_entries h ON h.word_rowid = w.rowid";
    const char *withLevel = "SELECT w.rowid, w.traditional, w.simplified, w.word_rank, 0, coalesce(h.level, 0) "
                            "FROM words w LEFT JOIN hsk_entries h ON h.word_rowid = w.rowid";
    const char *withoutHsk = "SELECT rowid, traditional, simplified, word_rank, 0, 0 FROM words";
    // A missing table or column already fails at prepare, so the chain stops at the first query
    // this database can answer. All three give six columns in the same order, so the loop below
    // need not know which one ran. A failed prepare leaves stmt null, with nothing to finalize.
    if (sqlite3_prepare_v2(db.handle(), withLists, -1, &stmt, nullptr) != SQLITE_OK
        && sqlite3_prepare_v2(db.handle(), withLevel, -1, &stmt, nullptr) != SQLITE_OK
        && sqlite3_prepare_v2(db.handle(), withoutHsk, -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QStringLiteral("cannot read the word database %1: %2").arg(m_path, db.message());
        return false;
    }
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        const LexiconForm added{sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 3),
                                sqlite3_column_int(stmt, 4), sqlite3_column_int(stmt, 5)};
        const bool listed = added.hsk2 > 0 || added.hsk3 > 0;
        const QString traditional = columnText(stmt, 1), simplified = columnText(stmt, 2);
        // Both spellings lead to the same entry; when they are equal, the form is handled once.
        const QStringList forms = traditional == simplified ? QStringList{simplified}
                                                            : QStringList{simplified, traditional};
        for (const QString &form : forms) {
            if (form.isEmpty())
                continue;
            auto it = m_byForm.find(form);
            // The commonest entry of a form speaks for it; an HSK entry wins a tie.
            if (it == m_byForm.end())
                m_byForm.insert(form, added);
            else if (added.rank < it->rank || (added.rank == it->rank && listed && it->hsk2 == 0 && it->hsk3 == 0))
                *it = added;
            // Counted in UTF-16 units, as the segmenter's lengths are, so a character outside the
            // basic plane adds two.
            m_longest = std::max(m_longest, int(form.size()));
        }
    }
    // The loop also ends on an error, which only this check tells from the end of the rows.
    if (step != SQLITE_DONE)
        m_error = QStringLiteral("cannot read the word database %1: %2").arg(m_path, db.message());
    sqlite3_finalize(stmt);
    if (m_error.isEmpty() && m_byForm.isEmpty())
        m_error = QStringLiteral("the word database %1 has no words").arg(m_path);
    m_byForm.squeeze();
    return m_error.isEmpty();
}

const LexiconForm *Lexicon::find(QStringView word) const
{
    // Qt 6.4's QHash takes only a QString key: a short copy per question.
    const auto it = m_byForm.constFind(word.toString());
    // The pointer leads into m_byForm, so it is valid only as long as the lexicon itself.
    return it == m_byForm.constEnd() ? nullptr : &*it;
}

double Lexicon::cost(QStringView word) const
{
    const LexiconForm *form = find(word);
    // A negative cost means "not a word"; the annotator's cost function gives the same answer for
    // pieces that cut into a chosen span.
    return form ? rankCost(form->rank) : -1.0;
}

QHash<int, LexiconEntry> Lexicon::entries(const QVector<int> &wordsKeys, QString *error) const
{
    QHash<int, LexiconEntry> found;
    // With no keys the database is not opened, so a text without known words cannot fail here. The
    // error string is written only on failure and otherwise left as it was.
    if (wordsKeys.isEmpty())
        return found;
    const Database db(m_path);
    if (!db.handle()) {
        if (error)
            *error = db.error();
        return found;
    }
    QVector<int> keys = wordsKeys;
    // Sorting puts equal keys side by side for unique(): {7, 3, 7} becomes {3, 7}.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    found.reserve(keys.size());
    // A few statements of many keys each: one statement per key costs more
    // in stepping the full-text table than the rows themselves.
    constexpr int kBatch = 500;
    // 1200 keys make three statements, of 500, 500 and 200 keys.
    for (int first = 0; first < keys.size(); first += kBatch) {
        QByteArray sql = "SELECT rowid, traditional, simplified, pinyin, tone_nums, english, word_rank "
                         "FROM words WHERE rowid IN (";
        for (int i = first; i < std::min<int>(first + kBatch, keys.size()); ++i) {
            if (i > first)
                sql += ',';
            sql += QByteArray::number(keys.at(i));
        }
        sql += ')';
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            if (error)
                *error = QStringLiteral("cannot read the word database %1: %2").arg(m_path, db.message());
            // Entries from earlier batches are still returned, so a caller can get a partial
            // result together with an error.
            return found;
        }
        int step;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int key = sqlite3_column_int(stmt, 0);
            // The values follow the field order of LexiconEntry. The two closing zeros are the HSK
            // levels, which this query does not read; the caller has to supply them.
            found.insert(key, LexiconEntry{key, columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 3),
                                           columnText(stmt, 4), columnText(stmt, 5), sqlite3_column_int(stmt, 6), 0, 0});
        }
        // An error while stepping does not end the outer loop: rows already read are kept and the
        // next batch is still tried. The message is taken before finalizing.
        if (step != SQLITE_DONE && error)
            *error = QStringLiteral("cannot read the word database %1: %2").arg(m_path, db.message());
        sqlite3_finalize(stmt);
    }
    return found;
}
