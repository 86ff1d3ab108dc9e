#ifndef READER_READERMODELS_H
#define READER_READERMODELS_H

#include <QAbstractListModel>
#include <QSet>

#include <memory>

#include "annotation.h"

// The two lists the reader page shows, read from one AnnotatedText that
// the worker made. Rows are built when the view asks for them, so a long
// text costs nothing on the GUI thread until it scrolls into view.

class ScriptConverter;

// Shared by both models: the text, what counts as known, how to show it.
struct ReaderState
{
    std::shared_ptr<const AnnotatedText> text;
    QSet<int> knownKeys;
    int hskLevel = 0;
    int hskList = 3; // the HSK list levels are read on (2 or 3)
    // The text as shown (simplified or traditional), same length as the
    // text, or empty to show it as written.
    QString shown;

    bool isUnknown(int word) const;
    QString surface(const Token &token) const;
};

// A word of a row as the row's item draws it.
struct RowWord
{
    QString text;   // as shown (in the chosen script)
    QString pinyin;
    QString tones;  // "3,3"
    int token = -1;
    bool isWord = false; // a Chinese word (not punctuation, space, Latin)
    bool unknown = false;
};

// One row per line of words: a paragraph, or a piece of a long one cut at
// the end of a sentence, so no row costs the view more than a few dozen
// items however long the paragraph. "words" is a list of {text, pinyin,
// tones, token, word (is a Chinese word), unknown}; "opensParagraph" is
// true on a paragraph's first row.
class ParagraphModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { WordsRole = Qt::UserRole + 1, OpensParagraphRole };
    // A row ends at a sentence's end once it has this many tokens, and
    // anywhere at kMaxRowTokens.
    static constexpr int kRowTokens = 40;
    static constexpr int kMaxRowTokens = 120;
    explicit ParagraphModel(const ReaderState *state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    void reset();
    void refreshAll();
    // The row's words, straight from the text (no QVariant on the way).
    QVector<RowWord> rowWords(int row) const;
    // Where a row starts in the text (UTF-16 units), and the row holding a
    // text offset: a place that outlives re-splitting, which moves rows.
    int rowStart(int row) const;
    int rowAtOffset(int offset) const;

signals:
    void countChanged();

private:
    struct Row
    {
        int firstToken = 0;
        int tokenCount = 0;
        bool opensParagraph = true;
    };
    void cutRows();

    const ReaderState *m_state;
    QVector<Row> m_rows;
};

// One row per distinct word, in order of first appearance; only unknown
// words when `unknownOnly`.
class VocabularyModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool unknownOnly READ unknownOnly WRITE setUnknownOnly NOTIFY unknownOnlyChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, CountRole, PinyinRole, TonesRole, MeaningRole, HskRole,
                UnknownRole, WordRole };
    explicit VocabularyModel(const ReaderState *state, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }
    bool unknownOnly() const { return m_unknownOnly; }
    void setUnknownOnly(bool unknownOnly);

    void reset();
    // The vocabulary indexes of the rows, in order.
    const QVector<int> &rows() const { return m_rows; }

signals:
    void countChanged();
    void unknownOnlyChanged();

private:
    void fill();

    const ReaderState *m_state;
    QVector<int> m_rows;
    bool m_unknownOnly = false;
};

#endif // READER_READERMODELS_H
