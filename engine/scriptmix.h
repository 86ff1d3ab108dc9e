#ifndef SCRIPTMIX_H
#define SCRIPTMIX_H

#include <QString>
#include <QStringList>

#include <functional>

// Learners who read both scripts mix them in one word ("学習", "電脑"): no
// entry is written so, but one is written in the simplified forms of its
// characters.

// Every text made of one choice per place, in order, the first places'
// first choices first; at most `most`. One empty text for no places.
QStringList joinedChoices(const QList<QStringList> &choices, int most);

// The simplified forms of one character: itself when it is simplified,
// the simplified entries that write it so in traditional (髮 -> 发), or
// several (乾 -> 干, 乾).
using SimplifiedForms = std::function<QStringList(const QString &character)>;

// Every spelling of the text in simplified characters, at most `most`,
// the first characters' commonest forms first. Empty when some character
// has no form (no entry is written with it).
QStringList simplifiedSpellings(const QString &text, const SimplifiedForms &formsOf, int most);

#endif // SCRIPTMIX_H
