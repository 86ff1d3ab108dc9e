#ifndef ENGLISHFORMS_H
#define ENGLISHFORMS_H

#include <QString>
#include <QStringList>

// The dictionary forms an inflected English word may come from, likeliest
// first: the irregular ones the caller knows (WordNet's exception lists in
// words.db: "went" -> "go", "children" -> "child"), then what spelling
// says: "dogs" -> "dog", "making" -> "make", "mak"... Spelling alone
// cannot tell "using" (use) from "us", so the rules give every reading; the
// caller keeps those the dictionary has. Empty for a word that is no
// inflection of another.
QStringList dictionaryForms(const QString &word, const QStringList &irregular = {});

// The singulars a word ending in "s" may be the plural of, by spelling
// alone: "boxes" -> "box", "boxe"; "cities" -> "city", "citie"; "dogs" ->
// "dog". Empty for "glass", "campus" and words too short to tell.
QStringList singularForms(const QString &word);

#endif // ENGLISHFORMS_H
