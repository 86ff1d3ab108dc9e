#ifndef WORDNET_H
#define WORDNET_H

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

// What the builder takes from Princeton WordNet 3.0 (Debian's wordnet-base:
// index.*, data.* and *.exc in one folder): each word's synonyms in its
// commonest sense, and the irregular forms of nouns, verbs and adjectives.
// Words are lowercase, with spaces where WordNet writes "_".
class WordNet
{
public:
    enum PartOfSpeech { Noun, Verb, Adjective, Adverb, PartsOfSpeech };

    WordNet() = default;

    // Reads the folder; false (and `error`) when a file is missing or
    // unreadable. An empty WordNet answers nothing.
    bool read(const QString &folder, QString *error);

    bool isEmpty() const { return m_firstSynset[Noun].isEmpty(); }

    // The other words of the commonest sense of `word` as each part of
    // speech: for a verb's sense only the verbs, otherwise nouns, adjectives
    // and adverbs; an adjective satellite adds its head's words ("quick" ->
    // speedy, fast). "photograph" -> photo, exposure, picture, pic.
    QStringList synonyms(const QString &word, bool verb) const;

    // Words whose commonest sense is a kind of the noun's commonest sense
    // and that WordNet gives no one-word synonym of their own: "fridge"
    // (electric refrigerator) for "refrigerator". None for a sense with
    // many such kinds: it is too general to stand for any of them.
    QStringList narrowerWords(const QString &noun) const;

    // Irregular form -> its dictionary forms, likeliest first ("mice" ->
    // mouse; "leaves" -> leaf, leave), and the regular forms of verbs too
    // short for spelling rules to undo ("goes", "doing" -> go, do).
    const QHash<QString, QStringList> &forms() const { return m_forms; }

    // Every word WordNet lists (base forms and irregular forms).
    QStringList words() const;

    // Whether the word is more a verb than any other part of speech (by its
    // senses and their uses): "talk" is, "mouth" is not.
    bool isMostlyVerb(const QString &word) const;

    // Whether some sense of the one word is a sense of the other, however
    // rare: "hot" and "spicy" (of taste), not "cold" and "weather".
    bool shareASense(const QString &a, const QString &b) const;

    // Whether the noun's commonest sense is a kind of some sense of
    // `broader`, however far up, where `broader` is mostly a noun: "pen"
    // and "pencil" are writing implements.
    bool isKindOf(const QString &noun, const QString &broader) const;

    // Whether WordNet knows the word at all, as any part of speech.
    bool knows(const QString &word) const;

    // Whether two words mean alike: each one's commonest sense is a sense
    // of the other (one synset, or for adjectives one cluster), whichever
    // sense of the other it is ("car", "automobile"). For telling the
    // definitions of one entry that say the same thing twice.
    bool alike(const QString &a, const QString &b) const;

    // Parsing helpers, public for tests.
    // "02 photograph 0 photo 0 exposure 0" after the synset's first fields.
    static QStringList synsetWords(const QString &dataLine);
    // An adjective satellite's head synset ("&" pointer), or -1.
    static qint64 satelliteHead(const QString &dataLine);
    // The synsets a synset is a kind of ("@" pointers), in order.
    static QList<qint64> hypernyms(const QString &dataLine);

private:
    bool readIndex(const QString &path, PartOfSpeech pos, QString *error);
    bool readData(const QString &path, PartOfSpeech pos, QString *error);
    bool readExceptions(const QString &path, QString *error);
    void addShortVerbForms();
    void collectNarrowerWords();
    // Whether the synset (or the adjective cluster it is in) is the
    // commonest sense of `word`, in the part of speech it mostly is:
    // "talk, speak, mouth" is no synonym set for "mouth", a noun first.
    bool isOwnSense(const QString &word, PartOfSpeech pos, qint64 synset) const;

    // Whether `pos` is the part of speech the word mostly is among a verb's
    // (verb) or the others.
    bool isMostly(const QString &word, PartOfSpeech pos, bool verb) const;
    QHash<QString, qint64> m_use[PartsOfSpeech];

    // Every synset of a word, an adjective satellite's head beside it.
    QSet<qint64> sensesOf(const QString &word, PartOfSpeech pos) const;
    // word -> offsets of all its synsets, commonest first, per part of speech
    QHash<QString, QList<qint64>> m_senses[PartsOfSpeech];
    // word -> offset of its first (commonest) synset, per part of speech
    QHash<QString, qint64> m_firstSynset[PartsOfSpeech];
    // offset -> the synset's words, for synsets someone's first sense needs
    QHash<qint64, QStringList> m_synsetWords[PartsOfSpeech];
    // adjective satellite synset -> its head synset
    QHash<qint64, qint64> m_satelliteHeads;
    // noun synset -> the synsets it is a kind of (every noun synset)
    QHash<qint64, QList<qint64>> m_nounHypernyms;
    // noun synset -> narrower words for it (see narrowerWords)
    QHash<qint64, QStringList> m_narrowerWords;
    QHash<QString, QStringList> m_forms;
    // Titles WordNet writes with a period ("Mr."), lowercase without it.
    QSet<QString> m_titles;
};

// Writes `english_forms(form, lemma, place)`: each irregular form with its
// dictionary forms in order, for the engine's English search.
bool writeEnglishForms(sqlite3 *db, const WordNet &wordNet, QString *error);

#endif // WORDNET_H
