#ifndef BRITISHSPELLING_H
#define BRITISHSPELLING_H

#include <QString>
#include <QStringList>

// The American spellings a British-spelt word may stand for, by the
// regular differences: -our/-or ("colours", "favourite"), -re/-er
// ("centre", "kilometres"), -ise/-ize and -yse/-yze ("organised",
// "analyse"), -ll-/-l- before a suffix ("travelling"), -mme/-m
// ("programme"), -ogue/-og, -ence/-ense ("licence") and -tise/-tice
// ("practise"). Spelling alone cannot tell "colour" from "four", so every
// rewrite is given; the caller keeps those its dictionary knows. Empty
// for a word none of the rules fits.
QStringList americanSpellings(const QString &word);

#endif // BRITISHSPELLING_H
