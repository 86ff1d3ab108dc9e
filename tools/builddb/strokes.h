#ifndef BUILDDB_STROKES_H
#define BUILDDB_STROKES_H

#include <QString>

struct sqlite3;

// Statistics of one conversion, for the builder's summary line.
struct StrokeTableCount
{
    int characters = 0;
    int skipped = 0;
};

// Reads the vendored hanzi-writer data (CHARACTER <TAB> JSON lines) and
// writes the `strokes` table into the open database:
//   strokes(character TEXT PRIMARY KEY, stroke_count INTEGER, outlines TEXT, medians TEXT)
// in the text encodings of strokeformat.h. False (with a message on stderr)
// when the file cannot be read, nothing in it is usable, or SQLite fails.
bool writeStrokeTable(sqlite3 *db, const QString &sourcePath, StrokeTableCount *count);

// The same into the database file at `databasePath`, with a summary line on
// stdout. True without doing anything when `sourcePath` is empty.
bool addStrokeTable(const QString &databasePath, const QString &sourcePath);

#endif // BUILDDB_STROKES_H
