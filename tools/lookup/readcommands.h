#ifndef READCOMMANDS_H
#define READCOMMANDS_H

#include "command.h"

// --read FILE (the text, one word a line: word, pinyin, first meaning; a
// blank line between paragraphs) and --vocabulary FILE (each distinct word
// once, in order of first appearance: word, count, pinyin, HSK level,
// meaning), with --words-db PATH and --json. "-" reads standard input.
LookupCommand readCommand();

struct AnnotatedText;
// The --read lines of a text already split (also used for a picture's text).
void printReadWords(const AnnotatedText &text, bool json);

#endif // READCOMMANDS_H
