/*
 * Cuts a text at newlines into paragraphs and each paragraph into tokens: Han runs are split into
 * words by lexicon cost, other letters and digits stay together, and the rest goes one character
 * at a time. Words enter the vocabulary as their tokens are appended, at first with only a key and
 * HSK levels; one database pass at the end fills in the entries. Tokens are appended in text
 * order, which the binary search in tokenAt() depends on.
 */
#include "annotation.h"

#include <QHash>

#include <algorithm>

#include "segmenter.h"

bool isHanCharacter(char32_t c)
{
    // Planes 2 and 3 are taken whole, assigned or not; 〇 (0x3007) needs its own test because it
    // lies outside the ideograph blocks.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0x20000 && c <= 0x3FFFF) || c == 0x3007;
}

namespace {

// An unpaired surrogate comes back as itself with one unit, so the caller's loop moves forward
// whatever the text holds.
char32_t codePointAt(QStringView text, int i, int *units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

bool isWordCharacter(char32_t c)
{
    // Han characters are letters to Qt too; without the exclusion "A股" would become a single
    // token.
    return QChar::isLetterOrNumber(c) && !isHanCharacter(c);
}

class Annotator
{
public:
    Annotator(const QString &text, const Lexicon &lexicon, const QVector<WordSpan> &spans)
        : m_lexicon(lexicon), m_spans(spans)
    {
        m_out.text = text;
        // spansWithin() does a binary search by start, so the copy has to be sorted first.
        std::sort(m_spans.begin(), m_spans.end(),
                  [](const WordSpan &a, const WordSpan &b) { return a.start < b.start; });
    }

    AnnotatedText run()
    {
        const QStringView text(m_out.text);
        int start = 0;
        while (start < text.size()) {
            int end = int(text.indexOf(QLatin1Char('\n'), start));
            if (end < 0)
                end = int(text.size());
            // Empty paragraphs are left out: "甲\n\n乙" gives two, starting at 0 and 3.
            if (end > start)
                addParagraph(start, end);
            start = end + 1;
        }
        readEntries();
        // The result is moved out, so run() is good for one call; m_error stays behind for
        // error().
        return std::move(m_out);
    }

    QString error() const { return m_error; }

private:
    void addParagraph(int start, int end)
    {
        Paragraph paragraph{start, end - start, int(m_out.tokens.size()), 0};
        const QStringView text(m_out.text);
        int i = start;
        while (i < end) {
            int units = 1;
            const char32_t c = codePointAt(text, i, &units);
            int runEnd = i + units;
            auto extend = [&](bool (*belongs)(char32_t)) {
                while (runEnd < end) {
                    int next = 1;
                    if (!belongs(codePointAt(text, runEnd, &next)))
                        break;
                    runEnd += next;
                }
            };
            if (isHanCharacter(c)) {
                extend(isHanCharacter);
                addChineseRun(i, runEnd);
            } else if (isWordCharacter(c)) {
                extend(isWordCharacter);
                m_out.tokens.append(Token{i, runEnd - i, -1});
            } else {
                m_out.tokens.append(Token{i, runEnd - i, -1});
            }
            i = runEnd;
        }
        paragraph.tokenCount = int(m_out.tokens.size()) - paragraph.firstToken;
        m_out.paragraphs.append(paragraph);
    }

    // The user's spans that lie wholly inside the run.
    QVector<WordSpan> spansWithin(int start, int end) const
    {
        QVector<WordSpan> within;
        // Starts at the first span not before the run, so one reaching in from the left is
        // dropped, as is one that passes the run's end.
        auto it = std::lower_bound(m_spans.begin(), m_spans.end(), start,
                                   [](const WordSpan &span, int at) { return span.start < at; });
        for (; it != m_spans.end() && it->start < end; ++it) {
            if (it->length > 0 && it->start + it->length <= end)
                within.append(*it);
        }
        return within;
    }

    void addChineseRun(int start, int end)
    {
        const QStringView run = QStringView(m_out.text).mid(start, end - start);
        const QVector<WordSpan> chosen = spansWithin(start, end);
        // The limit handed to the segmenter grows with the longest chosen span, which may exceed 8
        // units.
        int longest = 8;
        for (const WordSpan &span : chosen)
            longest = std::max(longest, span.length);
        // A chosen span costs nothing, and a piece that cuts into one is no
        // word: the cheapest split then keeps every span whole.
        auto cost = [&](int at, int length) -> double {
            // Spans count from the start of the text, pieces from the start of the run. With a run
            // at 10 and a span 12+2, piece (2, 2) is the span and costs 0, piece (1, 2) covers 11
            // to 12 and is refused, and piece (0, 2) ends before the span and gets its lexicon
            // cost.
            const int a = start + at, b = a + length;
            for (const WordSpan &span : chosen) {
                if (span.start == a && span.length == length)
                    return 0.0;
                if (a < span.start + span.length && span.start < b)
                    return -1.0;
            }
            return m_lexicon.cost(run.mid(at, length));
        };
        for (const Segment &segment : segmentPlaced(run, cost, longest))
            addWord(start + segment.start, segment.length);
    }

    void addWord(int start, int length)
    {
        const QStringView word = QStringView(m_out.text).mid(start, length);
        const int tokenIndex = int(m_out.tokens.size());
        auto it = m_wordIndex.find(word.toString());
        if (it == m_wordIndex.end()) {
            VocabularyWord entry;
            entry.text = word.toString();
            entry.firstToken = tokenIndex;
            if (const LexiconForm *found = m_lexicon.find(word)) {
                entry.hasEntry = true;
                entry.entry.wordsKey = found->wordsKey;
                entry.entry.hsk2 = found->hsk2;
                entry.entry.hsk3 = found->hsk3;
            }
            // The size before the append is the new word's index, so this must come before the
            // append, which also moves the text away.
            it = m_wordIndex.insert(entry.text, int(m_out.vocabulary.size()));
            m_out.vocabulary.append(std::move(entry));
        }
        ++m_out.vocabulary[*it].count;
        m_out.tokens.append(Token{start, length, *it});
    }

    // The full entries of the text's words, in one pass over the database.
    void readEntries()
    {
        QVector<int> keys;
        for (const VocabularyWord &word : std::as_const(m_out.vocabulary)) {
            if (word.hasEntry)
                keys.append(word.entry.wordsKey);
        }
        // Simplified and traditional forms of one entry can both be in the text, so keys may
        // repeat; entries() removes the duplicates.
        const QHash<int, LexiconEntry> entries = m_lexicon.entries(keys, &m_error);
        for (VocabularyWord &word : m_out.vocabulary) {
            if (!word.hasEntry)
                continue;
            const auto it = entries.constFind(word.entry.wordsKey);
            // No row came back, as when the database could not be opened: the half-filled entry is
            // reset, so hasEntry stays true only for complete ones.
            if (it == entries.constEnd()) {
                word.hasEntry = false;
                word.entry = LexiconEntry{};
                continue;
            }
            // entries() leaves both levels at 0, so those found through the lexicon are carried
            // across the assignment.
            const int hsk2 = word.entry.hsk2, hsk3 = word.entry.hsk3;
            word.entry = *it;
            word.entry.hsk2 = hsk2;
            word.entry.hsk3 = hsk3;
        }
    }

    const Lexicon &m_lexicon;
    QString m_error;
    QVector<WordSpan> m_spans;
    AnnotatedText m_out;
    QHash<QString, int> m_wordIndex;
};

} // namespace

int AnnotatedText::tokenAt(int offset) const
{
    // Finds the first token starting after the offset and steps back one. With tokens 0+2 and 3+1,
    // offset 2 lands on the first, which ends there, so the newline gives -1.
    auto it = std::upper_bound(tokens.begin(), tokens.end(), offset,
                               [](int at, const Token &token) { return at < token.start; });
    if (it == tokens.begin())
        return -1;
    --it;
    return offset < it->start + it->length ? int(it - tokens.begin()) : -1;
}

AnnotatedText annotateText(const QString &text, const Lexicon &lexicon, const QVector<WordSpan> &spans,
                           QString *error)
{
    Annotator annotator(text, lexicon, spans);
    AnnotatedText annotated = annotator.run();
    if (error)
        *error = annotator.error();
    return annotated;
}

bool isKnownWord(const VocabularyWord &word, const QSet<int> &knownKeys, int hskList, int hskLevel)
{
    if (!word.hasEntry)
        return true;
    // Level 0 means the word is not on the list, hence the test for above 0; such a word is known
    // only through knownKeys.
    const int level = word.entry.hskLevel(hskList);
    return knownKeys.contains(word.entry.wordsKey) || (level > 0 && level <= hskLevel);
}
