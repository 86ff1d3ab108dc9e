#ifndef TRANSLATIONS_H
#define TRANSLATIONS_H

#include <QHash>
#include <QList>
#include <QString>

#include "cedict.h"
#include "sentences.h"

// How the example sentences translate English words: for each English word
// and Chinese written form, in how many sentence pairs the one was linked to
// the other. A pair's words are linked one to one, only where the dictionary
// gives the English word as a sense of the Chinese one, the most strongly
// associated pairs first, so "book" in "一本书" goes to 书, not to 本.
// It also counts the words the sentences use.
class TranslationLinks
{
public:
    TranslationLinks() = default;
    TranslationLinks(const QList<SentencePair> &pairs, const QList<WordRow> &rows,
                     const Segmenter &segment);

    // Links between the English word and the simplified form.
    int links(const QString &englishWord, const QString &simplified) const;
    // Whether any sentence links the English word.
    bool linksWord(const QString &englishWord) const { return m_links.contains(englishWord); }
    bool isEmpty() const { return m_links.isEmpty(); }

    // How often the written form stands as a word of its own in the
    // sentences, and how many words they hold in all.
    int occurrences(const QString &form) const { return m_occurrences.value(form); }
    qint64 words() const { return m_words; }

private:
    QHash<QString, QHash<QString, int>> m_links;
    QHash<QString, int> m_occurrences;
    qint64 m_words = 0;
};

#endif // TRANSLATIONS_H
