#ifndef WORDFINDER_H
#define WORDFINDER_H

#include <QString>

// Whether the text is a run of Chinese characters only: one token of the
// table, with nothing in it that full-text syntax could read.
bool isChineseWord(const QString &text);

#endif // WORDFINDER_H
