#ifndef READER_ANNOTATION_H
#define READER_ANNOTATION_H

#include <QSet>
#include <QString>
#include <QVector>

#include "lexicon.h"

// A text split into paragraphs and words, each Chinese word with its
// dictionary entry. Plain data, no QObject: made on a worker thread and
// handed to the GUI thread as it is.

// A piece of the text the user chose to read as one word (a re-split or a
// join), in UTF-16 units from the start of the text. Remembered per document.
struct WordSpan
{
    int start = 0;
    int length = 0;
    bool operator==(const WordSpan &other) const { return start == other.start && length == other.length; }
};

struct Token
{
    int start = 0;
    int length = 0;
    // Index into AnnotatedText::vocabulary for a Chinese word; -1 for
    // anything else (punctuation, spaces, Latin letters, digits).
    int word = -1;
};

struct Paragraph
{
    int start = 0;      // in the text
    int length = 0;
    int firstToken = 0; // into AnnotatedText::tokens
    int tokenCount = 0;
};

// One distinct word of the text, in order of first appearance.
struct VocabularyWord
{
    QString text;
    int count = 0;
    int firstToken = 0;
    bool hasEntry = false;
    LexiconEntry entry; // valid when hasEntry
};

struct AnnotatedText
{
    QString text;
    QVector<Paragraph> paragraphs;
    QVector<Token> tokens;
    QVector<VocabularyWord> vocabulary;

    QStringView tokenText(const Token &token) const { return QStringView(text).mid(token.start, token.length); }
    // The token at a text offset, or -1.
    int tokenAt(int offset) const;
};

// Splits `text` (paragraphs separated by '\n', as normaliseText() leaves
// them) and looks each word up. `spans` are kept as words wherever they lie
// within one run of Chinese characters; others are ignored. When the full
// entries cannot be read (the word database went away), the words come
// without them and `error` says why.
AnnotatedText annotateText(const QString &text, const Lexicon &lexicon, const QVector<WordSpan> &spans = {},
                           QString *error = nullptr);

// A character the splitter treats as Chinese (Han ideographs and 〇).
bool isHanCharacter(char32_t c);

// Whether a word counts as known: it is on one of the user's lists
// (`knownKeys`: flashcards past learning, favourites) or on an HSK level up
// to `hskLevel` (0: none) of the list `hskList` (2: HSK 2.0, 3: HSK 3.0,
// whose 7-9 band is level 7). Words without an entry are never "unknown":
// nothing could be learned about them here.
bool isKnownWord(const VocabularyWord &word, const QSet<int> &knownKeys, int hskList, int hskLevel);

#endif // READER_ANNOTATION_H
