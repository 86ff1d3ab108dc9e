#ifndef FUZZYPINYIN_H
#define FUZZYPINYIN_H

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

#include "typedpinyin.h"

// Fuzzy pinyin, as Chinese input methods offer it: the sounds learners (and
// speakers of southern Mandarin) confuse, and the spellings they get wrong.
//   initials  z/zh, c/ch, s/sh, l/n
//   finals    an/ang, en/eng, in/ing, on for ong (a dropped -g, "zhonguo"),
//             ien for ian ("jintien")
//   spelling  the i after j, q, x left out ("shuijao"), yu for ü ("nyu", "lyue")
// ü typed as u, v or u: needs no rule here: TypedPinyin and the toneless
// keys read them alike.

// A syllable a typed piece may stand for; "v" for ü.
struct SyllableChoice
{
    QString syllable;
    int confusions = 0; // 0: as typed
};

// The syllables a typed piece of letters may stand for: itself when it is one
// (no confusion), then every syllable one or two confusions away, fewest
// first. Empty when it stands for none.
const QList<SyllableChoice> &syllableChoices(QStringView typed);

// Whether the letters split into syllables once confusions are allowed
// (never across a boundary the learner typed).
bool readsAsFuzzyPinyin(const TypedPinyin &typed);

// One way to read typed text with confusions: the letters meant, with the
// typed boundaries and tones carried over to them.
struct FuzzyReading
{
    TypedPinyin reading;
    QList<int> syllableEnds; // offsets in reading.letters after each syllable
    int confusions = 0;
    // Its tone-marked key ("shuìjiào"), when every syllable has a typed tone.
    QString markedKey() const;
};

// Whether any entry's toneless key starts with the text (or is it).
using KeyPrefixProbe = std::function<bool(const QString &keyPrefix)>;

// The readings of `typed` with one confusion or more, fewest first, at most
// `limit`, each one that some key starts with (the caller looks them up).
// Readings no entry could have are dropped as soon as `startsSomeKey` says no
// key starts so; the probes are bounded, so a long text costs little.
// The reading as typed is never among them, nor two with the same key,
// boundaries and tones.
QList<FuzzyReading> fuzzyReadings(const TypedPinyin &typed, const KeyPrefixProbe &startsSomeKey,
                                  int limit);

#endif // FUZZYPINYIN_H
