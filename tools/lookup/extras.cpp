/*
 * Prints a word's extras as tab-separated lines or as one compact JSON object. The request is
 * queued and the answer comes back through a signal, so printWordExtras returns before anything is
 * printed and needs a running event loop. `out` is held by reference and must live until `done` is
 * called.
 */
#include "extras.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

#include "wordextras.h"

namespace {

// A field never breaks the line format.
QString field(const QJsonValue &value)
{
    QString text = value.toString();
    // Tabs separate fields and newlines end records, so either inside a value would shift what a
    // reader of the output sees. A value that is not a string comes out empty.
    text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void printPayload(const QJsonObject &payload, QTextStream &out)
{
    const int level = payload.value(QLatin1String("hsk")).toInt();
    // This line is printed even without a level, its second field then empty.
    out << "hsk\t" << (level > 0 ? QString::number(level) : QString()) << '\n';
    // Both lists, 7 for HSK 3.0's 7-9 band; no line where the word is not listed.
    for (const char *list : {"hsk3", "hsk2"}) {
        // A missing list reads as 0 and is skipped.
        if (const int listed = payload.value(QLatin1String(list)).toInt())
            out << list << '\t' << listed << '\n';
    }
    out << "frequency\t" << field(payload.value(QLatin1String("frequency"))) << '\n';
    // CC-CEDICT gives no parts of speech, and these measure words stand in for none of its own.
    QStringList parts;
    for (const QJsonValue &part : payload.value(QLatin1String("partsOfSpeech")).toArray())
        parts << field(part);
    if (!parts.isEmpty())
        out << "parts\t" << parts.join(QLatin1String(", ")) << "\tHSK list\n";
    for (const QJsonValue &measure : payload.value(QLatin1String("listMeasureWords")).toArray()) {
        const QJsonObject m = measure.toObject();
        out << "measure\t" << field(m.value(QLatin1String("simplified"))) << '\t'
            << field(m.value(QLatin1String("pinyin"))) << "\tHSK list\n";
    }
    for (const QJsonValue &sentence : payload.value(QLatin1String("sentences")).toArray()) {
        const QJsonObject s = sentence.toObject();
        out << "sentence\t" << field(s.value(QLatin1String("chinese"))) << '\t'
            << field(s.value(QLatin1String("english"))) << '\n';
    }
    out.flush();
}

} // namespace

void printWordExtras(WordExtras *extras, int wordsKey, QTextStream &out, bool json,
                     std::function<void()> done)
{
    // Ties the connection to this one request: deleting the receiver disconnects it.
    auto *receiver = new QObject(QCoreApplication::instance());
    QObject::connect(extras, &WordExtras::wordExtrasChanged, receiver,
                     [receiver, wordsKey, &out, json, done](const QVariant &payload) {
        const QJsonObject object = QJsonDocument::fromJson(payload.toString().toUtf8()).object();
        // An answer for another word is passed over, and the connection stays open for the right
        // one.
        if (object.value(QLatin1String("wordsKey")).toInt() != wordsKey)
            return;
        if (json)
            out << QJsonDocument(QJsonObject{{"wordExtras", object}}).toJson(QJsonDocument::Compact) << '\n';
        else
            printPayload(object, out);
        out.flush();
        receiver->deleteLater();
        done();
    }, Qt::QueuedConnection);
    // Asked only after connecting, so the answer cannot come before someone listens. The method is
    // found by name at run time, so renaming it breaks this without a compile error.
    QMetaObject::invokeMethod(extras, "onRequestWordExtrasAsync", Qt::QueuedConnection,
                              Q_ARG(int, wordsKey));
}
