#ifndef JSONOUTPUT_H
#define JSONOUTPUT_H

#include <QString>
#include <QVariant>

class QObjectListModel;
class QTextStream;

// --json: every line of output is one JSON object, for scripts. Tone
// numbers ("toneNums") are always an array of numbers.

// One object per entry: wordsKey, simplified, traditional, pinyin,
// toneNums (numbers), english (the definitions).
void printResultsJson(QTextStream &out, QObjectListModel *results);
// One {"component": {...}} per character of the details.
void printComponentsJson(QTextStream &out, QObjectListModel *components);
// A detail payload (already JSON text) as {"<name>": payload}.
void printPayloadJson(QTextStream &out, const char *name, const QVariant &payload);

#endif // JSONOUTPUT_H
