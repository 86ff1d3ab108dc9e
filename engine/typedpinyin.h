#ifndef TYPEDPINYIN_H
#define TYPEDPINYIN_H

#include <QList>
#include <QString>

// Pinyin as a learner types it, read letter by letter: where they ended a
// syllable and which tones they gave. The toneless keys of the database
// forget both ("xian" is 先 and 西安 alike), so the search compares what was
// typed with each entry's own reading: "xi'an" finds 西安 before 先, and
// "shui4jiao4" 睡觉 before 水饺.
struct TypedPinyin
{
    QString letters;         // lowercase a-z; "v" for a typed ü (ü, u:, v)
    QList<int> boundaries;   // offsets in `letters` where a syllable ends by
                             // what was typed: a space, an apostrophe, other
                             // punctuation, a tone digit, a capital inside
    QList<int> spaces;       // those of them typed as spaces or punctuation,
                             // which in written pinyin also end a word
    QList<int> tones;        // per letter: the tone typed on it (a mark on the
                             // vowel, a digit after the syllable), 0 for none
    bool capitalised = false; // "Xi'an", "Yan'an": pinyin capitalises names
    QList<int> nameStarts;   // offsets after a space where a word starts with
                             // a capital and goes on in small letters, as
                             // pinyin writes a name inside a sentence

    bool isEmpty() const { return letters.isEmpty(); }
    bool hasTones() const;
    // Whether the reading says more than its toneless key: a boundary, a
    // tone, a ü, or a capital.
    bool saysMoreThanKey() const;
    // As the toneless keys store it: "v" as "u".
    QString key() const;
    // The letters from..to as their own typed pinyin (boundaries, spaces and
    // tones inside, moved to start at 0); capitalised when it starts the text
    // capitalised or at a name start.
    TypedPinyin mid(int from, int to) const;
};

// Reads typed text: letters, tone digits and marks, spaces, apostrophes and
// any other punctuation (a boundary, like a space). "ü", "u:" and "v" are
// "v", except after j, q, x and y, where pinyin writes ü as "u".
TypedPinyin readTypedPinyin(const QString &text);

// An entry's reading in the same letters.
struct EntryReading
{
    QString letters;         // lowercase, "v" for ü
    QList<int> syllableEnds; // offset after each syllable
    QList<int> tones;        // each syllable's tone, 5 for neutral
    bool properNoun = false; // the reading is capitalised ("Xī ān")
};

// From the words table's tone-marked reading ("Xī ān") and its tones ("1,1").
EntryReading readEntryReading(const QString &markedPinyin, const QString &toneNumbers);

// Whether an entry reads as what was typed (TypedPinyin::mid() for a
// part): the same letters (a typed ü only as ü, a typed u as either), a
// syllable ending wherever the learner ended one, and each typed tone the
// syllable's own (a neutral syllable of a longer word takes any: learners
// type the full tone of 谢谢's second syllable).
bool readsAsTyped(const EntryReading &entry, const TypedPinyin &typed);

// 一 or 不 typed alone with the tone it changes to before another syllable
// ("yì běn", "bú qù"): the syllable with its own tone (yī, bù); otherwise
// the text as it is.
TypedPinyin withOwnToneOfYiOrBu(const TypedPinyin &typed);

#endif // TYPEDPINYIN_H
