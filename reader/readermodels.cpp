/*
 * Presents the shared ReaderState as two flat lists: the text cut into rows of tokens, and its
 * distinct words. Both models hold only indexes into the current AnnotatedText and look up words,
 * script and known state when asked. The indexes mean nothing in another text, so reset() has to
 * follow a change of text before rows are read again. When only the known words change,
 * refreshAll() is enough for the paragraphs, while a vocabulary filtered to unknown words needs
 * its reset() to be filtered afresh.
 */
#include "readermodels.h"

#include <QVariantMap>

#include <algorithm>

bool ReaderState::isUnknown(int word) const
{
    // A token that is no word has a negative index and is never unknown; testing that first also
    // keeps the index out of vocabulary.at().
    return text && word >= 0 && !isKnownWord(text->vocabulary.at(word), knownKeys, hskList, hskLevel);
}

QString ReaderState::surface(const Token &token) const
{
    // Token offsets are counted in the original text and fit the converted one only while both
    // have the same length. Otherwise, as when `shown` is empty, the word appears as written. The
    // text must be set, which callers check first.
    if (shown.size() == text->text.size())
        return shown.mid(token.start, token.length);
    return text->tokenText(token).toString();
}

// The state is not owned and must outlive the model.
ParagraphModel::ParagraphModel(const ReaderState *state, QObject *parent)
    : QAbstractListModel(parent), m_state(state)
{
}

int ParagraphModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

namespace {

bool endsSentence(QStringView token)
{
    // Only a token of exactly one UTF-16 unit can match, so a token holding two marks together
    // does not end a sentence. The ASCII full stop is not among the marks.
    static const QString enders = QStringLiteral("。！？；!?;…");
    return token.size() == 1 && enders.contains(token.front());
}

} // namespace

void ParagraphModel::cutRows()
{
    m_rows.clear();
    if (!m_state->text)
        return;
    const AnnotatedText &text = *m_state->text;
    for (const Paragraph &paragraph : text.paragraphs) {
        Row row{paragraph.firstToken, 0, true};
        const int end = paragraph.firstToken + paragraph.tokenCount;
        for (int t = paragraph.firstToken; t < end; ++t) {
            ++row.tokenCount;
            // With sentence ends at tokens 30, 45 and 100 of a 100-token paragraph, the first row
            // takes 45 tokens, since 30 is too few, and the second takes 55. Without any sentence
            // end, 250 tokens become rows of 120, 120 and 10.
            const bool cut = row.tokenCount >= kMaxRowTokens
                             || (row.tokenCount >= kRowTokens && endsSentence(text.tokenText(text.tokens.at(t))));
            // No cut after the paragraph's last token, or an empty row would follow. The remainder
            // is appended after the loop, so a paragraph without tokens still gets one empty row.
            if (cut && t + 1 < end) {
                m_rows.append(row);
                row = Row{t + 1, 0, false};
            }
        }
        m_rows.append(row);
    }
}

QVariant ParagraphModel::data(const QModelIndex &index, int role) const
{
    if (!m_state->text || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == OpensParagraphRole)
        return row.opensParagraph;
    if (role != WordsRole)
        return {};
    const AnnotatedText &text = *m_state->text;
    QVariantList words;
    words.reserve(row.tokenCount);
    for (int t = row.firstToken; t < row.firstToken + row.tokenCount; ++t) {
        const Token &token = text.tokens.at(t);
        const VocabularyWord *word = token.word >= 0 ? &text.vocabulary.at(token.word) : nullptr;
        const bool entry = word && word->hasEntry;
        // The same fields as rowWords() fills, so a change to one belongs in both. "token" is the
        // index in the whole text, not in the row, and "word" stays true for a word without an
        // entry.
        words.append(QVariantMap{{QStringLiteral("text"), m_state->surface(token)},
                                 {QStringLiteral("pinyin"), entry ? word->entry.pinyin : QString()},
                                 {QStringLiteral("tones"), entry ? word->entry.toneNums : QString()},
                                 {QStringLiteral("token"), t},
                                 {QStringLiteral("word"), word != nullptr},
                                 {QStringLiteral("unknown"), m_state->isUnknown(token.word)}});
    }
    return words;
}

