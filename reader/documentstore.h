#ifndef READER_DOCUMENTSTORE_H
#define READER_DOCUMENTSTORE_H

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

#include "annotation.h"
#include "usertable.h"

// A text the user brought to the reader, as kept.
struct StoredDocument
{
    std::int64_t id = 0;
    QString title;
    QString text;
    int position = 0;          // where the screen's top row starts, in UTF-16 units of the text
    QVector<WordSpan> splits;  // the user's own word boundaries
    std::int64_t opened = 0;   // ms since the epoch
};

// The reader's texts in their own table ("documents") of the user's
// settings file. Opening a text the store already holds (same text) gives
// the kept one back, with its place and splits. When the table cannot be
// used the store is unusable, says why, and the reader works without
// keeping anything. Once set up, nothing on its connection waits for
// another program's lock: a statement that finds the file held fails at
// once (the reader keeps such writes waiting, in order).
class DocumentStore
{
public:
    // The recent list stops here; older texts are dropped as new ones come.
    static constexpr int kMaxDocuments = 50;

    explicit DocumentStore(const QString &settingsPath);
    ~DocumentStore();
    DocumentStore(const DocumentStore &) = delete;
    DocumentStore &operator=(const DocumentStore &) = delete;

    bool isUsable() const { return m_table.usable(); }
    QString reason() const { return m_table.reason(); }

    // The kept document with this text, or a new one; its `opened` is now.
    // Nothing (and reason() set) when it cannot be written.
    std::optional<StoredDocument> open(const QString &title, const QString &text, std::int64_t now);
    std::optional<StoredDocument> load(std::int64_t id);
    // Newest first, without their text.
    QVector<StoredDocument> recent();
    bool savePosition(std::int64_t id, int position);
    bool saveSplits(std::int64_t id, const QVector<WordSpan> &splits);
    bool remove(std::int64_t id);

    // SQLite's result for the last write: busy when another program held the file.
    int lastResult() const { return m_lastResult; }

    static QString splitsToText(const QVector<WordSpan> &splits);
    static QVector<WordSpan> splitsFromText(const QString &text);

private:
    bool step(sqlite3_stmt *stmt);

    UserTable m_table;
    int m_lastResult = 0;
};

#endif // READER_DOCUMENTSTORE_H
