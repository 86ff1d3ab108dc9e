#ifndef STROKEREADER_H
#define STROKEREADER_H

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "strokeformat.h"

struct sqlite3;
struct sqlite3_stmt;

// Reads the `strokes` table of a word database on its own read-only
// connection. A lookup is one primary-key search (a few microseconds), so
// the scene may ask on the GUI thread. A database without the table (an
// older build) simply has no stroke data.
class StrokeReader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasData READ hasData CONSTANT)

public:
    explicit StrokeReader(const QString &databasePath, QObject *parent = nullptr);
    ~StrokeReader() override;

    bool hasData() const { return m_lookup != nullptr; }

    // Empty when the character has no data (or its row is malformed).
    StrokeData read(const QString &character) const;
    int strokeCount(const QString &character) const { return read(character).strokeCount(); }

    // For the scene: {character, strokeCount, outlines: [svg path, ...],
    // medians: [[x0, y0, x1, y1, ...], ...]}, strokeCount 0 when there is
    // no data. Coordinates as in the source: 1024 box, y up.
    Q_INVOKABLE QVariantMap strokes(const QString &character) const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_lookup = nullptr;
};

#endif // STROKEREADER_H
