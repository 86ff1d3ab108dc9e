/*
 * Looks up a character's strokes with one prepared statement that is kept for the reader's
 * lifetime. A null m_lookup means no data, and read() then returns an empty result without
 * touching the database.
 */
#include "strokereader.h"

#include <QVariantList>

#include <sqlite3.h>

#include "sqlitetext.h"

StrokeReader::StrokeReader(const QString &databasePath, QObject *parent) : QObject(parent)
{
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(m_db, "SELECT outlines, medians FROM strokes WHERE character = ?", -1,
                              &m_lookup, nullptr) != SQLITE_OK) {
        // An open that fails can still leave a handle to close, and both calls accept null, so one
        // cleanup serves either failure.
        sqlite3_finalize(m_lookup);
        m_lookup = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

StrokeReader::~StrokeReader()
{
    sqlite3_finalize(m_lookup);
    sqlite3_close(m_db);
}

StrokeData StrokeReader::read(const QString &character) const
{
    StrokeData data;
    if (!m_lookup || character.isEmpty())
        return data;
    bindText(m_lookup, 1, character);
    if (sqlite3_step(m_lookup) == SQLITE_ROW
        && decodeStrokeColumns(columnText(m_lookup, 0), columnText(m_lookup, 1), &data))
        data.character = character;
    // The columns are decoded before this reset, which ends their validity and readies the
    // statement for the next bind.
    sqlite3_reset(m_lookup);
    return data;
}

QVariantMap StrokeReader::strokes(const QString &character) const
{
    const StrokeData data = read(character);
    QVariantList medians;
    medians.reserve(data.medians.size());
    for (const QList<QPoint> &median : data.medians) {
        QVariantList flat;
        flat.reserve(median.size() * 2);
        for (const QPoint &p : median)
            flat << p.x() << p.y();
        // Wrapped in a QVariant to stay one nested element; a bare list would be appended item by
        // item.
        medians.append(QVariant(flat));
    }
    return {{QStringLiteral("character"), character},
            {QStringLiteral("strokeCount"), data.strokeCount()},
            {QStringLiteral("outlines"), data.outlines},
            {QStringLiteral("medians"), medians}};
}
