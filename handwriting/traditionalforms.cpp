/*
 * Looks up traditional forms through one prepared full-text query, kept for the life of the
 * object. of() opens the database when first needed, then binds, steps and resets the same
 * statement on every call.
 */
#include "traditionalforms.h"

#include <QDebug>

#include <sqlite3.h>

#include "sqlitetext.h"

TraditionalForms::TraditionalForms(const QString &wordsDatabasePath) : m_path(wordsDatabasePath) { }

TraditionalForms::~TraditionalForms()
{
    // The statement goes first, since sqlite3_close refuses while one is outstanding. Both calls
    // accept null.
    sqlite3_finalize(m_stmt);
    sqlite3_close(m_db);
}

bool TraditionalForms::open()
{
    if (m_tried)
        return m_stmt != nullptr;
    // Set before the attempt, so a failure is not retried.
    m_tried = true;
    if (m_path.isEmpty())
        return false;
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(m_db,
                              "SELECT traditional FROM words WHERE simplified MATCH ? "
                              "ORDER BY word_rank ASC",
                              -1, &m_stmt, nullptr) != SQLITE_OK) {
        qDebug() << "handwriting: no traditional forms from" << m_path << sqlite3_errmsg(m_db);
        return false;
    }
    return true;
}

QStringList TraditionalForms::of(const QString &simplified)
{
    QStringList forms;
    if (simplified.isEmpty() || !open())
        return forms;
    // A quoted phrase: the text is only ever a term, never query syntax.
    QString phrase = simplified;
    // Doubling keeps a quote inside the phrase: a"b is bound as "a""b".
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    bindText(m_stmt, 1, QLatin1Char('"') + phrase + QLatin1Char('"'));
    while (sqlite3_step(m_stmt) == SQLITE_ROW) {
        const QString traditional = columnText(m_stmt, 0);
        // Several entries can share a form; the first, with the lowest word_rank, sets its place.
        if (!traditional.isEmpty() && traditional != simplified && !forms.contains(traditional))
            forms.append(traditional);
    }
    // A stepped statement must be reset before the next call can bind to it.
    sqlite3_reset(m_stmt);
    return forms;
}
