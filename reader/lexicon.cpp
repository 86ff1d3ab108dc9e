#include "lexicon.h"

#include <QStringList>

#include <cmath>

#include <sqlite3.h>

#include "sqlitetext.h"

QString LexiconEntry::firstMeaning() const
{
    return english.section(QLatin1Char('/'), 0, 0).trimmed();
}

double rankCost(int rank)
{
    return 3.0 + std::log(double(std::max(rank, 1)));
}

Lexicon::Lexicon(const QString &wordsDbPath)
{
    if (!load(wordsDbPath)) {
        m_entries.clear();
        m_byForm.clear();
    }
}

bool Lexicon::load(const QString &wordsDbPath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(wordsDbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        m_error = QStringLiteral("cannot open the word database %1: %2")
                      .arg(wordsDbPath, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return false;
    }
    // A database built without the HSK list has no level table: no levels.
    sqlite3_stmt *stmt = nullptr;
    const char *withHsk =
        "SELECT w.rowid, w.traditional, w.simplified, w.pinyin, w.tone_nums, w.english, w.word_rank, "
        "coalesce(h.level, 0) FROM words w LEFT JOIN hsk_entries h ON h.word_rowid = w.rowid";
    const char *withoutHsk =
        "SELECT rowid, traditional, simplified, pinyin, tone_nums, english, word_rank, 0 FROM words";
    if (sqlite3_prepare_v2(db, withHsk, -1, &stmt, nullptr) != SQLITE_OK
        && sqlite3_prepare_v2(db, withoutHsk, -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QStringLiteral("cannot read the word database %1: %2")
                      .arg(wordsDbPath, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return false;
    }
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        LexiconEntry entry{sqlite3_column_int(stmt, 0), columnText(stmt, 1), columnText(stmt, 2),
                           columnText(stmt, 3), columnText(stmt, 4), columnText(stmt, 5),
                           sqlite3_column_int(stmt, 6), sqlite3_column_int(stmt, 7)};
        const int index = int(m_entries.size());
        m_entries.append(std::move(entry));
        const LexiconEntry &added = m_entries.last();
        const QStringList forms = added.traditional == added.simplified
                                      ? QStringList{added.simplified}
                                      : QStringList{added.simplified, added.traditional};
        for (const QString &form : forms) {
            if (form.isEmpty())
                continue;
            auto it = m_byForm.find(form);
            // The commonest entry of a form speaks for it; an HSK entry wins a tie.
            if (it == m_byForm.end())
                m_byForm.insert(form, index);
            else if (added.rank < m_entries.at(*it).rank
                     || (added.rank == m_entries.at(*it).rank && added.hsk > 0 && m_entries.at(*it).hsk == 0))
                *it = index;
            m_longest = std::max(m_longest, int(form.size()));
        }
    }
    if (step != SQLITE_DONE)
        m_error = QStringLiteral("cannot read the word database %1: %2")
                      .arg(wordsDbPath, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (m_error.isEmpty() && m_entries.isEmpty())
        m_error = QStringLiteral("the word database %1 has no words").arg(wordsDbPath);
    return m_error.isEmpty();
}

const LexiconEntry *Lexicon::find(QStringView word) const
{
    // Qt 6.4's QHash takes only a QString key: a short copy per question.
    const auto it = m_byForm.constFind(word.toString());
    return it == m_byForm.constEnd() ? nullptr : &m_entries.at(*it);
}

double Lexicon::cost(QStringView word) const
{
    const LexiconEntry *entry = find(word);
    return entry ? rankCost(entry->rank) : -1.0;
}