QVector<RowWord> ParagraphModel::rowWords(int rowIndex) const
{
    QVector<RowWord> words;
    if (!m_state->text || rowIndex < 0 || rowIndex >= m_rows.size())
        return words;
    const AnnotatedText &text = *m_state->text;
    const Row &row = m_rows.at(rowIndex);
    words.reserve(row.tokenCount);
    for (int t = row.firstToken; t < row.firstToken + row.tokenCount; ++t) {
        const Token &token = text.tokens.at(t);
        const VocabularyWord *word = token.word >= 0 ? &text.vocabulary.at(token.word) : nullptr;
        const bool entry = word && word->hasEntry;
        words.append(RowWord{m_state->surface(token), entry ? word->entry.pinyin : QString(),
                             entry ? word->entry.toneNums : QString(), t, word != nullptr,
                             m_state->isUnknown(token.word)});
    }
    return words;
}

int ParagraphModel::rowStart(int row) const
{
    // An empty row has no first token to ask, so it reports 0 like a row out of range.
    if (!m_state->text || row < 0 || row >= m_rows.size() || m_rows.at(row).tokenCount == 0)
        return 0;
    return m_state->text->tokens.at(m_rows.at(row).firstToken).start;
}

int ParagraphModel::rowAtOffset(int offset) const
{
    if (!m_state->text || m_rows.isEmpty())
        return 0;
    const auto &tokens = m_state->text->tokens;
    // The last row starting at or before the offset.
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), offset, [&](int at, const Row &row) {
        return row.tokenCount > 0 && at < tokens.at(row.firstToken).start;
    });
    // The search finds the first row starting after the offset, and the one before it holds the
    // offset. With rows starting at 0, 50 and 120, offset 60 finds row 2 and returns 1. An offset
    // before the first row gives row 0.
    return it == m_rows.begin() ? 0 : int(it - m_rows.begin()) - 1;
}

QHash<int, QByteArray> ParagraphModel::roleNames() const
{
    return {{WordsRole, "words"}, {OpensParagraphRole, "opensParagraph"}};
}

void ParagraphModel::reset()
{
    beginResetModel();
    cutRows();
    endResetModel();
    emit countChanged();
}

void ParagraphModel::refreshAll()
{
    // The rows stay as they are cut and only their words are announced as changed, so the view
    // keeps its place; each ReaderLine lays itself out again on this signal.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {WordsRole});
}

VocabularyModel::VocabularyModel(const ReaderState *state, QObject *parent)
    : QAbstractListModel(parent), m_state(state)
{
}

int VocabularyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VocabularyModel::data(const QModelIndex &index, int role) const
{
    if (!m_state->text || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const int wordIndex = m_rows.at(index.row());
    const VocabularyWord &word = m_state->text->vocabulary.at(wordIndex);
    switch (role) {
    case TextRole:
        // The word is shown as it stands at its first appearance, in the chosen script.
        return m_state->surface(m_state->text->tokens.at(word.firstToken));
    case CountRole:
        return word.count;
    case PinyinRole:
        return word.hasEntry ? word.entry.pinyin : QString();
    case TonesRole:
        return word.hasEntry ? word.entry.toneNums : QString();
    case MeaningRole:
        return word.hasEntry ? word.entry.firstMeaning() : QString();
    case HskRole:
        return word.hasEntry ? word.entry.hskLevel(m_state->hskList) : 0;
    case UnknownRole:
        return m_state->isUnknown(wordIndex);
    case WordRole:
        return wordIndex;
    }
    return {};
}

QHash<int, QByteArray> VocabularyModel::roleNames() const
{
    return {{TextRole, "headword"},       {CountRole, "count"}, {PinyinRole, "pinyin"},   {TonesRole, "tones"},
            {MeaningRole, "meaning"}, {HskRole, "hsk"},     {UnknownRole, "unknown"}, {WordRole, "wordIndex"}};
}

void VocabularyModel::fill()
{
    m_rows.clear();
    if (!m_state->text)
        return;
    const auto &vocabulary = m_state->text->vocabulary;
    for (int i = 0; i < vocabulary.size(); ++i) {
        // Only Chinese words are listed; a word with no entry has nothing to show.
        if (!vocabulary.at(i).hasEntry)
            continue;
        // The filter is applied only here, so with it on, a word that becomes known stays listed
        // until the next reset().
        if (!m_unknownOnly || m_state->isUnknown(i))
            m_rows.append(i);
    }
}

void VocabularyModel::reset()
{
    beginResetModel();
    fill();
    endResetModel();
    emit countChanged();
}

void VocabularyModel::setUnknownOnly(bool unknownOnly)
{
    if (m_unknownOnly == unknownOnly)
        return;
    // Set before reset(), because fill() reads it to choose the rows.
    m_unknownOnly = unknownOnly;
    emit unknownOnlyChanged();
    reset();
}
